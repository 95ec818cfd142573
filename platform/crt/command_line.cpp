/*
 * Reads the program's parameters out of DOS memory, not from the host. The command tail in the PSP
 * is cut into words again on each call, so param_count and param_str keep no state between them;
 * parameter 0 takes another path, through the environment segment whose number the PSP holds.
 */
#include "platform/crt/command_line.h"

#include <vector>

#include "platform/dos/psp_layout.h"

namespace crt {

namespace {

constexpr uint8_t WORD_SEPARATOR_MAX = 0x20;
constexpr uint16_t ENVIRONMENT_MAX_BYTES = 0x8000;
constexpr uint16_t NAME_MAX_BYTES = 128;

std::vector<std::string> tail_words(const platform::Pc& pc) {
    const uint16_t psp = pc.program().psp_segment;
    const uint8_t length = pc.read8(psp, platform::psp::COMMAND_TAIL);
    std::vector<std::string> words;
    std::string current;
    // The byte at COMMAND_TAIL is the length, so the text starts at 1. The 16-bit counter lets the
    // loop end even for length 255.
    for (uint16_t i = 1; i <= length; ++i) {
        const uint8_t ch = pc.read8(psp, static_cast<uint16_t>(platform::psp::COMMAND_TAIL + i));
        if (ch > WORD_SEPARATOR_MAX) {
            current.push_back(static_cast<char>(ch));
        } else if (!current.empty()) {
            words.push_back(current);
            current.clear();
        }
    }
    // A word that runs up to the end of the tail has no separator behind it to store it.
    if (!current.empty()) words.push_back(current);
    return words;
}

// Behind the environment's strings and their empty one: a word count, then the full name.
std::string program_name(const platform::Pc& pc) {
    const uint16_t env = pc.read16(pc.program().psp_segment, platform::psp::ENVIRONMENT);
    uint16_t at = 0;
    while (at < ENVIRONMENT_MAX_BYTES) {
        if (pc.read8(env, at) == 0) break;
        while (at < ENVIRONMENT_MAX_BYTES && pc.read8(env, at) != 0)
            ++at;
        ++at;
    }
    // Steps over the empty string's zero and the word count: with "A=B", 0, 0 the loop stops at 4
    // and the name starts at 7.
    at = static_cast<uint16_t>(at + 1 + 2);
    std::string name;
    for (uint16_t i = 0; i < NAME_MAX_BYTES; ++i) {
        const uint8_t ch = pc.read8(env, static_cast<uint16_t>(at + i));
        if (ch == 0) break;
        name.push_back(static_cast<char>(ch));
    }
    return name;
}

}  // namespace

int param_count(const platform::Pc& pc) {
    return static_cast<int>(tail_words(pc).size());
}

std::string param_str(const platform::Pc& pc, int n) {
    if (n == 0) return program_name(pc);
    const std::vector<std::string> words = tail_words(pc);
    if (n < 0 || n > static_cast<int>(words.size())) return "";
    return words[static_cast<size_t>(n - 1)];
}

}  // namespace crt
