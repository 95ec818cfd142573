// A small program of the package's kind that the window tests run under the window front end.
// It tells on standard output what reaches it. The first word of its command tail:
//   idle CODE  waits half a second without asking for input, then says whether a key came
//              meanwhile ("input none" or "input XXXX") and ends with exit code CODE
//   keys       (default) writes "key XXXX" for each key (with " break" when the BIOS break
//              flag is set) and "mouse B X Y" for each event its mouse handler gets; Esc ends it
//   beep       as keys, and rings the BIOS bell at every key
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/pc.h"
#include "platform/runner/runner.h"

namespace {

using platform::Pc;
using platform::Regs;

constexpr uint16_t TEXT_SEGMENT = 0xB800;
constexpr int COLUMNS = 80, ROWS = 25;
constexpr uint8_t NORMAL = 0x07;
constexpr uint8_t TITLE = 0x1E;  // yellow on blue
constexpr uint16_t ESC_KEY = 0x011B;
constexpr uint16_t BIOS_DATA_SEGMENT = 0x40, BREAK_FLAG = 0x71;
constexpr uint8_t BREAK_SET = 0x80;
constexpr int IDLE_MS = 500;

void on_mouse(void*, uint16_t buttons, uint16_t x, uint16_t y) {
    std::printf("mouse %u %u %u\n", unsigned{buttons}, unsigned{x}, unsigned{y});
    std::fflush(stdout);
}

void fill_screen(Pc& pc, const std::string& title) {
    for (int cell = 0; cell < COLUMNS * ROWS; ++cell) {
        const auto at = static_cast<uint16_t>(cell * 2);
        const bool in_title = cell < static_cast<int>(title.size());
        pc.write8(TEXT_SEGMENT, at, in_title ? static_cast<uint8_t>(title[cell]) : ' ');
        pc.write8(TEXT_SEGMENT, static_cast<uint16_t>(at + 1), in_title ? TITLE : NORMAL);
    }
}

std::vector<std::string> tail_words(const Pc& pc) {
    const uint16_t psp = pc.program().psp_segment;
    const uint8_t length = pc.read8(psp, 0x80);
    std::vector<std::string> words(1);
    for (int i = 0; i < length; ++i) {
        const char c = static_cast<char>(pc.read8(psp, static_cast<uint16_t>(0x81 + i)));
        if (c != ' ') {
            words.back().push_back(c);
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

[[noreturn]] void exit_with(Pc& pc, uint8_t code) {
    Regs r;
    r.ax = static_cast<uint16_t>(0x4C00 | code);
    pc.intr(0x21, r);
    std::abort();
}

void idle(Pc& pc, uint8_t code) {
    std::this_thread::sleep_for(std::chrono::milliseconds(IDLE_MS));
    Regs r;
    r.ax = 0x0100;  // one look at the buffer: the second empty one in a row would sleep
    pc.intr(0x16, r);
    if (r.zero) {
        std::printf("input none\n");
    } else {
        std::printf("input %04X\n", unsigned{r.ax});
    }
    std::fflush(stdout);
    exit_with(pc, code);
}

void key_loop(Pc& pc, bool beeping) {
    Regs r;
    r.ax = 0x0000;
    pc.intr(0x33, r);
    r = {};
    r.ax = 0x0001;
    pc.intr(0x33, r);
    r = {};
    r.ax = 0x000C;
    r.cx = 0x007F;
    r.callback = {on_mouse, nullptr};
    pc.intr(0x33, r);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        r = {};
        r.ax = 0x0100;
        pc.intr(0x16, r);
        if (r.zero) continue;
        r = {};
        pc.intr(0x16, r);
        const uint16_t key = r.ax;
        const bool broken = pc.read8(BIOS_DATA_SEGMENT, BREAK_FLAG) & BREAK_SET;
        pc.write8(BIOS_DATA_SEGMENT, BREAK_FLAG, 0);
        std::printf("key %04X%s\n", unsigned{key}, broken ? " break" : "");
        std::fflush(stdout);
        if (beeping) {
            r = {};
            r.ax = 0x0E07;
            pc.intr(0x10, r);
        }
        if (key == ESC_KEY) exit_with(pc, 0);
    }
}

void probe_main(Pc& pc) {
    const std::vector<std::string> words = tail_words(pc);
    const std::string mode = words.empty() ? "keys" : words[0];
    fill_screen(pc, " window probe: " + mode + " ");
    if (mode == "idle") {
        idle(pc, static_cast<uint8_t>(words.size() > 1 ? std::atoi(words[1].c_str()) : 0));
    }
    key_loop(pc, mode == "beep");
}

}  // namespace

int main(int argc, char** argv) {
    return platform::run_native_program_main(argc, argv, probe_main, "[MODE]");
}
