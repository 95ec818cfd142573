#include "platform/runner/frontend_modules.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/frontend/frontend_module.h"

// A module carries its own copy of the platform code it calls. Nothing of that code that keeps
// state of its own in the process is used from both sides: the machine's mapping descriptor,
// the DOS file table and the clock source stay with the program, the signal handlers and the
// terminal's restore record with the front end; all they share is the MachineState.

namespace platform {

namespace {

const char* module_file(DisplayKind kind) {
    return kind == DisplayKind::Window ? "atelier-frontend-window.so"
                                       : "atelier-frontend-terminal.so";
}

const char* display_option(DisplayKind kind) {
    return kind == DisplayKind::Window ? "--display=window" : "--display=terminal";
}

std::string one_line(const char* text) {
    std::string line = text ? text : "cannot be opened";
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

}  // namespace

std::unique_ptr<Frontend> open_frontend_module(DisplayKind kind, const std::string& program_dir,
                                               const std::string& title, std::string* reason) {
    namespace fs = std::filesystem;
    const std::string refusal = std::string(display_option(kind)) + " is not available: ";
    const fs::path dir(program_dir);
    const fs::path places[] = {(dir / ATELIER_MODULE_DIR_FROM_BIN).lexically_normal(),
                               dir.lexically_normal()};
    for (const fs::path& place : places) {
        const fs::path file = place / module_file(kind);
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        // Never closed: the front end's code runs to the process's very end (its destructor,
        // the terminal given back at exit, its signal handlers).
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            *reason = refusal + one_line(dlerror());
            return nullptr;
        }
        const auto factory =
            reinterpret_cast<FrontendFactory>(dlsym(module, FRONTEND_FACTORY_NAME));
        if (!factory) {
            *reason = refusal + file.string() + " is not a front-end module";
            return nullptr;
        }
        Frontend* frontend = factory(frontend_build_key(), title.c_str());
        if (!frontend) {
            *reason = refusal + file.string() + " is from another build of the package";
            return nullptr;
        }
        return std::unique_ptr<Frontend>(frontend);
    }
    *reason = refusal + module_file(kind) + " is in neither " + places[0].string() + " nor " +
              places[1].string();
    return nullptr;
}

}  // namespace platform
