/*
 * Makes the running program's DosProcess on demand; the static cast relies on the services' slot
 * holding no other type.
 */
#include "platform/dos/dos_process.h"

#include <memory>

#include "platform/machine/pc.h"

namespace platform {

DosProcess& dos_process(Pc& pc) {
    std::unique_ptr<ProcessLocalState>& state = pc.services().dos;
    if (!state) state = std::make_unique<DosProcess>();
    return static_cast<DosProcess&>(*state);
}

}  // namespace platform
