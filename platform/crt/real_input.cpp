#include "platform/crt/real_input.h"

#include <charconv>
#include <string>

#include "platform/crt/line_input.h"
#include "platform/crt/runtime_error.h"

namespace crt {

namespace {

constexpr char BLANK = ' ';

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from `at` on; how many.
size_t digits_at(std::string_view word, size_t at) {
    size_t n = 0;
    while (at + n < word.size() && is_digit(word[at + n]))
        ++n;
    return n;
}

bool is_sign(char c) {
    return c == '+' || c == '-';
}

// The exponent's digits as a number, without overflowing on a long run of them.
int exponent_value(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > EXPONENT_MAX) return EXPONENT_MAX + 1;
    }
    return value;
}

}  // namespace

ParsedReal parse_real(std::string_view word) {
    size_t at = 0;
    if (at < word.size() && is_sign(word[at])) ++at;
    const size_t mantissa_start = at;
    size_t n = digits_at(word, at);
    if (n == 0) return {};
    at += n;
    if (at < word.size() && word[at] == '.') {
        n = digits_at(word, at + 1);
        if (n == 0) return {};
        at += 1 + n;
    }
    if (at < word.size() && (word[at] == 'E' || word[at] == 'e')) {
        ++at;
        if (at < word.size() && is_sign(word[at])) ++at;
        n = digits_at(word, at);
        if (n == 0 || exponent_value(word.substr(at, n)) > EXPONENT_MAX) return {};
        at += n;
    }
    if (at != word.size()) return {};
    // from_chars takes no "+" and reads with a point whatever the host's locale. A word of at
    // most 64 characters with an exponent of at most 63 stays well inside the host's doubles.
    const std::string_view text = word.substr(mantissa_start);
    double magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec != std::errc{}) return {};
    if (!in_real_range(magnitude)) return {};
    if (magnitude < REAL_MIN) magnitude = 0;
    return {true, word[0] == '-' && magnitude != 0 ? -magnitude : magnitude};
}

Real read_real_line(Crt& crt) {
    for (;;) {
        const std::string line = read_line(crt);
        const size_t first = line.find_first_not_of(BLANK);
        if (first == std::string::npos) continue;
        const size_t end = line.find(BLANK, first);
        std::string_view word(line);
        word = word.substr(first, (end == std::string::npos ? line.size() : end) - first);
        if (word.size() > NUMBER_WORD_MAX) word = word.substr(0, NUMBER_WORD_MAX);
        const ParsedReal parsed = parse_real(word);
        if (!parsed.valid) runtime_error_stop(crt, ERROR_INVALID_NUMBER);
        return parsed.value;
    }
}

}  // namespace crt
