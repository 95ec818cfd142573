// A small program of the package's kind that the terminal tests run under the terminal front
// end. The first word of its command tail that names a mode picks what it does:
//   keys   (default) shows the last key code and the mouse events its handler received;
//          Esc prints "probe done" through DOS and ends
//   chars  shows the 256 characters in 16 rows of 16, each row in its own colours, then keys
//   beep   rings the BIOS bell at every key, then keys
//   crash  waits for one key, then dies of SIGSEGV
//   child  starts the program named by the next word of the tail with the words after it as
//          its tail (PROBE.EXE, this program linked in the current directory, with "crash" by
//          default), shows its exit code, then keys
//   shell  runs the rest of the tail through the command interpreter (C:\COMMAND.COM /C ...),
//          shows its exit code, then keys
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/runner/runner.h"

namespace {

using platform::Pc;
using platform::Regs;

constexpr uint16_t TEXT_SEGMENT = 0xB800;
constexpr int COLUMNS = 80;
constexpr uint8_t NORMAL = 0x07;
constexpr uint8_t TITLE = 0x1E;  // yellow on blue
constexpr uint16_t ESC_KEY = 0x011B;
constexpr int KEY_ROW = 2, MOUSE_ROW = 3, RESULT_ROW = 4, CHARS_TOP = 6;

// Where the probe builds the blocks of DOS load-and-execute: the PSP's command-tail area,
// free once the tail has been read.
constexpr uint16_t EXEC_NAME = 0x80, EXEC_TAIL = 0x90, EXEC_BLOCK = 0xF0;
constexpr size_t EXEC_TAIL_MAX = 0x5C;
constexpr uint16_t KEPT_PARAGRAPHS = 0x100;

struct MouseLog {
    int events = 0;
    uint16_t buttons = 0, x = 0, y = 0;
};

void on_mouse(void* context, uint16_t buttons, uint16_t x, uint16_t y) {
    auto* log = static_cast<MouseLog*>(context);
    ++log->events;
    log->buttons = buttons;
    log->x = x;
    log->y = y;
}

void put_text(Pc& pc, int row, int column, const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < COLUMNS; ++i) {
        const auto at = static_cast<uint16_t>((row * COLUMNS + column + static_cast<int>(i)) * 2);
        pc.write8(TEXT_SEGMENT, at, static_cast<uint8_t>(text[i]));
        pc.write8(TEXT_SEGMENT, static_cast<uint16_t>(at + 1), attribute);
    }
}

void put_line(Pc& pc, int row, const std::string& text) {
    std::string line = text;
    line.resize(COLUMNS, ' ');
    put_text(pc, row, 0, line, NORMAL);
}

std::vector<std::string> tail_words(const Pc& pc) {
    const uint16_t psp = pc.program().psp_segment;
    const uint8_t length = pc.read8(psp, 0x80);
    std::vector<std::string> words;
    std::string word;
    for (int i = 0; i <= length; ++i) {
        const char c =
            i < length ? static_cast<char>(pc.read8(psp, static_cast<uint16_t>(0x81 + i))) : ' ';
        if (c != ' ') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

uint16_t read_key(Pc& pc) {
    Regs r;
    pc.intr(0x16, r);
    return r.ax;
}

void beep(Pc& pc) {
    Regs r;
    r.ax = 0x0E07;
    pc.intr(0x10, r);
}

void install_mouse_handler(Pc& pc, MouseLog* log) {
    Regs r;
    r.ax = 0x0000;
    pc.intr(0x33, r);
    r = {};
    r.ax = 0x000C;
    r.cx = 0x007F;
    r.callback = {on_mouse, log};
    pc.intr(0x33, r);
}

// DOS load-and-execute of `name` with `tail`; the exit code, or -1 with the DOS error shown.
// As a DOS program does, the probe first gives back the memory it does not use.
int execute(Pc& pc, const std::string& name, const std::string& tail) {
    const uint16_t psp = pc.program().psp_segment;
    Regs resize;
    resize.ax = 0x4A00;
    resize.es = psp;
    resize.bx = KEPT_PARAGRAPHS;
    pc.intr(0x21, resize);
    for (size_t i = 0; i <= name.size(); ++i)
        pc.write8(psp, static_cast<uint16_t>(EXEC_NAME + i),
                  i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    const std::string text = tail.substr(0, EXEC_TAIL_MAX);
    pc.write8(psp, EXEC_TAIL, static_cast<uint8_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        pc.write8(psp, static_cast<uint16_t>(EXEC_TAIL + 1 + i), static_cast<uint8_t>(text[i]));
    pc.write8(psp, static_cast<uint16_t>(EXEC_TAIL + 1 + text.size()), 0x0D);
    const uint16_t block[7] = {0, EXEC_TAIL, psp, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    for (int i = 0; i < 7; ++i)
        pc.write16(psp, static_cast<uint16_t>(EXEC_BLOCK + 2 * i), block[i]);
    Regs r;
    r.ax = 0x4B00;
    r.ds = psp;
    r.dx = EXEC_NAME;
    r.es = psp;
    r.bx = EXEC_BLOCK;
    pc.intr(0x21, r);
    if (r.carry) {
        put_line(pc, RESULT_ROW + 1, "exec error " + std::to_string(r.ax));
        return -1;
    }
    r = {};
    r.ax = 0x4D00;
    pc.intr(0x21, r);
    return r.al();
}

void show_characters(Pc& pc) {
    for (int row = 0; row < 16; ++row) {
        const auto attribute = static_cast<uint8_t>(row == 0 ? 0x70 : row);
        for (int i = 0; i < 16; ++i) {
            const auto at = static_cast<uint16_t>(((CHARS_TOP + row) * COLUMNS + i) * 2);
            pc.write8(TEXT_SEGMENT, at, static_cast<uint8_t>(row * 16 + i));
            pc.write8(TEXT_SEGMENT, static_cast<uint16_t>(at + 1), attribute);
        }
    }
}

void print_and_exit(Pc& pc, const char* text, uint8_t code) {
    const uint16_t psp = pc.program().psp_segment;
    std::string s = std::string(text) + "\r\n$";
    for (size_t i = 0; i < s.size(); ++i)
        pc.write8(psp, static_cast<uint16_t>(EXEC_NAME + i), static_cast<uint8_t>(s[i]));
    Regs r;
    r.ax = 0x0900;
    r.ds = psp;
    r.dx = EXEC_NAME;
    pc.intr(0x21, r);
    r = {};
    r.ax = static_cast<uint16_t>(0x4C00 | code);
    pc.intr(0x21, r);
}

// Keys and mouse events, until Esc.
void key_loop(Pc& pc, bool beeping) {
    MouseLog log;
    install_mouse_handler(pc, &log);
    char line[96];
    for (;;) {
        std::snprintf(line, sizeof line, "mouse events=%d buttons=%u x=%u y=%u", log.events,
                      unsigned{log.buttons}, unsigned{log.x}, unsigned{log.y});
        put_line(pc, MOUSE_ROW, line);
        Regs r;
        r.ax = 0x0100;
        pc.intr(0x16, r);
        if (r.zero) continue;
        const uint16_t key = read_key(pc);
        std::snprintf(line, sizeof line, "key %04X", unsigned{key});
        put_line(pc, KEY_ROW, line);
        if (beeping) beep(pc);
        if (key == ESC_KEY) print_and_exit(pc, "probe done", 0);
    }
}

void probe_main(Pc& pc) {
    std::string mode = "keys";
    std::string rest;
    const std::vector<std::string> words = tail_words(pc);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "keys" || w == "chars" || w == "beep" || w == "crash" || w == "child" ||
            w == "shell") {
            mode = w;
            for (size_t k = i + 1; k < words.size(); ++k)
                rest += " " + words[k];
            break;
        }
    }
    for (int row = 0; row < 25; ++row)
        put_line(pc, row, "");
    put_text(pc, 0, 0, " terminal probe: " + mode + " ", TITLE);
    if (mode == "crash") {
        read_key(pc);
        std::raise(SIGSEGV);
    } else if (mode == "child") {
        const size_t name_end = rest.find(' ', 1);
        const std::string name = rest.empty() ? "PROBE.EXE" : rest.substr(1, name_end - 1);
        const std::string tail =
            rest.empty() ? " crash" : (name_end == std::string::npos ? "" : rest.substr(name_end));
        const int code = execute(pc, name, tail);
        put_line(pc, RESULT_ROW, "child ended code=" + std::to_string(code));
    } else if (mode == "shell") {
        const int code = execute(pc, "C:\\COMMAND.COM", " /C" + rest);
        put_line(pc, RESULT_ROW, "shell ended code=" + std::to_string(code));
    } else if (mode == "chars") {
        show_characters(pc);
    }
    key_loop(pc, mode == "beep");
}

}  // namespace

int main(int argc, char** argv) {
    return platform::run_native_program_main(argc, argv, probe_main, "[MODE]");
}
