// The calculator's main program, its menu and the choice loop.
#pragma once

#include "platform/machine/pc.h"
#include "taperbench/calculator_state.h"

namespace taperbench {

// The program's entry: the contact line, the menu, the methods, and the end on "F" or "f".
void run_cone_calculator(platform::Pc& pc);

// The frame and the menu; the work window current, yellow on blue, the cursor after the
// choice prompt.
void show_menu(CalculatorState& state);

}  // namespace taperbench
