// The headless front end: input from a script, the screen as dumps. It acts only while a
// program sleeps for input, so that every dump shows a settled screen and no key reaches
// the buffer before the program waits for it (unless the script says `ahead`).
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/frontend/core/frontend_core.h"
#include "platform/frontend/headless/script.h"
#include "platform/frontend/screen_dump.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/input_wait.h"
#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace platform {

namespace {

// Handed to terminate_chain when the script has no input left for a waiting program.
constexpr int EXIT_INPUT_EXHAUSTED = 250;

// The whole of a script file; false when it cannot be opened or read.
bool read_script(const char* path, std::string* text) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char block[8192];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        text->append(block, n);
    const bool read = !std::ferror(f);
    std::fclose(f);
    return read;
}

// The dumps' file, flushed and closed by its owner.
struct FileCloser {
    void operator()(std::FILE* f) const {
        std::fflush(f);
        std::fclose(f);
    }
};

class HeadlessFrontend final : public FrontendCore {
  public:
    // A std::thread destroyed while still joinable ends the process, so the worker is joined here
    // even if neither end callback ran.
    ~HeadlessFrontend() override { stop_thread(); }

    bool start(MachineState& state, std::string* error) override {
        attach(state);
        const MachineConfig& c = state.config;
        if (c.script_path[0]) {
            std::string text;
            if (!read_script(c.script_path, &text)) {
                *error = std::string("cannot read the script ") + c.script_path;
                return false;
            }
            if (!parse_script(text, &commands_, error)) return false;
        }
        if (c.screen_out_path[0]) {
            out_file_.reset(std::fopen(c.screen_out_path, "w"));
            if (!out_file_) {
                *error = std::string("cannot write the screen dumps to ") + c.screen_out_path;
                return false;
            }
            out_ = out_file_.get();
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
        start_thread();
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
    void close_output() {
        if (!out_) return;
        std::fflush(out_);
        out_file_.reset();
        out_ = nullptr;
    }

    // The script goes on whenever a program of the chain sleeps for input.
    void thread_main() override {
        MachineState& s = state();
        ChainLock lock(s);
        for (;;) {
            while (!stopping() && !program_sleeps_for_input(s))
                lock.wait(s.chain.program_waits);
            if (stopping()) return;
            lock.unlock();
            const bool delivered = run_until_input();
            lock.lock();
            if (!delivered) {
                end_chain_exhausted();
                return;
            }
            notify_input(s);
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
            ChainLock lock(state());
            give(c);
            ++next_;
            deliver_ahead();
            return true;
        }
        return false;
    }

    // Keys typed while the program was busy: they go into the buffer at once. Under the
    // chain lock.
    void deliver_ahead() {
        while (next_ < commands_.size() && commands_[next_].kind == ScriptCommand::Kind::Ahead) {
            put_input(state(), MachineInput::key(commands_[next_].key_code));
            ++next_;
        }
    }

    // Under the chain lock, with the keys typed ahead after it: the program wakes to them all.
    void give(const ScriptCommand& c) {
        switch (c.kind) {
            case ScriptCommand::Kind::Key:
            case ScriptCommand::Kind::Ahead:
                put_input(state(), MachineInput::key(c.key_code));
                break;
            case ScriptCommand::Kind::Mouse:
                put_input(state(), MachineInput::mouse(c.buttons, c.x, c.y));
                break;
            case ScriptCommand::Kind::Break:
                put_input(state(), MachineInput::ctrl_break());
                break;
            default:
                break;
        }
    }

    void end_chain_exhausted() {
        write_dump();
        std::fprintf(out_, "--- end: input exhausted\n");
        std::fflush(out_);
        terminate_chain(state(), EXIT_INPUT_EXHAUSTED);
    }

    void write_dump() {
        const TextScreen screen = capture_text_screen(state());
        if (screen.text) {
            std::fputs(text_dump(screen).c_str(), out_);
        } else {
            const std::string path =
                png_base_ + "." + std::to_string(++state().chain.png_count) + ".png";
            const PictureSize size = write_screen_png(state(), path);
            std::fputs(graphics_dump_header(screen.mode, size.width, size.height, path).c_str(),
                       out_);
            if (say_png_paths_) say_png_path(path, size);
        }
        std::fflush(out_);
    }

    void write_png(const std::string& path) { write_screen_png(state(), path); }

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

    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    std::unique_ptr<std::FILE, FileCloser> out_file_;  // --screen-out's file, when given
    std::FILE* out_ = nullptr;                         // where the dumps go: it or stdout
    std::string png_base_;
    bool say_png_paths_ = false;
};

}  // namespace

std::unique_ptr<Frontend> make_headless_frontend() {
    return std::make_unique<HeadlessFrontend>();
}

}  // namespace platform
