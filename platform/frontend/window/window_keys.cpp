/*
 * Turns SDL key presses and typed text into BIOS key codes by two paths that must not both deliver
 * the same character. translate_key tries the window shortcut, then the key tables, then the Ctrl
 * and Alt combinations, and leaves a plain character key to the text path by answering None.
 * text_key_codes handles that path, one code for each character it keeps. text_follows ties the
 * two together by marking a press whose text is to be dropped. Nothing is remembered between
 * calls.
 */
#include "platform/frontend/window/window_keys.h"

#include <optional>

#include "platform/bios/key_names.h"
#include "platform/codepage/cp437.h"

namespace platform::window {

namespace {

constexpr SDL_Keycode FIRST_PRINTABLE = 0x20;
constexpr SDL_Keycode LAST_PRINTABLE = 0x7E;
constexpr uint8_t FIRST_TYPED_CHARACTER = 0x20;  // controls come as keys, not as text
constexpr uint8_t ASCII_DEL = 0x7F;
constexpr SDL_Keycode FULLSCREEN_KEY = SDLK_f;  // with Super alone

struct NamedSdlKey {
    SDL_Keycode sdl;
    NamedKey pc;
};

constexpr NamedSdlKey NAMED_KEYS[] = {
    {SDLK_RETURN, NamedKey::Enter},
    {SDLK_KP_ENTER, NamedKey::Enter},
    {SDLK_ESCAPE, NamedKey::Esc},
    {SDLK_TAB, NamedKey::Tab},
    {SDLK_BACKSPACE, NamedKey::Backspace},
    {SDLK_UP, NamedKey::Up},
    {SDLK_DOWN, NamedKey::Down},
    {SDLK_LEFT, NamedKey::Left},
    {SDLK_RIGHT, NamedKey::Right},
    {SDLK_HOME, NamedKey::Home},
    {SDLK_END, NamedKey::End},
    {SDLK_PAGEUP, NamedKey::PgUp},
    {SDLK_PAGEDOWN, NamedKey::PgDn},
    {SDLK_INSERT, NamedKey::Ins},
    {SDLK_DELETE, NamedKey::Del},
    {SDLK_F1, NamedKey::F1},
    {SDLK_F2, NamedKey::F2},
    {SDLK_F3, NamedKey::F3},
    {SDLK_F4, NamedKey::F4},
    {SDLK_F5, NamedKey::F5},
    {SDLK_F6, NamedKey::F6},
    {SDLK_F7, NamedKey::F7},
    {SDLK_F8, NamedKey::F8},
    {SDLK_F9, NamedKey::F9},
    {SDLK_F10, NamedKey::F10},
    {SDLK_F11, NamedKey::F11},
    {SDLK_F12, NamedKey::F12},
};

// Without Num Lock the keypad is the PC's second set of cursor and editing keys (its 5 gives
// nothing); with Num Lock its digits come as text.
constexpr NamedSdlKey KEYPAD_KEYS[] = {
    {SDLK_KP_0, NamedKey::Ins},      {SDLK_KP_1, NamedKey::End},  {SDLK_KP_2, NamedKey::Down},
    {SDLK_KP_3, NamedKey::PgDn},     {SDLK_KP_4, NamedKey::Left}, {SDLK_KP_6, NamedKey::Right},
    {SDLK_KP_7, NamedKey::Home},     {SDLK_KP_8, NamedKey::Up},   {SDLK_KP_9, NamedKey::PgUp},
    {SDLK_KP_PERIOD, NamedKey::Del},
};

// NAMED_KEYS is searched before Num Lock is looked at, so keypad Enter works in either state. With
// Num Lock on, SDLK_KP_7 finds nothing here, translate_key answers None, and the 7 arrives as
// text.
std::optional<NamedKey> find_named(SDL_Keycode key, uint16_t modifiers) {
    for (const NamedSdlKey& k : NAMED_KEYS) {
        if (k.sdl == key) return k.pc;
    }
    if (modifiers & KMOD_NUM) return std::nullopt;
    for (const NamedSdlKey& k : KEYPAD_KEYS) {
        if (k.sdl == key) return k.pc;
    }
    return std::nullopt;
}

KeyTranslation key(std::optional<uint16_t> code, bool text_follows) {
    // Without a code the action is None, yet text_follows is kept, so the character of a
    // combination that has no code is still not typed.
    if (!code) return {KeyAction::None, 0, text_follows};
    return {KeyAction::Key, *code, text_follows};
}

}  // namespace

KeyTranslation translate_key(SDL_Keycode sdl_key, uint16_t modifiers) {
    const bool shift = modifiers & KMOD_SHIFT;
    const bool ctrl = modifiers & KMOD_CTRL;
    if (sdl_key == FULLSCREEN_KEY && (modifiers & KMOD_GUI) && !ctrl && !(modifiers & KMOD_ALT))
        return {KeyAction::ToggleFullscreen, 0, true};
    if (const std::optional<NamedKey> named = find_named(sdl_key, modifiers)) {
        return key(named_key_code(*named, {shift, ctrl, (modifiers & KMOD_ALT) != 0}), false);
    }
    if (sdl_key == SDLK_PAUSE && ctrl) return {KeyAction::Break, 0, false};
    // SDL gives keys without a character codes above this range; the bounds also keep the cast to
    // uint8_t below from losing bits.
    if (sdl_key < FIRST_PRINTABLE || sdl_key > LAST_PRINTABLE) return {};
    const bool alt = modifiers & KMOD_LALT;
    if (!ctrl && !alt) return {};
    if (ctrl && !alt && sdl_key == 'c') return {KeyAction::Break, 0, true};
    if (ctrl && sdl_key == '\\') return {KeyAction::EndChain, 0, true};
    return key(char_key_code(static_cast<uint8_t>(sdl_key), {shift, ctrl, alt}), true);
}

std::vector<uint16_t> text_key_codes(std::string_view utf8) {
    std::vector<uint16_t> codes;
    while (!utf8.empty()) {
        const Utf8Step step = decode_utf8(utf8);
        if (step.status == Utf8Status::NeedMore) break;
        // Removed before the status is tested, so a rejected sequence is skipped rather than
        // decoded again. A sequence cut off at the end stops the loop above and is lost, as
        // nothing carries over to the next call.
        utf8.remove_prefix(step.length);
        if (step.status != Utf8Status::Accepted) continue;
        const std::optional<uint8_t> ch = unicode_to_cp437(step.code_point);
        if (!ch || *ch < FIRST_TYPED_CHARACTER || *ch == ASCII_DEL) continue;
        codes.push_back(key_code_for_char(*ch));
    }
    return codes;
}

}  // namespace platform::window
