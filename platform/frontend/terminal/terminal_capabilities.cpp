/*
 * Turns a terminfo entry and the environment into the TerminalCodes the front end sends. Reading
 * starts in read_terminal_codes, which may swap in a fallback entry, and ends in
 * choose_terminal_codes, which either refuses the terminal or fills a whole set of codes. Within
 * that set order matters: the xterm verdict comes first, because colour depth, autowrap and
 * pictures all depend on it. Entry strings are compared with known ECMA-48 spellings, so an
 * unfamiliar spelling leads to the entry's own string or to a plainer mode.
 */
#include "platform/frontend/terminal/terminal_capabilities.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace platform::terminal {

namespace {

constexpr int MIN_COLOURS = 8, BRIGHT_COLOURS = 16, PALETTE_COLOURS = 256;
constexpr int DIRECT_COLOURS = 1 << 24;

// The ECMA-48 forms that the front end writes in short, as terminfo entries spell them.
constexpr std::string_view ECMA_CUP_ROW4_COLUMN9 = "\x1b[5;10H";
constexpr std::string_view ECMA_HIDE_CURSOR = "\x1b[?25l", ECMA_SHOW_CURSOR = "\x1b[?25h";
constexpr std::string_view ECMA_CLEARS[] = {"\x1b[H\x1b[2J", "\x1b[H\x1b[J"};
constexpr std::string_view ECMA_BOLD = "\x1b[1m", ECMA_REVERSE = "\x1b[7m",
                           ECMA_UNDERLINE = "\x1b[4m";
constexpr std::string_view ECMA_SGR0[] = {"\x1b[m", "\x1b[0m", "\x1b(B\x1b[m", "\x1b[m\x0f",
                                          "\x1b[0;10m"};
constexpr std::string_view XTERM_ALTERNATE_ON = "\x1b[?1049h", XTERM_ALTERNATE_OFF = "\x1b[?1049l";
constexpr std::string_view ECMA_AUTOWRAP_OFF = "\x1b[?7l", ECMA_AUTOWRAP_ON = "\x1b[?7h";
// Colour 1 may be spelled 30+1 or as palette index 1; both spellings count as ECMA colours.
constexpr std::string_view SGR_RED[] = {"\x1b[31m", "\x1b[38;5;1m"};
constexpr std::string_view SGR_RED_BACKGROUND[] = {"\x1b[41m", "\x1b[48;5;1m"};
constexpr std::string_view SGR_PALETTE_196 = "\x1b[38;5;196m";
constexpr std::string_view XTERM_SGR_MOUSE_KEY = "\x1b[<";  // kmous of xterm's own entries

// Terminals that speak xterm's codes, by the names they give TERM: their own entries may be
// missing from the machine, and some (tmux, screen) do not say so in terminfo.
constexpr std::string_view XTERM_FAMILY[] = {
    "xterm",   "tmux",    "rxvt-unicode", "alacritty", "foot",    "kitty", "wezterm",
    "contour", "ghostty", "vte",          "gnome",     "konsole", "st-"};
constexpr std::string_view XTERM_FALLBACK_ENTRY = "xterm-256color";
constexpr std::string_view KITTY_TERMS[] = {"xterm-kitty", "xterm-ghostty"};
constexpr std::string_view SIXEL_TERMS[] = {"foot", "mlterm", "contour"};
constexpr std::string_view SIXEL_TERM_PROGRAMS[] = {"WezTerm"};

// substr clamps its count, so an s shorter than the prefix compares unequal instead of throwing:
// "st" does not match "st-".
bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

template <size_t N>
bool one_of(std::string_view s, const std::string_view (&set)[N]) {
    for (std::string_view e : set)
        if (s == e) return true;
    return false;
}

// Prefixes let "xterm" cover "xterm-256color"; one_of above needs the whole string.
template <size_t N>
bool starts_with_one_of(std::string_view s, const std::string_view (&set)[N]) {
    for (std::string_view e : set)
        if (starts_with(s, e)) return true;
    return false;
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Our short form where the entry's string has its effect, the entry's own otherwise.
std::string short_form_where_same(const std::string& entry, std::string_view ecma) {
    // Whatever else the entry's string does is dropped: a cnorm of ESC[?12l ESC[?25h shrinks to
    // ESC[?25h. An empty entry stays empty.
    return contains(entry, ecma) ? std::string(ecma) : entry;
}

// Tests run from the richest depth down, so the first match wins.
ColourDepth colour_depth(const TerminfoEntry& e, const TerminalEnvironment& env,
                         bool xterm_extensions) {
    // This gate comes before COLORTERM is looked at: a terminal whose red is not an SGR form stays
    // monochrome whatever the environment claims. The default colors of -1 fails here too.
    const bool ecma_colours = e.colors >= MIN_COLOURS && one_of(e.setaf_1, SGR_RED) &&
                              one_of(e.setab_1, SGR_RED_BACKGROUND);
    if (!ecma_colours) return ColourDepth::Monochrome;
    if (env.colorterm == "truecolor" || env.colorterm == "24bit" || e.rgb ||
        e.colors >= DIRECT_COLOURS)
        return ColourDepth::TrueColour;
    // An entry with 256 colours but another spelling for colour 196 falls through to Ansi16, since
    // 256 >= 16.
    if (e.colors >= PALETTE_COLOURS && e.setaf_196 == SGR_PALETTE_196)
        return ColourDepth::Palette256;
    // xterm's entry and the Linux console's say 8, and both show the bright 8 as well.
    if (e.colors >= BRIGHT_COLOURS || xterm_extensions || starts_with(env.term, "linux"))
        return ColourDepth::Ansi16;
    return ColourDepth::Ansi8;
}

}  // namespace

TerminalEnvironment TerminalEnvironment::of_process() {
    // An unset variable and an empty one both become "", because a std::string cannot be built
    // from a null pointer.
    const auto get = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    TerminalEnvironment env;
    env.term = get("TERM");
    env.colorterm = get("COLORTERM");
    env.term_program = get("TERM_PROGRAM");
    env.in_tmux = !get("TMUX").empty();
    env.kitty_window = !get("KITTY_WINDOW_ID").empty();
    return env;
}

// On failure only *error is written; *codes keeps what the caller had.
bool choose_terminal_codes(const TerminfoEntry& e, const TerminalEnvironment& env,
                           TerminalCodes* codes, std::string* error) {
    if (env.term.empty()) {
        *error =
            "TERM is not set, so the terminal's kind is unknown (set TERM, or use "
            "--display=headless)";
        return false;
    }
    if (!e.found) {
        *error = "no terminfo entry for TERM=" + env.term +
                 " (the ncurses-term package has more; or use --display=headless)";
        return false;
    }
    if (!e.cup) {
        *error = "the terminal TERM=" + env.term +
                 " cannot place the cursor (use another terminal, or --display=headless)";
        return false;
    }
    TerminalCodes c;
    const bool tmux_term = starts_with(env.term, "tmux") || starts_with(env.term, "screen");
    // "screen" is not in XTERM_FAMILY, so that name alone proves nothing: it counts when TMUX is
    // set too, or when the entry shows xterm's mouse.
    c.xterm_extensions = e.kmous == XTERM_SGR_MOUSE_KEY || e.xm ||
                         starts_with_one_of(env.term, XTERM_FAMILY) || (env.in_tmux && tmux_term);
    c.colours = colour_depth(e, env, c.xterm_extensions);

    // terminfo counts from 0 and ECMA-48 from 1, so row 4, column 9 must give 5;10. On a match
    // cursor_address stays empty, which selects the short form.
    if (e.cup_row4_column9 != ECMA_CUP_ROW4_COLUMN9) c.cursor_address = e.cup;
    // Both or neither: a cursor that could be hidden but not shown again would stay lost.
    const bool hides = !e.civis.empty() && !e.cnorm.empty();
    c.hide_cursor = hides ? short_form_where_same(e.civis, ECMA_HIDE_CURSOR) : "";
    c.show_cursor = hides ? short_form_where_same(e.cnorm, ECMA_SHOW_CURSOR) : "";

    c.sgr_combined = one_of(e.sgr0, ECMA_SGR0);
    if (c.sgr_combined) {
        // Combined attributes travel as SGR parameters, so an entry with another spelling cannot
        // join in and counts as absent.
        c.bold = e.bold == ECMA_BOLD ? std::string(ECMA_BOLD) : "";
        c.reverse = e.rev == ECMA_REVERSE ? std::string(ECMA_REVERSE) : "";
        c.underline = e.smul == ECMA_UNDERLINE ? std::string(ECMA_UNDERLINE) : "";
    } else {
        c.attributes_off = e.sgr0;
        // Without sgr0 an attribute could not be switched off again, so none is offered.
        c.bold = e.sgr0.empty() ? "" : e.bold;
        c.reverse = e.sgr0.empty() ? "" : e.rev;
        c.underline = e.sgr0.empty() ? "" : e.smul;
    }
    if (one_of(e.clear, ECMA_CLEARS) && c.sgr_combined) {
        c.clear_screen = "\x1b[0m\x1b[2J";
        c.clear_and_home = "\x1b[H\x1b[2J";
    } else {
        // attributes_off still holds its default ESC[0m when sgr_combined is true, so the reset
        // precedes the clear in both cases.
        c.clear_screen = e.clear.empty() ? "" : c.attributes_off + e.clear;
        c.clear_and_home = e.clear;
    }

    const bool xterm_alternate =
        contains(e.smcup, XTERM_ALTERNATE_ON) && contains(e.rmcup, XTERM_ALTERNATE_OFF);
    c.enter_alternate = xterm_alternate ? std::string(XTERM_ALTERNATE_ON) : e.smcup;
    c.leave_alternate = xterm_alternate ? std::string(XTERM_ALTERNATE_OFF) : e.rmcup;
    // Half a pair is useless; leave_sequence clears the main screen instead when leave_alternate
    // is empty.
    if (c.enter_alternate.empty() || c.leave_alternate.empty())
        c.enter_alternate = c.leave_alternate = "";

    if (!e.rmam.empty() && !e.smam.empty()) {
        c.autowrap_off = short_form_where_same(e.rmam, ECMA_AUTOWRAP_OFF);
        c.autowrap_on = short_form_where_same(e.smam, ECMA_AUTOWRAP_ON);
    } else if (c.xterm_extensions) {
        c.autowrap_off = ECMA_AUTOWRAP_OFF;
        c.autowrap_on = ECMA_AUTOWRAP_ON;
    } else {
        c.autowrap_off = c.autowrap_on = "";
    }
    // Must follow the autowrap choice: being able to switch wrapping off removes the problem.
    c.last_cell_scrolls = e.am && !e.xenl && c.autowrap_off.empty();

    // Pictures in pixels where the terminal is known to draw them; tmux would not pass them.
    const bool colour = c.colours != ColourDepth::Monochrome;
    // A kitty window counts even if TERM names another terminal, and Kitty wins where Sixel would
    // match as well.
    if (colour && !env.in_tmux && (one_of(env.term, KITTY_TERMS) || env.kitty_window)) {
        c.picture = PictureMode::Kitty;
    } else if (colour && !env.in_tmux &&
               (starts_with_one_of(env.term, SIXEL_TERMS) ||
                one_of(env.term_program, SIXEL_TERM_PROGRAMS))) {
        c.picture = PictureMode::Sixel;
    } else {
        c.picture = PictureMode::Symbols;
        // An xterm may draw sixels (as a VT340): its answer says.
        c.ask_device_attributes = colour && c.xterm_extensions && !env.in_tmux && !tmux_term;
    }
    *codes = std::move(c);
    return true;
}

bool read_terminal_codes(const TerminalEnvironment& environment, TerminalCodes* codes,
                         std::string* error) {
    TerminfoEntry entry = read_terminfo(environment.term);
    // Only the entry is replaced. The environment keeps the real TERM, so xterm-kitty read through
    // the fallback still gets Kitty pictures, and an error still names the terminal the user has.
    if (!entry.found && starts_with_one_of(environment.term, XTERM_FAMILY)) {
        entry = read_terminfo(std::string(XTERM_FALLBACK_ENTRY));
        entry.name = std::string(XTERM_FALLBACK_ENTRY);
    }
    return choose_terminal_codes(entry, environment, codes, error);
}

}  // namespace platform::terminal
