// The BIOS bell in the window: a short square-wave tone through the first audio device that
// opens (without one, the front end flashes the window instead).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform::window {

class Bell {
  public:
    Bell() = default;
    ~Bell() { close(); }
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;

    // On the thread that runs SDL: queues one tone (unless one still plays); false when no
    // audio device opens. The device is opened at the first ring, and tried once.
    bool ring();
    void close();

  private:
    bool open();

    bool tried_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<int16_t> tone_;
};

}  // namespace platform::window
