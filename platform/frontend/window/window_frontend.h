// The window front end: the PC's screen in an SDL window, the window's keys and mouse as the
// PC's. Built where SDL2 is installed (ATELIER_WINDOW_FRONTEND).
#pragma once

#include <memory>
#include <string>

#include "platform/frontend/frontend.h"

namespace platform {

// `title` names the window ("Atelier - COURS.EXE").
std::unique_ptr<Frontend> make_window_frontend(std::string title);

}  // namespace platform
