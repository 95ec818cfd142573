// What the front end sends a terminal to move the cursor, set colours, take the alternate
// screen and show pictures: resolved once from the terminal's terminfo entry and the
// environment (terminal_capabilities), then used by the renderer and the device. Where an
// entry's string has the same effect as the short ECMA-48 form we write (CSI 2 J, CSI row;col H,
// SGR 0), the short form is kept; otherwise the entry's own string is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::terminal {

// How the terminal is told a colour.
enum class ColourDepth : uint8_t {
    Monochrome,  // no colours: bold, reverse and underline where the terminal has them
    Ansi8,       // SGR 30-37, 40-47; a bright foreground as bold
    Ansi16,      // SGR 30-37, 90-97 on 40-47, 100-107
    Palette256,  // SGR 38;5 and 48;5: the fixed colours of the xterm palette (16-255)
    TrueColour,  // SGR 38;2 and 48;2
};

// How a graphics mode's picture is shown.
enum class PictureMode : uint8_t {
    Symbols,  // character cells chosen by the picture library
    Sixel,    // DEC sixel graphics
    Kitty,    // the kitty graphics protocol
};

struct TerminalCodes {
    ColourDepth colours = ColourDepth::Ansi16;
    PictureMode picture = PictureMode::Symbols;

    // Cursor addressing: empty for the ECMA-48 form (CSI row;column H, defaults left out),
    // else the entry's `cup` for a 0-based row and column.
    std::function<std::string(int row, int column)> cursor_address;
    std::string hide_cursor = "\x1b[?25l";  // civis; empty: the cursor cannot be hidden
    std::string show_cursor = "\x1b[?25h";  // cnorm
    // Attributes and colours back to the terminal's own, then the whole screen cleared (the
    // cursor goes wherever the terminal puts it); empty: the screen is cleared by writing
    // every cell.
    std::string clear_screen = "\x1b[0m\x1b[2J";
    // Clears and homes the cursor: the screen left behind by a terminal without an alternate
    // screen.
    std::string clear_and_home = "\x1b[H\x1b[2J";

    // Attributes: combined into one SGR sequence (CSI 0;1;4;7 m) on an ECMA-48 terminal,
    // else the entry's sgr0, bold, rev and smul one after the other. Empty: not there.
    bool sgr_combined = true;
    std::string attributes_off = "\x1b[0m";  // sgr0
    std::string bold = "\x1b[1m";
    std::string reverse = "\x1b[7m";
    std::string underline = "\x1b[4m";

    std::string enter_alternate = "\x1b[?1049h";  // smcup; empty: no alternate screen
    std::string leave_alternate = "\x1b[?1049l";  // rmcup
    std::string autowrap_off = "\x1b[?7l";        // rmam; empty: autowrap stays
    std::string autowrap_on = "\x1b[?7h";         // smam
    // Autowrap stays on and writing the last column wraps at once (no xenl): the bottom-right
    // cell is never written, so the screen never scrolls.
    bool last_cell_scrolls = false;

    // The xterm extensions that terminfo has no capability for: DECSCUSR cursor styles,
    // button-event mouse tracking in the SGR form.
    bool xterm_extensions = true;
    // Asks the terminal for its device attributes (DA1), whose answer says whether it draws
    // sixels: where that may be so and the environment has not said.
    bool ask_device_attributes = false;
};

// What an xterm is sent, at the given depth: the forms the front end writes by default.
inline TerminalCodes xterm_codes(ColourDepth colours = ColourDepth::Ansi16) {
    TerminalCodes codes;
    codes.colours = colours;
    return codes;
}

}  // namespace platform::terminal
