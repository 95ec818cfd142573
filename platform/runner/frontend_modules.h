// The front ends that a program opens as modules, for a run on their display only: the
// terminal's and the window's.
#pragma once

#include <memory>
#include <string>

#include "platform/frontend/frontend.h"
#include "platform/machine/machine_state.h"

namespace platform {

// The front end of `kind` (Terminal or Window) from its module, looked for where the package
// installs it relative to `program_dir` (../lib/atelier), then in `program_dir`; `title` names
// the window. Null with a one-line reason when the module is missing or does not open.
std::unique_ptr<Frontend> open_frontend_module(DisplayKind kind, const std::string& program_dir,
                                               const std::string& title, std::string* reason);

}  // namespace platform
