// A machine with a console program loaded as the first one (its PSP, command tail and memory
// block), for the console library's tests. Keys go into the BIOS buffer before the code under
// test reads them; a read past the last key ends with ChainTermination instead of waiting.
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/dos/program_loader.h"
#include "platform/machine/chain_lock.h"
#include "tests/support/harness.h"
#include "tests/support/machine_fixture.h"

namespace console_test {

using platform_test::Machine;

constexpr uint16_t COLOUR_TEXT = 0xB800;
constexpr int NO_INPUT_LEFT = 249;

struct ConsoleMachine {
    explicit ConsoleMachine(const std::vector<std::string>& options = {},
                            const std::string& tail = "")
        : machine(options) {
        platform::LoadRequest request;
        request.dos_name = "C:\\CONSOLE.EXE";
        request.command_tail.push_back(static_cast<uint8_t>(tail.size()));
        for (unsigned char c : tail)
            request.command_tail.push_back(c);
        request.command_tail.push_back(0x0D);
        const platform::LoadResult r = platform::load_native_program(machine.state(), request);
        if (r.error) throw std::runtime_error("load_native_program: " + r.reason);
        machine.run_as(r.start);
        machine.state().chain.terminate_status = NO_INPUT_LEFT;
    }
    ~ConsoleMachine() {
        stop_feeding();
        std::error_code ignored;
        if (!drive.empty()) std::filesystem::remove_all(drive, ignored);
    }

    platform::Pc& pc() { return machine.pc(); }
    platform::MachineState& state() { return machine.state(); }

    // The keys that fit go into the buffer at once; the rest follow whenever the program has
    // emptied it and waits, as typing does.
    void keys(const std::vector<uint16_t>& codes) {
        {
            platform::ChainLock lock(state());
            pending.insert(pending.end(), codes.begin(), codes.end());
            fill_buffer();
            if (pending.empty() || feeding) return;
        }
        stop_feeding();
        platform::ChainLock lock(state());
        state().chain.terminate_status = -1;
        feeding = true;
        feeder = std::thread([this] { feed(); });
    }
    // Each character as a key with no scan code, then Enter.
    void line(const std::string& text) {
        std::vector<uint16_t> codes;
        for (unsigned char c : text)
            codes.push_back(c);
        codes.push_back(0x1C0D);
        keys(codes);
    }

    uint8_t char_at(int row, int column) {
        return pc().read8(COLOUR_TEXT, static_cast<uint16_t>((row * 80 + column) * 2));
    }
    uint8_t attr_at(int row, int column) {
        return pc().read8(COLOUR_TEXT, static_cast<uint16_t>((row * 80 + column) * 2 + 1));
    }
    std::string row_text(int row, int column, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text.push_back(static_cast<char>(char_at(row, column + i)));
        return text;
    }
    void fill_screen(uint8_t ch, uint8_t attribute) {
        for (uint16_t i = 0; i < 80 * 25; ++i) {
            pc().write8(COLOUR_TEXT, static_cast<uint16_t>(i * 2), ch);
            pc().write8(COLOUR_TEXT, static_cast<uint16_t>(i * 2 + 1), attribute);
        }
    }
    // The cursor as the BIOS keeps it: row, column from 0.
    std::pair<int, int> cursor() {
        const platform::Regs r = machine.intr(0x10, platform_test::ax_call(0x0300));
        return {r.dh(), r.dl()};
    }
    std::string dos_output() { return machine.services().output; }

    // Drive C: in a fresh directory.
    std::filesystem::path make_drive() {
        drive = test_support::make_temp_dir("crt");
        std::strncpy(state().config.drive_root, drive.c_str(), platform::PATH_CAPACITY - 1);
        return drive;
    }

    Machine machine;
    std::filesystem::path drive;

  private:
    // With the chain lock held.
    void fill_buffer() {
        while (!pending.empty() && platform::keyboard_push(state(), pending.front()))
            pending.erase(pending.begin());
        platform::wake_all(state().chain.input_ready);
    }
    // Refills the buffer each time the program has emptied it; once all keys are given, a
    // program that waits again ends the chain.
    void feed() {
        platform::ChainLock lock(state());
        for (;;) {
            while (!stopping && !platform::keyboard_empty(state()))
                lock.wait(state().chain.program_waits);
            if (stopping) break;
            if (pending.empty()) {
                state().chain.terminate_status = NO_INPUT_LEFT;
                platform::wake_all(state().chain.input_ready);
                break;
            }
            fill_buffer();
        }
        feeding = false;
    }
    void stop_feeding() {
        if (!feeder.joinable()) return;
        {
            platform::ChainLock lock(state());
            stopping = true;
            platform::wake_all(state().chain.program_waits);
        }
        feeder.join();
        stopping = false;
        state().chain.terminate_status = NO_INPUT_LEFT;
    }

    std::vector<uint16_t> pending;
    std::thread feeder;
    bool feeding = false, stopping = false;  // under the chain lock
};

// The exit code when `body` ends the program through DOS, nothing when it returns.
inline std::optional<int> exit_code_of(const std::function<void()>& body) {
    try {
        body();
    } catch (const platform::ProgramExit& e) {
        return e.code;
    }
    return std::nullopt;
}

}  // namespace console_test
