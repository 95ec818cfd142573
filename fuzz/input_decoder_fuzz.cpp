// The terminal's input decoder on any bytes: each parse takes at least one byte and no more
// than it was given, and bytes that arrive one at a time decode as the same bytes arriving at
// once. The first byte says where silences fall in a second, chunked feed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/frontend/terminal/input_decoder.h"

namespace {

namespace terminal = platform::terminal;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "input decoder: %s\n", what);
    std::abort();
}

void check_parse(std::string_view bytes, uint8_t held, bool after_silence) {
    const terminal::ParseResult r = terminal::parse_input(bytes, held, after_silence);
    if (r.status == terminal::ParseStatus::NeedMore) {
        if (after_silence) broken("after a silence a parse waits for more");
        return;
    }
    if (r.length == 0 || r.length > bytes.size()) broken("a parse takes no bytes or too many");
}

std::vector<terminal::DecodedEvent> drain(terminal::InputDecoder& decoder) {
    std::vector<terminal::DecodedEvent> events;
    while (const auto event = decoder.next())
        events.push_back(*event);
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t silences = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t at = 0; at < bytes.size() && at < 64; ++at) {
        check_parse(bytes.substr(at), silences & 7, false);
        check_parse(bytes.substr(at), silences & 7, true);
    }

    const std::vector<terminal::DecodedEvent> at_once = terminal::decode_all(bytes, true);
    terminal::InputDecoder one_by_one;
    for (const char c : bytes)
        one_by_one.feed(static_cast<uint8_t>(c));
    one_by_one.timeout();
    if (drain(one_by_one) != at_once) broken("bytes one at a time decode otherwise");

    // Silences anywhere: every byte still ends up decoded or dropped, nothing stays pending.
    terminal::InputDecoder chunked;
    for (size_t at = 0; at < bytes.size(); ++at) {
        chunked.feed(static_cast<uint8_t>(bytes[at]));
        if ((silences >> (at % 8)) & 1) chunked.timeout();
    }
    chunked.timeout();
    drain(chunked);
    if (chunked.pending_escape()) broken("bytes stay pending after a silence");
    return 0;
}
