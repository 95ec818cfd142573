// A small program of the package's kind, started by the tests through DOS load-and-execute:
// it writes what it received (command tail, file control blocks, environment, the screen and
// cursor it found) to the file named by the host variable EXEC_PROBE_REPORT, shows a line
// on the screen, waits for one key and ends with the exit code given as the first word of
// its command tail (0 by default).
//
// With the tail "die WHERE SIGNAL" it is killed by SIGNAL (KILL or SEGV) instead, at a place
// of the test's choice: `waiting` while it sleeps for a key (a second thread of its own,
// holding the chain lock, sends the signal), `locked` while it holds the chain lock, `drawing`
// halfway through writing its screen.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/bios/bios.h"
#include "platform/machine/bios_data_area.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/input_wait.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/runner/runner.h"

namespace {

constexpr uint16_t COLOUR_TEXT = 0xB800;
constexpr int HALF_SCREEN_CELLS = 80 * 12;

std::string tail_word(const platform::Pc& pc, int wanted) {
    const uint16_t psp = pc.program().psp_segment;
    const uint8_t length = pc.read8(psp, 0x80);
    std::string word;
    int index = 0;
    for (int i = 0; i <= length; ++i) {
        const char c =
            i < length ? static_cast<char>(pc.read8(psp, static_cast<uint16_t>(0x81 + i))) : ' ';
        if (c != ' ') {
            word.push_back(c);
            continue;
        }
        if (word.empty()) continue;
        if (index++ == wanted) return word;
        word.clear();
    }
    return {};
}

// The default action, whatever a sanitizer installed, and no core file.
[[noreturn]] void die_now(int signal_number) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal_number, &action, nullptr);
    raise(signal_number);
    _exit(1);
}

// The thread's state as the kernel shows it: S while it sleeps.
bool asleep(pid_t thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t name_end = line.rfind(')');
    return name_end != std::string::npos && line.compare(name_end, 3, ") S") == 0;
}

void die(platform::Pc& pc, const std::string& where, int signal_number) {
    platform::MachineState& s = pc.state();
    if (where == "locked") {
        platform::ChainLock lock(s);
        die_now(signal_number);
    }
    if (where == "drawing") {
        for (int i = 0; i < HALF_SCREEN_CELLS; ++i)
            pc.write16(COLOUR_TEXT, static_cast<uint16_t>(i * 2), 0x4E00 | 'X');
        die_now(signal_number);
    }
    // The killer waits until the main thread sleeps for input (or has been woken by a key,
    // which it leaves in the buffer) and the kernel has it asleep, then ends the process with
    // the lock in its hands.
    const pid_t main_thread = gettid();
    std::thread([&s, signal_number, main_thread] {
        platform::ChainLock lock(s);
        while (s.chain.waiting == 0 && platform::keyboard_empty(s))
            lock.wait(s.chain.program_waits);
        while (!asleep(main_thread))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        die_now(signal_number);
    }).detach();
    platform::wait_for_input(pc);
    for (;;)
        pause();
}

std::string hex(unsigned v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

void probe_main(platform::Pc& pc) {
    if (tail_word(pc, 0) == "die") {
        const std::string signal_name = tail_word(pc, 2);
        die(pc, tail_word(pc, 1), signal_name == "KILL" ? SIGKILL : SIGSEGV);
    }
    const uint16_t psp = pc.program().psp_segment;
    std::string report;
    const uint8_t length = pc.read8(psp, 0x80);
    report += "tail_length=" + std::to_string(length) + "\ntail=";
    for (int i = 0; i < length; ++i)
        report.push_back(static_cast<char>(pc.read8(psp, static_cast<uint16_t>(0x81 + i))));
    report += "\ntail_end=" + hex(pc.read8(psp, static_cast<uint16_t>(0x81 + length)), 2) + "\n";
    for (int f = 0; f < 2; ++f) {
        const uint16_t at = f == 0 ? 0x5C : 0x6C;
        report += "fcb" + std::to_string(f + 1) + "=" + hex(pc.read8(psp, at), 2) + ":";
        for (int i = 1; i < 12; ++i)
            report.push_back(static_cast<char>(pc.read8(psp, static_cast<uint16_t>(at + i))));
        report += "\n";
    }
    const uint16_t env = pc.read16(psp, 0x2C);
    uint16_t off = 0;
    while (pc.read8(env, off) != 0) {
        std::string s;
        while (pc.read8(env, off) != 0)
            s.push_back(static_cast<char>(pc.read8(env, off++)));
        ++off;
        report += "env=" + s + "\n";
    }
    platform::Regs r;
    r.ax = 0x0F00;
    pc.intr(0x10, r);
    report += "mode=" + hex(r.al(), 2) + "\n";
    r = {};
    r.ax = 0x0300;
    pc.intr(0x10, r);
    report += "cursor=" + std::to_string(r.dx >> 8) + "," + std::to_string(r.dx & 0xFF) +
              " shape=" + hex(r.cx, 4) + "\n";
    const uint16_t text =
        pc.read8(platform::bda::SEGMENT, platform::bda::VIDEO_MODE) == 7 ? 0xB000 : 0xB800;
    std::string row0;
    for (int c = 0; c < 80; ++c)
        row0.push_back(static_cast<char>(pc.read8(text, static_cast<uint16_t>(c * 2))));
    report += "row0=" + row0 + "\n";
    r = {};
    r.ax = 0x3000;
    pc.intr(0x21, r);
    r = {};
    r.ax = 0x0000;
    report += "mouse_vector=" + hex(pc.read16(0, 0x33 * 4 + 2), 4) + ":" +
              hex(pc.read16(0, 0x33 * 4), 4) + "\n";
    report += "mouse_shown=" + std::to_string(pc.state().mouse.show_count) + "\n";
    // The memory arena as DOS keeps it: owner and size of every block.
    for (uint16_t mcb = 0x0200, n = 0; n < 64; ++n) {
        const uint8_t kind = pc.read8(mcb, 0);
        if (kind != 'M' && kind != 'Z') break;
        const uint16_t size = pc.read16(mcb, 3);
        report += "mcb=" + hex(static_cast<uint16_t>(mcb + 1), 4) +
                  " owner=" + hex(pc.read16(mcb, 1), 4) + " size=" + hex(size, 4) + "\n";
        if (kind == 'Z') break;
        mcb = static_cast<uint16_t>(mcb + size + 1);
    }
    if (const char* path = std::getenv("EXEC_PROBE_REPORT")) {
        if (std::FILE* f = std::fopen(path, "a")) {
            std::fputs(report.c_str(), f);
            std::fputs("---\n", f);
            std::fclose(f);
        }
    }
    static const char shown[] = "probe running$";
    for (int i = 0; shown[i]; ++i)
        pc.write8(psp, static_cast<uint16_t>(0xE0 + i), static_cast<uint8_t>(shown[i]));
    pc.write8(psp, static_cast<uint16_t>(0xE0 + sizeof shown - 1), '$');
    r = {};
    r.ax = 0x0900;
    r.ds = psp;
    r.dx = 0xE0;
    pc.intr(0x21, r);
    r = {};
    pc.intr(0x16, r);  // wait for one key
    int code = 0;
    std::string first;
    for (int i = 0; i < length; ++i) {
        const char c = static_cast<char>(pc.read8(psp, static_cast<uint16_t>(0x81 + i)));
        if (c == ' ' && first.empty()) continue;
        if (c == ' ') break;
        first.push_back(c);
    }
    if (!first.empty() && first.find_first_not_of("0123456789") == std::string::npos)
        code = std::atoi(first.c_str());
    r = {};
    r.ax = static_cast<uint16_t>(0x4C00 | (code & 0xFF));
    pc.intr(0x21, r);
}

}  // namespace

int main(int argc, char** argv) {
    return platform::run_native_program_main(argc, argv, probe_main, "[CODE]");
}
