// The codes chosen for a terminal from its terminfo entry (as this machine's terminfo has it)
// and the environment, and the bytes that take and give back such a terminal.
#include "platform/frontend/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include "platform/frontend/terminal/terminal_device.h"

namespace platform::terminal {
namespace {

// Only TERM has no default, so a row in a table names just what matters to it. The rows fill the
// members by position, so their order must not change.
struct Environment {
    const char* term;
    const char* colorterm = "";
    bool in_tmux = false;
    bool kitty_window = false;
    const char* term_program = "";
};

TerminalEnvironment environment(const Environment& e) {
    TerminalEnvironment env;
    env.term = e.term;
    env.colorterm = e.colorterm;
    env.in_tmux = e.in_tmux;
    env.kitty_window = e.kitty_window;
    env.term_program = e.term_program;
    return env;
}

// Reads the real terminfo entry, so each terminal used in these tests must have one on the machine
// that runs them.
TerminalCodes codes_for(const Environment& e) {
    TerminalCodes codes;
    std::string error;
    EXPECT_TRUE(read_terminal_codes(environment(e), &codes, &error)) << e.term << ": " << error;
    return codes;
}

// COLORTERM raises the depth for truecolor or 24bit, not for 256color, and never gives colour to a
// monochrome terminal. The device attributes are asked for only where the answer is open: the
// terminal takes the xterm extensions, tmux is not in between, and pixels are not already settled
// on.
TEST(TerminalCapabilities, ColoursAndPicturesFollowTermAndTheEnvironment) {
    struct Case {
        Environment env;
        ColourDepth colours;
        PictureMode picture;
        bool xterm_extensions;
        bool ask_device_attributes;
    };
    using C = ColourDepth;
    using P = PictureMode;
    // The same TERM=screen gives 16 colours and the extensions inside tmux, but 8 colours and none
    // outside it. A kitty window does not help a vt100, which stays with symbols.
    const Case cases[] = {
        {{"xterm"}, C::Ansi16, P::Symbols, true, true},  // its entry says 8; it shows 16
        {{"xterm", "truecolor"}, C::TrueColour, P::Symbols, true, true},
        {{"xterm", "24bit"}, C::TrueColour, P::Symbols, true, true},
        {{"xterm", "256color"}, C::Ansi16, P::Symbols, true, true},
        {{"xterm-256color"}, C::Palette256, P::Symbols, true, true},
        {{"tmux-256color", "", true}, C::Palette256, P::Symbols, true, false},
        {{"screen", "", true}, C::Ansi16, P::Symbols, true, false},  // tmux's default TERM
        {{"screen"}, C::Ansi8, P::Symbols, false, false},            // GNU screen
        {{"rxvt-unicode-256color"}, C::Palette256, P::Symbols, true, true},
        {{"linux"}, C::Ansi16, P::Symbols, false, false},
        {{"ansi"}, C::Ansi8, P::Symbols, false, false},
        {{"vt100"}, C::Monochrome, P::Symbols, false, false},
        {{"vt100", "truecolor"}, C::Monochrome, P::Symbols, false, false},
        {{"vt52"}, C::Monochrome, P::Symbols, false, false},
        // Pixels where the terminal is known to draw them, never through tmux.
        {{"xterm-kitty", "truecolor"}, C::TrueColour, P::Kitty, true, false},
        {{"xterm-256color", "", false, true}, C::Palette256, P::Kitty, true, false},
        {{"xterm-kitty", "", true}, C::Palette256, P::Symbols, true, false},
        {{"foot"}, C::Palette256, P::Sixel, true, false},
        {{"xterm-256color", "", false, false, "WezTerm"}, C::Palette256, P::Sixel, true, false},
        {{"vt100", "", false, true}, C::Monochrome, P::Symbols, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env.term) + " COLORTERM=" + c.env.colorterm +
                     (c.env.in_tmux ? " TMUX" : "") + (c.env.kitty_window ? " KITTY" : ""));
        const TerminalCodes codes = codes_for(c.env);
        EXPECT_EQ(codes.colours, c.colours);
        EXPECT_EQ(codes.picture, c.picture);
        EXPECT_EQ(codes.xterm_extensions, c.xterm_extensions);
        EXPECT_EQ(codes.ask_device_attributes, c.ask_device_attributes);
    }

    // The RGB (or Tc) extension says 24-bit colour as COLORTERM does.
    TerminfoEntry entry = read_terminfo("xterm-256color");
    // The flag is set by hand on an entry already read, so the case does not depend on a terminfo
    // entry that has it. COLORTERM is empty here, so the flag alone lifts the 256 colours to 24
    // bits.
    entry.rgb = true;
    TerminalCodes codes;
    std::string error;
    ASSERT_TRUE(choose_terminal_codes(entry, environment({"xterm-256color"}), &codes, &error));
    EXPECT_EQ(codes.colours, ColourDepth::TrueColour);
}

// An empty string means that the terminal has no such code and nothing is sent for it.
// last_cell_scrolls is set for ansi and sun, which cannot switch autowrap off: a character in the
// bottom right cell would move the whole screen up.
TEST(TerminalCapabilities, EntriesStringsStandWhereTheyDifferFromTheShortForms) {
    struct Case {
        const char* term;
        bool own_cursor_address;
        const char* hide_cursor;
        const char* clear_screen;
        const char* enter_alternate;
        const char* autowrap_off;
        bool last_cell_scrolls;
    };
    // Clearing resets the attributes first where the terminal can, because many terminals erase in
    // the current background colour. The VT52 has no attributes, so it goes home and erases to the
    // end of the screen. The literal for xterm-r6 is split because 7 would otherwise be read as
    // part of the hex escape.
    const Case cases[] = {
        {"xterm", false, "\x1b[?25l", "\x1b[0m\x1b[2J", "\x1b[?1049h", "\x1b[?7l", false},
        {"tmux-256color", false, "\x1b[?25l", "\x1b[0m\x1b[2J", "\x1b[?1049h", "\x1b[?7l", false},
        {"linux", false, "\x1b[?25l", "\x1b[0m\x1b[2J", "", "\x1b[?7l", false},
        {"vt100", false, "", "\x1b[0m\x1b[2J", "", "\x1b[?7l", false},  // padding dropped
        {"xterm-r6", false, "", "\x1b[0m\x1b[2J",
         "\x1b"
         "7\x1b[?47h",
         "\x1b[?7l", false},
        {"ansi", false, "", "\x1b[0m\x1b[2J", "", "", true},
        {"vt52", true, "", "\x1bH\x1bJ", "", "", false},
        {"sun", false, "", "\x1b[0m\x0c", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const TerminalCodes codes = codes_for({c.term});
        EXPECT_EQ(static_cast<bool>(codes.cursor_address), c.own_cursor_address);
        EXPECT_EQ(codes.hide_cursor, c.hide_cursor);
        EXPECT_EQ(codes.clear_screen, c.clear_screen);
        EXPECT_EQ(codes.enter_alternate, c.enter_alternate);
        EXPECT_EQ(codes.autowrap_off, c.autowrap_off);
        EXPECT_EQ(codes.last_cell_scrolls, c.last_cell_scrolls);
    }
    const TerminalCodes vt52 = codes_for({"vt52"});
    // This has to stop the test if it fails, since the next line calls the function.
    ASSERT_TRUE(vt52.cursor_address);
    // The VT52 sends each position as one byte, 32 plus the value from 0: row 4 is 36, which is $,
    // and column 9 is 41, which is ).
    EXPECT_EQ(vt52.cursor_address(4, 9), "\x1bY$)");
    EXPECT_FALSE(vt52.sgr_combined);
    // Joined together, the three strings are empty only if each of them is.
    EXPECT_EQ(vt52.attributes_off + vt52.bold + vt52.reverse, "");
    const TerminalCodes vt100 = codes_for({"vt100"});
    EXPECT_TRUE(vt100.sgr_combined);
    EXPECT_EQ(vt100.reverse, "\x1b[7m");
}

// The message must open with the reason, name the headless display as the way out and stay on one
// line.
TEST(TerminalCapabilities, TerminalThatCannotPlaceTheCursorIsRefused) {
    struct Case {
        const char* term;
        const char* says;
    };
    // Three separate reasons: an entry without cursor addressing, an empty TERM, and a name with
    // no entry at all.
    const Case cases[] = {
        {"dumb", "the terminal TERM=dumb cannot place the cursor"},
        {"", "TERM is not set"},
        {"no-such-terminal", "no terminfo entry for TERM=no-such-terminal"},
    };
    for (const Case& c : cases) {
        TerminalCodes codes;
        std::string error;
        EXPECT_FALSE(read_terminal_codes(environment({c.term}), &codes, &error)) << c.term;
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
        EXPECT_NE(error.find("--display=headless"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(TerminalCapabilities, TakingAndGivingBackSendOnlyWhatTheTerminalSpeaks) {
    // An xterm: the bytes the front end has always sent.
    const TerminalCodes xterm = codes_for({"xterm"});
    // The first flag asks for the mouse and the second for the device attributes. The alternate
    // screen comes before the clear, so the user's own screen is not the one wiped.
    EXPECT_EQ(enter_sequence(xterm, true, false),
              "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J\x1b[?1002h\x1b[?1006h");
    EXPECT_EQ(enter_sequence(xterm, false, true),
              "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J\x1b[c");
    // Leaving turns the mouse modes off whether or not they were turned on, since it is given only
    // the codes. The alternate screen goes last, after the attributes, autowrap and cursor are
    // restored.
    EXPECT_EQ(leave_sequence(xterm),
              "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l");
    // A VT100: no alternate screen (the screen is cleared as it is given back), no mouse, no
    // cursor style.
    const TerminalCodes vt100 = codes_for({"vt100"});
    // The mouse is asked for here, but the codes decide: nothing is sent for it.
    EXPECT_EQ(enter_sequence(vt100, true, false), "\x1b[?7l\x1b[0m\x1b[2J");
    EXPECT_EQ(leave_sequence(vt100), "\x1b[0m\x1b[?7h\x1b[H\x1b[2J");
    // Kitty's images go with the screen.
    TerminalCodes kitty = xterm;
    kitty.picture = PictureMode::Kitty;
    EXPECT_NE(leave_sequence(kitty).find("\x1b_Ga=d\x1b\\"), std::string::npos);
}

}  // namespace
}  // namespace platform::terminal
