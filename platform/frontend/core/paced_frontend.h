// The core of the front ends that a person watches (terminal, window): one loop that sleeps
// until input, a frame, a blink or the end of the chain is due; brings the input into the
// machine and waits for the program's answer; draws at most once a frame; counts the bells;
// and ends the chain, with a grace for programs that do not come to a wait for input. The
// front end adds only its own sleep, input and drawing.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/frontend/core/frame_pacing.h"
#include "platform/frontend/core/frontend_core.h"
#include "platform/video/text_screen.h"

namespace platform {

class PacedFrontend : public FrontendCore {
  protected:
    static constexpr int EXIT_EMERGENCY = 130;  // the emergency key
    static constexpr int EXIT_BY_SIGNAL_BASE = 128;

    void attach(MachineState& state) override;

    // The loop of the front end's thread, until stop_thread.
    void run_frames();
    // Draws a frame now.
    void draw_frame(int64_t now_ms);

    // --- what the front end does

    // Sleeps on the front end's own sources for at most `timeout_ms` (less when woken) and
    // takes what came; true when input went into the machine.
    virtual bool take_events(int timeout_ms) = 0;
    virtual void draw_screen(int64_t now_ms) = 0;
    // A frame is drawn before its time (the terminal after a full redraw was asked for).
    virtual bool frame_wanted() const { return false; }
    // Called when no frame is due.
    virtual void between_frames() {}
    // The front end's own next wake-up.
    virtual int64_t own_deadline_ms(int64_t) const { return NO_DEADLINE; }
    // The process ends at once, the chain or not: what must be given back first (the
    // signal that asked for the end, if any; it may end the process itself).
    virtual void before_exit_now(int /*signal_number*/) {}

    // --- what its drawing asks

    // Whether the screen shows anything other than at the last frame; a change keeps frames
    // going for a moment.
    bool screen_changed(const TextScreen& screen, int64_t now_ms);
    void keep_active(int64_t now_ms) { active_until_ = now_ms + ACTIVE_LINGER_MS; }
    // The program runs, or input or a change came a moment ago: the screen may change.
    bool active(int64_t now_ms);
    // Whether the BIOS rang its bell since the last look.
    bool bell_rang(uint32_t beeps);
    void set_blinking(bool blinking) { blinking_ = blinking; }
    int64_t last_draw_ms() const { return last_draw_; }

    // --- the end of the chain

    // Every program of the chain ends at its next wait for input. Takes no lock, so that the
    // emergency key and the signals never wait for a stuck program.
    void end_chain(int status, int signal_number = 0);
    bool ending() const { return ending_; }
    bool end_overdue(int64_t now_ms) const { return ending_ && now_ms >= end_deadline_; }
    // A program that does not come to a wait for input does not hold the process.
    [[noreturn]] void end_now();

  private:
    int next_timeout(int64_t now_ms);
    bool program_running();
    void wait_until_program_settles();

    // The front end's thread alone uses these.
    std::optional<TextScreen> last_screen_;
    uint32_t beeps_ = 0;
    bool blinking_ = false;
    int64_t last_draw_ = 0, active_until_ = 0;
    bool ending_ = false;
    int ending_status_ = 0, ending_signal_ = 0;
    int64_t end_deadline_ = 0;
};

}  // namespace platform
