/*
 * Plays a tone by pushing one prepared square wave into an SDL audio queue. The first ring opens
 * the device and builds the wave; later rings queue the same samples again. A device number of
 * zero means no sound, which ring reports as false and close treats as nothing to do.
 */
#include "platform/frontend/window/window_bell.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::window {

namespace {

constexpr int SAMPLE_RATE_HZ = 22050;
constexpr int TONE_FREQUENCY_HZ = 880;
constexpr int TONE_DURATION_MS = 150;
constexpr int16_t TONE_AMPLITUDE = 3000;  // well below full scale: a bell, not an alarm
constexpr Uint16 BUFFER_SAMPLES = 512;
constexpr int MS_PER_S = 1000;

std::vector<int16_t> square_wave() {
    // 22050 * 150 / 1000 gives 3307 samples. The half period is 22050 / 880 = 25, then 25 / 2 = 12
    // samples, so a full wave takes 24.
    const int samples = SAMPLE_RATE_HZ * TONE_DURATION_MS / MS_PER_S;
    const int half_period = SAMPLE_RATE_HZ / TONE_FREQUENCY_HZ / 2;
    std::vector<int16_t> wave(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        wave[static_cast<size_t>(i)] =
            (i / half_period) % 2 == 0 ? TONE_AMPLITUDE : int16_t{-TONE_AMPLITUDE};
    return wave;
}

// Standard error goes to /dev/null while it lives: ALSA, which SDL tries where no sound
// server answers, writes its failures there, and the bell is to fall back silently.
class QuietStandardError {
  public:
    QuietStandardError() {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        // The copy closes on exec, so a started program does not inherit it. If it cannot be made,
        // standard error stays as it is and the destructor does nothing.
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

bool Bell::open() {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE_HZ;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = BUFFER_SAMPLES;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        // Balances the SDL_InitSubSystem above; close does nothing while device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    tone_ = square_wave();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Bell::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Bell::ring() {
    if (!tried_) {
        // Set before the attempt, so a failure is not retried at each ring.
        tried_ = true;
        open();
    }
    if (device_ == 0) return false;
    if (SDL_GetQueuedAudioSize(device_) == 0)
        SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(int16_t)));
    return true;
}

}  // namespace platform::window
