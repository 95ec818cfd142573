// The terminal front end as the module atelier-frontend-terminal.so.
#include "platform/frontend/frontend_module.h"

extern "C" [[gnu::visibility("default")]] platform::Frontend* atelier_make_frontend(
    uint64_t build_key, const char*) {
    if (build_key != platform::frontend_build_key()) return nullptr;
    return platform::make_terminal_frontend().release();
}
