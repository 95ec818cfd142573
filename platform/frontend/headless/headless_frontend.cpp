// The headless front end: input from a script, the screen as dumps. It acts only while a
// program sleeps for input, so that every dump shows a settled screen and no key reaches
// the buffer before the program waits for it (unless the script says `ahead`).
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/bios/bios.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless/script.h"
#include "platform/frontend/screen_dump.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/input_wait.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace platform {

namespace {

constexpr int EXIT_INPUT_EXHAUSTED = 250;

class HeadlessFrontend final : public Frontend {
  public:
    ~HeadlessFrontend() override { stop_thread(); }

    bool start(MachineState& state, std::string* error) override {
        state_ = &state;
        const MachineConfig& c = state.config;
        if (c.script_path[0]) {
            std::ifstream in(c.script_path, std::ios::binary);
            if (!in) {
                *error = std::string("cannot read the script ") + c.script_path;
                return false;
            }
            std::stringstream text;
            text << in.rdbuf();
            if (!parse_script(text.str(), &commands_, error)) return false;
        }
        if (c.screen_out_path[0]) {
            out_ = std::fopen(c.screen_out_path, "w");
            if (!out_) {
                *error = std::string("cannot write the screen dumps to ") + c.screen_out_path;
                return false;
            }
            png_base_ = c.screen_out_path;
        } else {
            out_ = stdout;
            png_base_ = "screen";
            say_png_paths_ = true;
        }
        {
            ChainLock lock(state);
            deliver_ahead();
        }
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void program_ended(int exit_code) override {
        stop_thread();
        write_dump();
        std::fprintf(out_, "--- end: exit %d\n", exit_code);
        close_output();
    }

    void chain_terminated(int) override {
        stop_thread();
        close_output();
    }

  private:
    void stop_thread() {
        if (!thread_.joinable()) return;
        {
            ChainLock lock(*state_);
            stopping_ = true;
        }
        wake_all(state_->chain.program_waits);
        thread_.join();
    }

    void close_output() {
        if (!out_) return;
        std::fflush(out_);
        if (out_ != stdout) std::fclose(out_);
        out_ = nullptr;
    }

    bool program_sleeps() const {
        const MachineState& s = *state_;
        return program_sleeps_for_input(s);
    }

    void run() {
        ChainLock lock(*state_);
        for (;;) {
            while (!stopping_ && !program_sleeps())
                lock.wait(state_->chain.program_waits);
            if (stopping_) return;
            lock.unlock();
            const bool delivered = run_until_input();
            lock.lock();
            if (!delivered) {
                end_chain_exhausted();
                return;
            }
            notify_input(*state_);
        }
    }

    // Runs dumps up to the next command that gives input, and gives it; false at the end.
    bool run_until_input() {
        while (next_ < commands_.size()) {
            const ScriptCommand& c = commands_[next_];
            if (c.kind == ScriptCommand::Kind::Dump) {
                write_dump();
                ++next_;
                continue;
            }
            if (c.kind == ScriptCommand::Kind::DumpPng) {
                write_png(c.path);
                ++next_;
                continue;
            }
            ChainLock lock(*state_);
            give(c);
            ++next_;
            deliver_ahead();
            return true;
        }
        return false;
    }

    // Keys typed while the program was busy: they go into the buffer at once.
    void deliver_ahead() {
        while (next_ < commands_.size() && commands_[next_].kind == ScriptCommand::Kind::Ahead) {
            keyboard_push(*state_, commands_[next_].key_code);
            ++next_;
        }
    }

    void give(const ScriptCommand& c) {
        MachineState& s = *state_;
        switch (c.kind) {
            case ScriptCommand::Kind::Key:
            case ScriptCommand::Kind::Ahead:
                keyboard_push(s, c.key_code);
                break;
            case ScriptCommand::Kind::Mouse:
                mouse_queue_report(s, c.buttons, c.x, c.y);
                break;
            case ScriptCommand::Kind::Break:
                keyboard_ctrl_break(s);
                break;
            default:
                break;
        }
    }

    void end_chain_exhausted() {
        write_dump();
        std::fprintf(out_, "--- end: input exhausted\n");
        std::fflush(out_);
        terminate_chain(*state_, EXIT_INPUT_EXHAUSTED);
    }

    void write_dump() {
        const TextScreen screen = capture_text_screen(*state_);
        if (screen.text) {
            std::fputs(text_dump(screen).c_str(), out_);
        } else {
            const std::string path =
                png_base_ + "." + std::to_string(++state_->chain.png_count) + ".png";
            const PictureSize size = write_screen_png(*state_, path);
            std::fputs(graphics_dump_header(screen.mode, size.width, size.height, path).c_str(),
                       out_);
            if (say_png_paths_) say_png_path(path, size);
        }
        std::fflush(out_);
    }

    void write_png(const std::string& path) { write_screen_png(*state_, path); }

    // With the dumps on standard output, the pictures land in the current directory: the
    // user is told where, on the side.
    static void say_png_path(const std::string& path, PictureSize size) {
        std::error_code ec;
        const std::filesystem::path where = std::filesystem::absolute(path, ec);
        if (size.width == 0) {
            std::fprintf(stderr, "%s: cannot write the graphics screen to %s\n",
                         program_invocation_short_name, where.c_str());
        } else {
            std::fprintf(stderr, "%s: graphics screen written to %s\n",
                         program_invocation_short_name, where.c_str());
        }
    }

    MachineState* state_ = nullptr;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    std::FILE* out_ = nullptr;
    std::string png_base_;
    bool say_png_paths_ = false;
    std::thread thread_;
    bool stopping_ = false;  // under the chain lock
};

}  // namespace

std::unique_ptr<Frontend> make_headless_frontend() {
    return std::make_unique<HeadlessFrontend>();
}

}  // namespace platform
