// The search is not made yet: F3 and F4 do nothing.
#include "reader/search.h"

namespace reader {

Continuation on_search_key(ReaderState&) {
    return Continuation::MainLoop;
}

Continuation on_search_next_key(ReaderState&) {
    return Continuation::MainLoop;
}

}  // namespace reader
