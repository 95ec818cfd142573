// Reading a real: ReadLn of a number from the console's line input.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/crt/crt.h"

namespace crt {

constexpr size_t NUMBER_WORD_MAX = 64;  // characters of the word that are read
constexpr int EXPONENT_MAX = 63;

struct ParsedReal {
    bool valid = false;
    Real value = 0;
};

// A word of the form [+|-]digits[.digits][(E|e)[+|-]digits], the exponent from -63 to 63,
// as the real nearest to it; a magnitude beyond the real range is invalid, one below it 0.
ParsedReal parse_real(std::string_view word);

// Lines are read until one holds a character other than a blank; its first word (at most
// NUMBER_WORD_MAX characters of it) is the number, the rest of the line is dropped. A word that
// is not a valid real stops the program with ERROR_INVALID_NUMBER.
Real read_real_line(Crt& crt);

}  // namespace crt
