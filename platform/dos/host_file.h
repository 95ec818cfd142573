// A host file that DOS holds open: the descriptor is closed when its holder goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

class HostFile {
  public:
    HostFile() = default;
    explicit HostFile(int fd) : fd_(fd) {}
    ~HostFile() { close(); }
    HostFile(HostFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    HostFile& operator=(HostFile&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

}  // namespace platform
