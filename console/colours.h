// The text colour numbers of the console programs (PC text attribute colours).
#pragma once

namespace console {

constexpr int COLOUR_BLACK = 0;
constexpr int COLOUR_BLUE = 1;
constexpr int COLOUR_GREEN = 2;
constexpr int COLOUR_RED = 4;
constexpr int COLOUR_BROWN = 6;
constexpr int COLOUR_YELLOW = 14;
constexpr int COLOUR_WHITE = 15;

}  // namespace console
