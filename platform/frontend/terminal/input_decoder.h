// Turns the bytes a terminal sends into PC key codes and mouse events. No I/O: the front end
// feeds what it reads and reports silences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {

// Mouse button bits, as the PC mouse driver reports its button state.
constexpr uint8_t MOUSE_LEFT = 0x01;
constexpr uint8_t MOUSE_RIGHT = 0x02;
constexpr uint8_t MOUSE_MIDDLE = 0x04;

struct MouseReport {
    enum Kind : uint8_t { Press, Release, Motion };
    uint16_t column = 0;  // cell, 0-based
    uint16_t row = 0;     // cell, 0-based
    uint8_t buttons = 0;  // every button held after this report: MOUSE_LEFT | MOUSE_RIGHT ...
    Kind kind = Press;

    friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct DecodedEvent {
    enum Kind : uint8_t {
        Key,               // key_code
        Mouse,             // mouse
        Break,             // Ctrl-C, the terminal's Ctrl-Break
        None,              // nothing: bytes that were dropped
        DeviceAttributes,  // the terminal's answer to DA1; sixel
    };
    Kind kind = None;
    uint16_t key_code = 0;  // scan code << 8 | character, as INT 16h AH=00h gives it
    MouseReport mouse;
    bool sixel = false;  // DeviceAttributes: the terminal draws sixels (attribute 4)

    friend bool operator==(const DecodedEvent&, const DecodedEvent&) = default;
};

enum class ParseStatus : uint8_t {
    Accepted,  // `length` bytes make `event`
    Rejected,  // `length` bytes mean nothing here (an unknown sequence, a wheel turn): drop them
    NeedMore,  // the bytes may start a sequence that has not arrived in full
};

struct ParseResult {
    ParseStatus status = ParseStatus::NeedMore;
    size_t length = 0;
    DecodedEvent event;  // Accepted only
};

// Decodes the event at the start of bytes (not empty). held_buttons is the mouse button state
// before it. After a silence (after_silence) nothing waits for more: a lone ESC is the Esc key,
// ESC [ and ESC O are Alt+[ and Alt+O, and any other incomplete sequence is dropped.
ParseResult parse_input(std::string_view bytes, uint8_t held_buttons, bool after_silence);

// The byte-at-a-time decoder of one terminal's input.
class InputDecoder {
  public:
    void feed(uint8_t byte);
    void feed(std::string_view bytes);
    // The next decoded event, oldest first.
    std::optional<DecodedEvent> next();
    // The terminal has been silent for a while (about 25 ms): what waits is complete as it is.
    void timeout();
    // Bytes wait for more (an ESC or the start of a sequence or of a UTF-8 character): the
    // caller is to call timeout() after a silence.
    bool pending_escape() const { return !pending_.empty(); }

  private:
    void decode_pending(bool after_silence);

    std::string pending_;
    std::deque<DecodedEvent> events_;
    uint8_t held_buttons_ = 0;
};

// Every event of bytes; flush_escape treats their end as a silence.
std::vector<DecodedEvent> decode_all(std::string_view bytes, bool flush_escape);

}  // namespace platform::terminal
