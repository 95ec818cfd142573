/*
 * Builds the machine's state in a memfd mapped as shared memory, so that programs started later
 * can map the same bytes. A new mapping is filled by reset_machine, which can also restart a
 * machine in place; joining an existing one only checks its magic and version and writes nothing
 * to it. Both ways record the descriptor in one variable of the process, from which
 * machine_descriptor answers.
 */
#include "platform/machine/machine.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/bios/bios.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine/clock.h"

namespace platform {

namespace {

// Stays -1 until a create or an attach succeeds.
int mapping_fd = -1;

// The mutex lies in memory that several processes map, so it must be process-shared. Robust means
// that when a holder dies, the next locker gets EOWNERDEAD instead of waiting for ever.
void init_chain_lock(ChainState& chain) {
    pthread_mutexattr_t mutex_attr;
    pthread_mutexattr_init(&mutex_attr);
    pthread_mutexattr_setpshared(&mutex_attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&mutex_attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&chain.mutex, &mutex_attr);
    pthread_mutexattr_destroy(&mutex_attr);
}

}  // namespace

MachineState* create_machine(const MachineConfig& config, std::string* reason) {
    const int fd = memfd_create("pc-machine", 0);
    if (fd < 0 || ftruncate(fd, sizeof(MachineState)) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        if (fd >= 0) close(fd);
        rlimit limit{};
        if (error == EFBIG && getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            // The memory is a file of its own, so the file-size limit holds for it too.
            constexpr rlim_t KIB = 1024;
            const rlim_t needed_bytes = sizeof(MachineState);
            *reason = "the file-size limit (ulimit -f) of " + std::to_string(limit.rlim_cur) +
                      " bytes is below the " + std::to_string(needed_bytes) +
                      " bytes of the machine's memory: raise it to at least " +
                      std::to_string((needed_bytes + KIB - 1) / KIB) + " KiB";
        } else {
            *reason = std::string("cannot create the machine's memory: ") + std::strerror(error);
        }
        return nullptr;
    }
    void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        *reason = std::string("cannot map the machine's memory: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    mapping_fd = fd;
    auto* state = static_cast<MachineState*>(p);
    reset_machine(*state, config);
    return state;
}

// `config` must not refer to `state.config`: the construction in place overwrites that before it
// is copied. The lock is set up after the construction, which overwrites the mutex too.
void reset_machine(MachineState& state, const MachineConfig& config) {
    new (&state) MachineState();
    state.config = config;
    state.clock.host_start_ns = machine_clock_ns();
    state.clock.dos_start_seconds = config.clock_start_seconds;
    state.mouse.installed = config.mouse_installed;
    init_chain_lock(state.chain);
    bios_power_on(state);
    arena_init(state, config.memory_top_segment);
}

MachineState* attach_machine(int fd, std::string* reason) {
    void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        *reason = std::string("cannot map the machine's memory: ") + std::strerror(errno);
        return nullptr;
    }
    auto* state = static_cast<MachineState*>(p);
    // On a mismatch the layout may differ, so no other field is read; `fd` stays open for the
    // caller.
    if (state->magic != MACHINE_STATE_MAGIC || state->version != MACHINE_STATE_VERSION) {
        *reason = "the starting program's machine is of another version";
        munmap(p, sizeof(MachineState));
        return nullptr;
    }
    mapping_fd = fd;
    return state;
}

int machine_descriptor() {
    return mapping_fd;
}

}  // namespace platform
