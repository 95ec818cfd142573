// The terminal front end: the PC's screen on the terminal's alternate screen, keys and mouse
// reports from the terminal into the machine. Its thread sleeps in poll() on the terminal and
// a wake pipe; it draws at most once a frame, only what changed, and while the program
// sleeps for input and nothing changes it wakes only now and then (or at the blink rate).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/codepage/cp437.h"
#include "platform/frontend/core/paced_frontend.h"
#include "platform/frontend/terminal/input_decoder.h"
#include "platform/frontend/terminal/terminal_device.h"
#include "platform/frontend/terminal/terminal_picture.h"
#include "platform/frontend/terminal/terminal_renderer.h"
#include "platform/frontend/terminal/terminal_signals.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/clock.h"
#include "platform/machine/input_wait.h"
#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace platform {

namespace {

using terminal::Frame;
using terminal::TerminalSize;

constexpr int ESCAPE_SILENCE_MS = 25;   // a lone ESC is the Esc key after this silence
constexpr int HANDOVER_CHECK_MS = 100;  // signals are looked at while a host program runs
constexpr size_t READ_CHUNK_BYTES = 4096;

constexpr uint8_t EMERGENCY_KEY = 0x1C;  // Ctrl+\ ends the whole chain at once
constexpr uint8_t SUSPEND_KEY = 0x1A;    // Ctrl+Z suspends, under a job-control shell

// What a program printed as it ended stays readable on the main screen, as at a DOS prompt:
// the rows down to the cursor's, without their colours.
std::string last_rows_text(const TextScreen& t) {
    if (!t.text) return {};
    std::string out;
    bool any = false;
    for (int row = 0; row <= t.cursor_row && row < SCREEN_ROWS; ++row) {
        std::string line;
        for (int column = 0; column < t.columns; ++column)
            append_utf8(line, cp437_to_unicode(t.characters[row][column]));
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (row == t.cursor_row && line.empty()) break;
        any = any || !line.empty();
        out += line + "\r\n";
    }
    return any ? out : std::string();
}

class TerminalFrontend final : public PacedFrontend {
  public:
    ~TerminalFrontend() override { shut_down(); }

    bool start(MachineState& state, std::string* error) override {
        attach(state);
        if (!tty_.open(error)) return false;
        wake_fd_ = terminal::install_signal_handlers();
        if (wake_fd_ < 0) {
            *error = "cannot watch the terminal's signals";
            tty_.close();
            return false;
        }
        codes_ = tty_.codes();
        mouse_reporting_ = state.config.mouse_installed;
        suspend_allowed_ = tty_.job_control();
        main_stack_.emplace();
        size_ = tty_.size();
        tty_.take(mouse_reporting_);
        started_ = true;
        start_thread();
        return true;
    }

    void program_ended(int) override { shut_down(); }
    void chain_terminated(int) override { shut_down(); }

  private:
    // The main thread, as the chain ends: the thread stops, the terminal goes back with the
    // last screen's rows printed on it.
    void shut_down() {
        if (!started_) return;
        started_ = false;
        stop_thread();
        const bool show_rows = tty_.taken() && !hung_up_;
        const TextScreen last = capture_text_screen(state());
        tty_.give_back();
        if (show_rows) tty_.write_all(last_rows_text(last));
        terminal::remove_signal_handlers();
        main_stack_.reset();
        tty_.close();
    }

    void wake_thread() override {
        wake_all(state().chain.terminal_handover);
        terminal::wake_front_end();
    }

    void thread_main() override {
        const terminal::AlternateSignalStack stack;
        draw_frame(host_monotonic_ms());
        run_frames();
    }

    // --- input

    bool take_events(int timeout_ms) override {
        if (handover_requested()) {
            lend_terminal();
            return false;
        }
        pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {reading_ ? tty_.fd() : -1, POLLIN, 0}};
        poll(fds, 2, timeout_ms);
        if (stopping()) return false;
        const int64_t now = host_monotonic_ms();
        if (fds[0].revents & POLLIN) {
            terminal::drain_wake_pipe();
            handle_signals(terminal::take_noted_signals());
        }
        if (reading_ && fds[1].revents) read_terminal(fds[1].revents, now);
        if (decoder_.pending_escape() && now - last_byte_ms_ >= ESCAPE_SILENCE_MS)
            decoder_.timeout();
        return deliver_decoded();
    }

    int64_t own_deadline_ms(int64_t) const override {
        return decoder_.pending_escape() ? last_byte_ms_ + ESCAPE_SILENCE_MS : NO_DEADLINE;
    }

    void read_terminal(short revents, int64_t now) {
        if (!(revents & POLLIN)) {
            hang_up();
            return;
        }
        uint8_t bytes[READ_CHUNK_BYTES];
        const ssize_t n = read(tty_.fd(), bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            hang_up();
            return;
        }
        last_byte_ms_ = now;
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == EMERGENCY_KEY) {
                end_chain(EXIT_EMERGENCY, 0);
                return;
            }
            if (bytes[i] == SUSPEND_KEY && suspend_allowed_) {
                suspend();
                continue;
            }
            decoder_.feed(bytes[i]);
        }
    }

    bool deliver_decoded() {
        bool any = false;
        while (const auto event = decoder_.next())
            any = deliver_event(*event) || any;
        return any;
    }

    bool deliver_event(const terminal::DecodedEvent& e) {
        switch (e.kind) {
            case terminal::DecodedEvent::Key:
                return deliver(MachineInput::key(e.key_code));
            case terminal::DecodedEvent::Break:
                return deliver(MachineInput::ctrl_break());
            case terminal::DecodedEvent::Mouse: {
                // The pointer cannot leave the PC's screen; while the screen is not shown
                // (a small terminal) a click means nothing.
                const auto at =
                    terminal::mouse_driver_position(shown_, e.mouse.column, e.mouse.row);
                if (!showing_screen_ || !at) return false;
                return deliver(MachineInput::mouse(e.mouse.buttons, at->x, at->y));
            }
            case terminal::DecodedEvent::DeviceAttributes:
                // The terminal draws sixels: pictures from now on in pixels.
                if (e.sixel && codes_.picture == terminal::PictureMode::Symbols) {
                    codes_.picture = terminal::PictureMode::Sixel;
                    shown_valid_ = false;
                }
                return false;
            default:
                return false;
        }
    }

    // --- drawing

    bool frame_wanted() const override { return !shown_valid_; }

    void draw_screen(int64_t now) override {
        if (!tty_.taken() || hung_up_) return;
        const TextScreen t = capture_text_screen(state());
        const bool changed = screen_changed(t, now);
        const bool bell = bell_rang(t.beeps);
        const bool fits = terminal::fits_pc_screen(size_);
        // Rendering a picture is costly: only while it may change.
        const bool picture_settled =
            fits && !t.text && shown_valid_ && showing_screen_ && !changed && !active(now);
        std::string out;
        if (!picture_settled) {
            Frame next = fits && !t.text ? picture_.compose(render_screen(state()), size_, codes_)
                                         : terminal::compose_text_frame(t, size_, blink_on(now));
            showing_screen_ = fits;
            set_blinking(fits && terminal::screen_blinks(t));
            out = terminal::frame_update(shown_valid_ ? &shown_ : nullptr, next, codes_);
            shown_ = std::move(next);
            shown_valid_ = true;
        }
        if (bell) out += '\a';
        if (!out.empty() && !tty_.write_all(out)) hang_up();
    }

    void redraw_in_full() {
        size_ = tty_.size();
        shown_valid_ = false;
    }

    // --- signals, suspension, the end of the chain

    void handle_signals(uint64_t noted) {
        using terminal::signal_bit;
        if (noted & signal_bit(SIGWINCH)) redraw_in_full();
        for (const int s : {SIGTERM, SIGHUP}) {
            if (noted & signal_bit(s)) end_chain(EXIT_BY_SIGNAL_BASE + s, s);
        }
        if ((noted & signal_bit(SIGTSTP)) && suspend_allowed_ && tty_.taken()) suspend();
        if ((noted & signal_bit(SIGCONT)) && !hung_up_) {
            tty_.take_again(mouse_reporting_);
            redraw_in_full();
        }
    }

    // Ctrl-Z: the terminal goes back to the shell while the process is stopped; `fg`
    // brings the screen back in full.
    void suspend() {
        tty_.give_back();
        terminal::stop_process();
        decoder_ = {};
        tty_.take(mouse_reporting_);
        redraw_in_full();
    }

    void hang_up() {
        if (hung_up_) return;
        hung_up_ = true;
        reading_ = false;
        end_chain(EXIT_BY_SIGNAL_BASE + SIGHUP, SIGHUP);
    }

    // The end of a chain that did not come to a wait for input in time: the terminal goes
    // back first, and the process ends as the signal that asked for the end would end it.
    void before_exit_now(int signal_number) override {
        tty_.give_back();
        if (signal_number != 0) terminal::die_by_signal(signal_number);
    }

    // --- the terminal lent to a host program

    bool handover_requested() {
        ChainLock lock(state());
        return state().chain.terminal_borrow_request != 0 && state().chain.terminal_released == 0;
    }

    void lend_terminal() {
        MachineState& s = state();
        const bool was_foreground = tty_.foreground();
        if (tty_.taken()) {
            const TextScreen last = capture_text_screen(s);
            tty_.give_back();
            tty_.write_all(last_rows_text(last));
        }
        ChainLock lock(s);
        s.chain.terminal_released = 1;
        wake_all(s.chain.terminal_handover);
        while (s.chain.terminal_borrow_request != 0 && !stopping()) {
            lock.wait_until(s.chain.terminal_handover, host_monotonic_ms() + HANDOVER_CHECK_MS);
            lock.unlock();
            terminal::drain_wake_pipe();
            // The host program has the terminal: the end of the chain matters, and a Ctrl-Z
            // that its terminal sent to this process's group too (a host program without job
            // control shares it) stops this process with the rest of the job.
            const uint64_t noted = terminal::take_noted_signals();
            for (const int sig : {SIGTERM, SIGHUP}) {
                if (noted & terminal::signal_bit(sig)) end_chain(EXIT_BY_SIGNAL_BASE + sig, sig);
            }
            if (noted & terminal::signal_bit(SIGTSTP)) terminal::stop_process();
            if (end_overdue(host_monotonic_ms())) end_now();
            lock.lock();
        }
        if (stopping()) return;
        lock.unlock();
        decoder_ = {};
        if (!hung_up_) {
            if (was_foreground) tty_.become_foreground();
            tty_.take(mouse_reporting_);
            redraw_in_full();
            draw_frame(host_monotonic_ms());
        }
        lock.lock();
        s.chain.terminal_released = 0;
        wake_all(s.chain.terminal_handover);
    }

    terminal::TerminalDevice tty_;
    terminal::TerminalCodes codes_;
    bool mouse_reporting_ = false;
    bool suspend_allowed_ = false;
    int wake_fd_ = -1;
    std::optional<terminal::AlternateSignalStack> main_stack_;
    bool started_ = false;

    // The front end's thread alone uses these.
    terminal::InputDecoder decoder_;
    terminal::PictureDrawer picture_;
    TerminalSize size_;
    Frame shown_;
    bool shown_valid_ = false;
    bool showing_screen_ = false;  // the PC's screen, not the small-terminal message
    bool reading_ = true;
    bool hung_up_ = false;
    int64_t last_byte_ms_ = 0;
};

}  // namespace

std::unique_ptr<Frontend> make_terminal_frontend() {
    return std::make_unique<TerminalFrontend>();
}

}  // namespace platform
