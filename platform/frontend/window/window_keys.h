// The window's keyboard as the PC's: SDL key presses and typed text to BIOS key codes (scan
// code << 8 | character, as INT 16h AH=00h gives them).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::window {

enum class KeyAction : uint8_t {
    None,      // a key that types text (it comes as SDL_TEXTINPUT), or one the PC has no code for
    Key,       // key_code goes into the keyboard buffer
    Break,     // Ctrl-Break
    EndChain,  // Ctrl+\: the whole chain ends at once
    // Super+F (the Windows key and F): the window fills the screen, or comes back. The PC's
    // keyboards had no such key and its BIOS no code for it, so no DOS program can want it.
    ToggleFullscreen,
};

struct KeyTranslation {
    KeyAction action = KeyAction::None;
    uint16_t key_code = 0;
    // SDL also sends the key's character as text (Alt+x, Ctrl+1): that text is not typed.
    bool text_follows = false;
};

// SDL_KEYDOWN: the keys that type no text (Enter, Esc, Tab, Backspace, the cursor and editing
// keys, F1-F12, the keypad without Num Lock) with Shift, Ctrl and Alt as the PC gives them,
// Ctrl+letters and Alt+letters, Ctrl+C and Ctrl+Break as Ctrl-Break, and Super+F for the
// window. Alt is the left Alt key for the typewriter keys: the right one is AltGr on most
// layouts, and types characters.
KeyTranslation translate_key(SDL_Keycode key, uint16_t modifiers);

// SDL_TEXTINPUT: the code of each printable CP437 character of the UTF-8 text, in order;
// other characters are dropped.
std::vector<uint16_t> text_key_codes(std::string_view utf8);

}  // namespace platform::window
