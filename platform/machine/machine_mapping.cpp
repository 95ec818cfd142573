/*
 * Keeps a shared mapping and its descriptor together as one movable owner. create and attach both
 * map through map_machine and build an owner only when their steps have worked; otherwise they
 * return an empty one, with descriptor -1 and a null state. A move leaves its source in that same
 * empty state, so each pair is released once. Unmapping concerns this process alone: other
 * programs that mapped the machine keep their mappings.
 */
#include "platform/machine/machine_mapping.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace platform {

namespace {

// Shared, so that writes reach the other programs' mappings. On failure `fd` is left open, for the
// callers to deal with.
void* map_machine(int fd, std::string* reason) {
    void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        *reason = std::string("cannot map the machine's memory: ") + std::strerror(errno);
        return nullptr;
    }
    return p;
}

}  // namespace

MachineMapping::~MachineMapping() {
    release();
}

MachineMapping::MachineMapping(MachineMapping&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, nullptr)) {}

MachineMapping& MachineMapping::operator=(MachineMapping&& other) noexcept {
    // Without this test a self-move would release the machine and end up empty.
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, nullptr);
    }
    return *this;
}

// Empties both members, so that a second call finds nothing to free.
void MachineMapping::release() {
    if (state_) munmap(state_, sizeof(MachineState));
    if (fd_ >= 0) close(fd_);
    state_ = nullptr;
    fd_ = -1;
}

MachineMapping MachineMapping::create(const MachineConfig& config, std::string* reason) {
    // Without close-on-exec: the programs that the chain starts inherit the descriptor.
    const int fd = memfd_create("pc-machine", 0);
    if (fd < 0 || ftruncate(fd, sizeof(MachineState)) != 0) {
        // Kept before close, which may change errno.
        const int error = errno;
        if (fd >= 0) close(fd);
        rlimit limit{};
        if (error == EFBIG && getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            // The memory is a file of its own, so the file-size limit holds for it too.
            constexpr rlim_t KIB = 1024;
            // Rounded up in the message, so that the advised limit is never too low: 1025 bytes
            // would give 2 KiB.
            const rlim_t needed_bytes = sizeof(MachineState);
            *reason = "the file-size limit (ulimit -f) of " + std::to_string(limit.rlim_cur) +
                      " bytes is below the " + std::to_string(needed_bytes) +
                      " bytes of the machine's memory: raise it to at least " +
                      std::to_string((needed_bytes + KIB - 1) / KIB) + " KiB";
        } else {
            *reason = std::string("cannot create the machine's memory: ") + std::strerror(error);
        }
        return {};
    }
    void* p = map_machine(fd, reason);
    if (!p) {
        close(fd);
        return {};
    }
    auto* state = static_cast<MachineState*>(p);
    clear_machine(*state, config, true);  // a new memfd reads as zeros
    return MachineMapping(fd, state);
}

// `fd` changes owner only on success; after a failure it is still open and the caller's.
MachineMapping MachineMapping::attach(int fd, std::string* reason) {
    void* p = map_machine(fd, reason);
    if (!p) return {};
    auto* state = static_cast<MachineState*>(p);
    if (state->magic != MACHINE_STATE_MAGIC || state->version != MACHINE_STATE_VERSION) {
        *reason = "the starting program's machine is of another version";
        munmap(p, sizeof(MachineState));
        return {};
    }
    return MachineMapping(fd, state);
}

}  // namespace platform
