// The terminal front end: the PC's screen on the terminal's alternate screen, keys and mouse
// reports from the terminal into the machine. Its thread sleeps in poll() on the terminal and
// a wake pipe; it draws at most once a frame, only what changed, and while the program
// sleeps for input and nothing changes it wakes only now and then (or at the blink rate).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "platform/bios/bios.h"
#include "platform/codepage/cp437.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/terminal/input_decoder.h"
#include "platform/frontend/terminal/terminal_device.h"
#include "platform/frontend/terminal/terminal_picture.h"
#include "platform/frontend/terminal/terminal_renderer.h"
#include "platform/frontend/terminal/terminal_signals.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/clock.h"
#include "platform/machine/input_wait.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace platform {

namespace {

using terminal::Frame;
using terminal::TerminalSize;

constexpr int FRAME_MS = 33;               // at most about 30 redraws a second
constexpr int ESCAPE_SILENCE_MS = 25;      // a lone ESC is the Esc key after this silence
constexpr int IDLE_WAKE_MS = 500;          // a look at the screen while the program sleeps
constexpr int ACTIVE_LINGER_MS = 200;      // frames go on this long after input or a change
constexpr int BLINK_HALF_PERIOD_MS = 267;  // 16 frames of a 60 Hz display on, 16 off
constexpr int CHAIN_END_GRACE_MS = 1000;   // then the process ends without the chain
constexpr int HANDOVER_CHECK_MS = 100;     // signals are looked at while a host program runs
constexpr size_t READ_CHUNK_BYTES = 4096;

constexpr uint8_t EMERGENCY_KEY = 0x1C;  // Ctrl+\ ends the whole chain at once
constexpr uint8_t SUSPEND_KEY = 0x1A;    // Ctrl+Z suspends, under a job-control shell
constexpr int EXIT_EMERGENCY = 130;
constexpr int EXIT_BY_SIGNAL_BASE = 128;

bool same_screen(const TextScreen& a, const TextScreen& b) {
    return a.mode == b.mode && a.text == b.text && a.signal_on == b.signal_on &&
           std::memcmp(a.characters, b.characters, sizeof a.characters) == 0 &&
           std::memcmp(a.attributes, b.attributes, sizeof a.attributes) == 0 &&
           a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column &&
           a.cursor_shape == b.cursor_shape && a.pointer_state == b.pointer_state &&
           a.pointer_row == b.pointer_row && a.pointer_column == b.pointer_column &&
           a.pointer_is_hardware_cursor == b.pointer_is_hardware_cursor;
}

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

class TerminalFrontend final : public Frontend {
  public:
    ~TerminalFrontend() override { shut_down(); }

    bool start(MachineState& state, std::string* error) override {
        state_ = &state;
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
        beeps_ = state.chain.beeps;
        main_stack_.emplace();
        size_ = tty_.size();
        tty_.take(mouse_reporting_);
        started_ = true;
        thread_ = std::thread([this] { run(); });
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
        stopping_ = true;
        wake_all(state_->chain.terminal_handover);
        wake_all(state_->chain.program_waits);
        terminal::wake_front_end();
        if (thread_.joinable()) thread_.join();
        const bool show_rows = tty_.taken() && !hung_up_;
        const TextScreen last = capture_text_screen(*state_);
        tty_.give_back();
        if (show_rows) tty_.write_all(last_rows_text(last));
        terminal::remove_signal_handlers();
        main_stack_.reset();
        tty_.close();
    }

    void run() {
        const terminal::AlternateSignalStack stack;
        draw(host_monotonic_ms());
        while (!stopping_) {
            if (handover_requested()) {
                lend_terminal();
                continue;
            }
            pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {reading_ ? tty_.fd() : -1, POLLIN, 0}};
            poll(fds, 2, next_timeout(host_monotonic_ms()));
            if (stopping_) break;
            int64_t now = host_monotonic_ms();
            if (fds[0].revents & POLLIN) {
                terminal::drain_wake_pipe();
                handle_signals(terminal::take_noted_signals());
            }
            if (reading_ && fds[1].revents) read_terminal(fds[1].revents, now);
            if (decoder_.pending_escape() && now - last_byte_ms_ >= ESCAPE_SILENCE_MS)
                decoder_.timeout();
            if (deliver_decoded()) {
                active_until_ = now + ACTIVE_LINGER_MS;
                wait_until_program_settles();
                now = host_monotonic_ms();
            }
            if (ending_ && now >= end_deadline_) end_now();
            if (!shown_valid_ || now >= last_draw_ + FRAME_MS) draw(now);
        }
    }

    int next_timeout(int64_t now) {
        int64_t wake = now + IDLE_WAKE_MS;
        if (now < active_until_ || program_running()) wake = last_draw_ + FRAME_MS;
        if (blinking_)
            wake = std::min(wake, (now / BLINK_HALF_PERIOD_MS + 1) * BLINK_HALF_PERIOD_MS);
        if (decoder_.pending_escape()) wake = std::min(wake, last_byte_ms_ + ESCAPE_SILENCE_MS);
        if (ending_) wake = std::min(wake, end_deadline_);
        return static_cast<int>(std::clamp<int64_t>(wake - now, 0, IDLE_WAKE_MS));
    }

    bool program_running() {
        ChainLock lock(*state_);
        return state_->chain.waiting == 0;
    }

    // --- input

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
            any = deliver(*event) || any;
        return any;
    }

    bool deliver(const terminal::DecodedEvent& e) {
        MachineState& s = *state_;
        ChainLock lock(s);
        switch (e.kind) {
            case terminal::DecodedEvent::Key:
                keyboard_push(s, e.key_code);
                break;
            case terminal::DecodedEvent::Break:
                keyboard_ctrl_break(s);
                break;
            case terminal::DecodedEvent::Mouse: {
                // The pointer cannot leave the PC's screen; while the screen is not shown
                // (a small terminal) a click means nothing.
                const auto at =
                    terminal::mouse_driver_position(shown_, e.mouse.column, e.mouse.row);
                if (!showing_screen_ || !at) return false;
                mouse_queue_report(s, e.mouse.buttons, at->x, at->y);
                break;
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
        notify_input(s);
        return true;
    }

    // The program takes the input and sleeps again, as a rule well within a frame: the
    // frame then shows its answer in full.
    void wait_until_program_settles() {
        MachineState& s = *state_;
        const int64_t deadline = host_monotonic_ms() + FRAME_MS;
        ChainLock lock(s);
        while (!program_sleeps_for_input(s) && !chain_terminating(s, nullptr) &&
               !s.chain.terminal_borrow_request && !stopping_) {
            if (!lock.wait_until(s.chain.program_waits, deadline)) break;
        }
    }

    // --- drawing

    void draw(int64_t now) {
        last_draw_ = now;
        if (!tty_.taken() || hung_up_) return;
        const TextScreen t = capture_text_screen(*state_);
        if (!same_screen(t, last_capture_)) active_until_ = now + ACTIVE_LINGER_MS;
        const bool bell = t.beeps != beeps_;
        beeps_ = t.beeps;
        const bool fits = terminal::fits_pc_screen(size_);
        // Rendering a picture is costly: only while it may change.
        const bool picture_settled = fits && !t.text && shown_valid_ && showing_screen_ &&
                                     same_screen(t, last_capture_) && now >= active_until_ &&
                                     !program_running();
        last_capture_ = t;
        std::string out;
        if (!picture_settled) {
            const bool blink_on = (now / BLINK_HALF_PERIOD_MS) % 2 == 0;
            Frame next = fits && !t.text ? picture_.compose(render_screen(*state_), size_, codes_)
                                         : terminal::compose_text_frame(t, size_, blink_on);
            showing_screen_ = fits;
            blinking_ = fits && terminal::screen_blinks(t);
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

    // Every program of the chain ends at its next wait for input; the main thread then
    // gives the terminal back.
    void end_chain(int status, int signal_number) {
        if (ending_) return;
        ending_ = true;
        ending_status_ = status;
        ending_signal_ = signal_number;
        end_deadline_ = host_monotonic_ms() + CHAIN_END_GRACE_MS;
        terminate_chain(*state_, status);
    }

    // A program that does not come to a wait for input does not hold the process.
    [[noreturn]] void end_now() {
        tty_.give_back();
        if (ending_signal_ != 0) terminal::die_by_signal(ending_signal_);
        _exit(ending_status_);
    }

    // --- the terminal lent to a host program

    bool handover_requested() {
        ChainLock lock(*state_);
        return state_->chain.terminal_borrow_request != 0 && state_->chain.terminal_released == 0;
    }

    void lend_terminal() {
        MachineState& s = *state_;
        const bool was_foreground = tty_.foreground();
        if (tty_.taken()) {
            const TextScreen last = capture_text_screen(s);
            tty_.give_back();
            tty_.write_all(last_rows_text(last));
        }
        ChainLock lock(s);
        s.chain.terminal_released = 1;
        wake_all(s.chain.terminal_handover);
        while (s.chain.terminal_borrow_request != 0 && !stopping_) {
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
            if (ending_ && host_monotonic_ms() >= end_deadline_) end_now();
            lock.lock();
        }
        if (stopping_) return;
        lock.unlock();
        decoder_ = {};
        if (!hung_up_) {
            if (was_foreground) tty_.become_foreground();
            tty_.take(mouse_reporting_);
            redraw_in_full();
            draw(host_monotonic_ms());
        }
        lock.lock();
        s.chain.terminal_released = 0;
        wake_all(s.chain.terminal_handover);
    }

    MachineState* state_ = nullptr;
    terminal::TerminalDevice tty_;
    terminal::TerminalCodes codes_;
    bool mouse_reporting_ = false;
    bool suspend_allowed_ = false;
    int wake_fd_ = -1;
    std::optional<terminal::AlternateSignalStack> main_stack_;
    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> stopping_{false};

    // The front end's thread alone uses these.
    terminal::InputDecoder decoder_;
    terminal::PictureDrawer picture_;
    TerminalSize size_;
    Frame shown_;
    bool shown_valid_ = false;
    bool showing_screen_ = false;  // the PC's screen, not the small-terminal message
    bool blinking_ = false;
    TextScreen last_capture_;
    uint32_t beeps_ = 0;
    bool reading_ = true;
    bool hung_up_ = false;
    int64_t last_draw_ = 0, active_until_ = 0, last_byte_ms_ = 0;
    bool ending_ = false;
    int ending_status_ = 0, ending_signal_ = 0;
    int64_t end_deadline_ = 0;
};

}  // namespace

std::unique_ptr<Frontend> make_terminal_frontend() {
    return std::make_unique<TerminalFrontend>();
}

}  // namespace platform
