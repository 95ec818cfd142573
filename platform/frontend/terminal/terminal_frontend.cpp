// The terminal front end: the text screen on the terminal's alternate screen, keys and mouse
// reports from the terminal into the machine.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data_area.h"
#include "platform/codepage/cp437.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/terminal/input_decoder.h"
#include "platform/machine/chain_lock.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/text_palette.h"
#include "platform/video/text_screen.h"

namespace platform {

namespace {

constexpr int FRAME_MS = 33;  // at most about 30 redraws a second
constexpr int ESCAPE_SILENCE_MS = 25;
constexpr uint8_t EMERGENCY_KEY = 0x1C;  // Ctrl+\ ends the whole chain at once
constexpr int EXIT_EMERGENCY = 130;
constexpr uint8_t BREAK_FLAG_SET = 0x80;

// The ANSI colour number of each PC colour (the PC's order is blue-green-red, ANSI's
// red-green-blue).
constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_sgr(std::string& out, uint8_t attribute, bool monochrome) {
    const CellColours c = cell_colours(attribute, monochrome);
    const int fg = c.foreground_index, bg = c.background_index;
    char buf[64];
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%d%s%s%sm", (fg >= 8 ? 90 : 30) + ANSI_OF_PC[fg & 7],
                  40 + ANSI_OF_PC[bg & 7], c.blink ? ";5" : "", c.underline ? ";4" : "",
                  c.invisible ? ";8" : "");
    out += buf;
}

void append_move(std::string& out, int row, int column) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, column + 1);
    out += buf;
}

class TerminalFrontend final : public Frontend {
  public:
    ~TerminalFrontend() override { shut_down(); }

    bool start(MachineState& state, std::string* error) override {
        state_ = &state;
        fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0) {
            *error = "no terminal to show the screen on (use --display=headless)";
            return false;
        }
        termios raw = saved_;
        cfmakeraw(&raw);
        tcsetattr(fd_, TCSANOW, &raw);
        emit("\x1b[?1049h\x1b[?25l\x1b[2J\x1b[?1002h\x1b[?1006h");
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void program_ended(int) override { shut_down(); }
    void chain_terminated(int) override { shut_down(); }

  private:
    void emit(const std::string& s) {
        size_t done = 0;
        while (done < s.size()) {
            const ssize_t n = write(fd_, s.data() + done, s.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    void shut_down() {
        if (fd_ < 0) return;
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        const TextScreen last = capture_text_screen(*state_);
        emit("\x1b[?1006l\x1b[?1002l\x1b[0m\x1b[?25h\x1b[?1049l");
        tcsetattr(fd_, TCSANOW, &saved_);
        print_last_rows(last);
        close(fd_);
        fd_ = -1;
    }

    // What a program printed as it ended stays readable on the main screen, as at a DOS prompt.
    void print_last_rows(const TextScreen& t) {
        if (!t.text) return;
        std::string out;
        for (int row = 0; row <= t.cursor_row && row < SCREEN_ROWS; ++row) {
            std::string line;
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                const uint8_t ch = t.characters[row][column];
                append_utf8(line, ch == 0 ? U' ' : cp437_to_unicode(ch));
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (row == t.cursor_row && line.empty()) break;
            out += line + "\r\n";
        }
        bool blank = true;
        for (char c : out)
            blank = blank && (c == '\r' || c == '\n');
        if (!blank) emit(out);
    }

    void run() {
        terminal::InputDecoder decoder;
        while (!stopping_) {
            pollfd p{fd_, POLLIN, 0};
            const int timeout = decoder.pending_escape() ? ESCAPE_SILENCE_MS : FRAME_MS;
            const int ready = poll(&p, 1, timeout);
            if (ready > 0 && (p.revents & POLLIN)) {
                uint8_t buffer[256];
                const ssize_t n = read(fd_, buffer, sizeof buffer);
                for (ssize_t i = 0; i < n; ++i) {
                    if (buffer[i] == EMERGENCY_KEY) {
                        end_chain();
                        return;
                    }
                    decoder.feed(buffer[i]);
                }
            } else if (ready == 0 && decoder.pending_escape()) {
                decoder.timeout();
            }
            while (auto event = decoder.next())
                deliver(*event);
            draw();
        }
    }

    void end_chain() {
        ChainLock lock(*state_);
        state_->chain.terminate_status = EXIT_EMERGENCY;
        pthread_cond_broadcast(&state_->chain.input_ready);
    }

    void deliver(const terminal::DecodedEvent& e) {
        MachineState& s = *state_;
        ChainLock lock(s);
        switch (e.kind) {
            case terminal::DecodedEvent::Key:
                keyboard_push(s, e.key_code);
                break;
            case terminal::DecodedEvent::Break:
                s.memory[0x400 + bda::BREAK_FLAG] |= BREAK_FLAG_SET;
                ++s.chain.break_count;
                keyboard_push(s, 0x0000);
                break;
            case terminal::DecodedEvent::Mouse:
                mouse_queue_report(s, e.mouse.buttons, static_cast<uint16_t>(e.mouse.column * 8),
                                   static_cast<uint16_t>(e.mouse.row * 8));
                break;
            default:
                return;
        }
        pthread_cond_broadcast(&s.chain.input_ready);
    }

    void draw() {
        const TextScreen t = capture_text_screen(*state_);
        std::string out;
        if (t.beeps != beeps_) {
            out += "\a";
            beeps_ = t.beeps;
        }
        int last_attribute = -1;
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                const uint8_t ch = t.characters[row][column], at = t.attributes[row][column];
                if (drawn_ && shown_.characters[row][column] == ch &&
                    shown_.attributes[row][column] == at && shown_.monochrome == t.monochrome) {
                    continue;
                }
                append_move(out, row, column);
                if (at != last_attribute) append_sgr(out, at, t.monochrome);
                last_attribute = at;
                append_utf8(out, ch == 0 ? U' ' : cp437_to_unicode(ch));
            }
        }
        int cursor_row = t.cursor_row, cursor_column = t.cursor_column;
        bool cursor_on = t.cursor_visible;
        if (t.pointer_state == 0 && t.pointer_is_hardware_cursor) {
            cursor_row = t.pointer_row;
            cursor_column = t.pointer_column;
            cursor_on = true;
        }
        if (!out.empty() || cursor_row != shown_.cursor_row ||
            cursor_column != shown_.cursor_column || cursor_on != cursor_on_) {
            out += "\x1b[0m";
            append_move(out, cursor_row, cursor_column);
            out += cursor_on ? "\x1b[?25h" : "\x1b[?25l";
            cursor_on_ = cursor_on;
        }
        shown_ = t;
        shown_.cursor_row = cursor_row;
        shown_.cursor_column = cursor_column;
        drawn_ = true;
        if (!out.empty()) emit(out);
    }

    MachineState* state_ = nullptr;
    int fd_ = -1;
    termios saved_{};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    TextScreen shown_;
    bool drawn_ = false;
    bool cursor_on_ = false;
    uint32_t beeps_ = 0;
};

}  // namespace

std::unique_ptr<Frontend> make_terminal_frontend() {
    return std::make_unique<TerminalFrontend>();
}

}  // namespace platform
