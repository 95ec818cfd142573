// A front end built as a module of its own (the terminal's, the window's), which a program
// opens for a run on that display only. The module exports one C function, its factory.
#pragma once

#include <cstdint>

#include "platform/frontend/frontend.h"
#include "platform/machine/machine_state.h"

namespace platform {

// The name of the factory in every module, and its type.
inline constexpr char FRONTEND_FACTORY_NAME[] = "atelier_make_frontend";
using FrontendFactory = Frontend* (*)(uint64_t build_key, const char* title);

// What program and module must agree on: the shape of this seam and of the machine state
// they share. A module left from another build sees another key and makes nothing.
constexpr uint64_t FRONTEND_SEAM_VERSION = 1;
constexpr uint64_t frontend_build_key() {
    return FRONTEND_SEAM_VERSION << 48 | uint64_t{MACHINE_STATE_VERSION} << 32 |
           uint64_t{sizeof(MachineState)};
}

}  // namespace platform

// `title` names the window; a new front end that the caller owns, or null when `build_key`
// is not frontend_build_key() of the module's own build.
extern "C" platform::Frontend* atelier_make_frontend(uint64_t build_key, const char* title);
