// The search of the page text for an expression: F3 asks for it, F4 goes on to the next hit.
#pragma once

#include "reader/reader_state.h"

namespace reader {

Continuation on_search_key(ReaderState& state);
Continuation on_search_next_key(ReaderState& state);

}  // namespace reader
