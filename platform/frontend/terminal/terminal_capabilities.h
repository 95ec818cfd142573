// What the terminal can do, from its terminfo entry (ncurses' libtinfo) and the environment,
// turned into the codes the front end sends it (TerminalCodes). The terminfo calls live in
// terminal_capabilities.cpp alone.
#pragma once

#include <functional>
#include <string>

#include "platform/frontend/terminal/terminal_codes.h"

namespace platform::terminal {

// What the environment says about the terminal, besides its terminfo entry.
struct TerminalEnvironment {
    std::string term;           // TERM
    std::string colorterm;      // COLORTERM: truecolor or 24bit for 24-bit colour
    std::string term_program;   // TERM_PROGRAM, set by some terminals (WezTerm)
    bool in_tmux = false;       // TMUX: tmux passes the xterm extensions on, not pictures
    bool kitty_window = false;  // KITTY_WINDOW_ID: a kitty window

    static TerminalEnvironment of_process();
};

// The capabilities of a terminfo entry that the front end looks at; strings without their
// padding delays ($<n>), parametrised ones expanded for the arguments named.
struct TerminfoEntry {
    bool found = false;
    std::string name;  // the entry read (a fallback for an unknown member of a family)
    std::function<std::string(int row, int column)> cup;  // empty: no cursor addressing
    std::string cup_row4_column9;                         // cup for row 4, column 9
    std::string civis, cnorm, clear, sgr0, bold, rev, smul, smcup, rmcup, rmam, smam, kmous;
    std::string setaf_1, setab_1, setaf_196;  // red; colour 196 of a 256-colour palette
    int colors = -1;
    bool am = false, xenl = false;
    bool rgb = false;  // the RGB or Tc extension: 24-bit colour
    bool xm = false;   // the XM extension: xterm's mouse
};

// Reads the entry of the terminal `term`, as terminfo has it on this machine.
TerminfoEntry read_terminfo(const std::string& term);

// The codes for a terminal with this entry in this environment; false with a one-line
// reason when the front end cannot draw on it (no entry, no cursor addressing).
bool choose_terminal_codes(const TerminfoEntry& entry, const TerminalEnvironment& environment,
                           TerminalCodes* codes, std::string* error);

// Both: the entry of environment.term, or for an unknown member of a family that speaks
// xterm's codes (xterm-kitty, foot, alacritty ... where terminfo lacks it) xterm-256color's.
bool read_terminal_codes(const TerminalEnvironment& environment, TerminalCodes* codes,
                         std::string* error);

}  // namespace platform::terminal
