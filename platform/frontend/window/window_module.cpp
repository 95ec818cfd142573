// The window front end as the module atelier-frontend-window.so.
#include "platform/frontend/frontend_module.h"
#include "platform/frontend/window/window_frontend.h"

extern "C" [[gnu::visibility("default")]] platform::Frontend* atelier_make_frontend(
    uint64_t build_key, const char* title) {
    if (build_key != platform::frontend_build_key()) return nullptr;
    return platform::make_window_frontend(title ? title : "").release();
}
