// A terminal's terminfo entry through ncurses' libtinfo. Its header defines a macro for every
// capability's long name, so nothing else is compiled with it.
#include "platform/frontend/terminal/terminal_capabilities.h"

// clang-format off
#include <term.h>
// clang-format on

#include <mutex>

namespace platform::terminal {

namespace {

// tigetstr answers (char*)-1 for a name that is no string capability.
const char* string_capability(const char* name) {
    const char* s = tigetstr(name);
    return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// The padding delays ($<5>, $<2*/>) that old terminals needed: a pseudo-terminal or a line
// with flow control needs none.
std::string without_padding(const char* s) {
    std::string out;
    if (!s) return out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end &&
                   ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/'))
                ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string text(const char* name) {
    return without_padding(string_capability(name));
}

// tiparm keeps its state in the library: one caller at a time.
std::mutex& tiparm_mutex() {
    static std::mutex m;
    return m;
}

std::string expanded(const std::string& capability, int a) {
    if (capability.empty()) return {};
    const std::lock_guard lock(tiparm_mutex());
    return without_padding(tiparm(capability.c_str(), a));
}

std::string expanded(const std::string& capability, int a, int b) {
    if (capability.empty()) return {};
    const std::lock_guard lock(tiparm_mutex());
    return without_padding(tiparm(capability.c_str(), a, b));
}

}  // namespace

TerminfoEntry read_terminfo(const std::string& term) {
    TerminfoEntry entry;
    entry.name = term;
    if (term.empty()) return entry;
    int status = 0;
    std::unique_lock lock(tiparm_mutex());
    // The entry alone: fd -1 asks no terminal for its size.
    if (setupterm(term.c_str(), -1, &status) != 0 || status != 1) return entry;  // 0: OK
    entry.found = true;
    const char* cup = string_capability("cup");
    const std::string cup_text = cup ? cup : "";
    entry.civis = text("civis");
    entry.cnorm = text("cnorm");
    entry.clear = text("clear");
    entry.sgr0 = text("sgr0");
    entry.bold = text("bold");
    entry.rev = text("rev");
    entry.smul = text("smul");
    entry.smcup = text("smcup");
    entry.rmcup = text("rmcup");
    entry.rmam = text("rmam");
    entry.smam = text("smam");
    entry.kmous = text("kmous");
    const char* setaf = string_capability("setaf");
    const char* setab = string_capability("setab");
    const std::string setaf_text = setaf ? setaf : "", setab_text = setab ? setab : "";
    entry.colors = tigetnum("colors");
    entry.am = tigetflag("am") > 0;
    entry.xenl = tigetflag("xenl") > 0;
    entry.rgb = tigetflag("RGB") > 0 || tigetflag("Tc") > 0;
    entry.xm = string_capability("XM") != nullptr;
    del_curterm(cur_term);
    lock.unlock();

    if (!cup_text.empty()) {
        entry.cup = [cup_text](int row, int column) { return expanded(cup_text, row, column); };
        entry.cup_row4_column9 = entry.cup(4, 9);
    }
    entry.setaf_1 = expanded(setaf_text, 1);
    entry.setab_1 = expanded(setab_text, 1);
    if (entry.colors >= 256) entry.setaf_196 = expanded(setaf_text, 196);
    return entry;
}

}  // namespace platform::terminal
