// The window front end. A thread of the first program owns the SDL window and its surface
// (SDL wants its events read on the thread that made the window): it sleeps on
// its X connection (in SDL_WaitEventTimeout under SDL's other video drivers), brings the
// window's keys and mouse into the machine, and redraws at most once a frame, only when the
// screen changed or blinks, and only the part that changed: it scales the picture itself into
// the window's surface and sends the display those rectangles alone. While the program sleeps
// for input and nothing changes it wakes only now and then (or at the blink rate). The main
// thread wakes it through a descriptor of its own, and makes no X call.
#include "platform/frontend/window/window_frontend.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/frontend/core/paced_frontend.h"
#include "platform/frontend/window/window_bell.h"
#include "platform/frontend/window/window_frame.h"
#include "platform/frontend/window/window_keys.h"
#include "platform/frontend/window/window_layout.h"
#include "platform/frontend/window/window_overlay.h"
#include "platform/frontend/window/window_x11.h"
#include "platform/machine/clock.h"
#include "platform/machine/display_scan.h"
#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace platform {

namespace {

using window::KeyAction;
using window::KeyTranslation;
using window::Rect;
using window::Size;

constexpr int BELL_FLASH_MS = 100;
constexpr int MIN_WINDOW_WIDTH = 320, MIN_WINDOW_HEIGHT = 240;  // 4:3

// SDL's video drivers that show nothing to anyone.
constexpr const char* UNSEEN_VIDEO_DRIVERS[] = {"offscreen", "dummy"};
// SDL's video drivers whose window surfaces are their own (under X11 a shared-memory image,
// sent a rectangle at a time); elsewhere SDL may show the surface through a renderer.
constexpr const char* OWN_SURFACE_VIDEO_DRIVERS[] = {"x11"};
constexpr uint32_t SURFACE_PIXEL_FORMAT = SDL_PIXELFORMAT_RGB888;  // PixelTarget's default

enum BlinkPhase { PHASE_ON = 0, PHASE_OFF = 1, BLINK_PHASES = 2 };

constexpr int EXIT_WINDOW_CLOSED = 0;  // as a user who quits

// --- the host signals that end the chain: from the terminal that started it (Ctrl-C,
// Ctrl+\, its hang-up) or from kill. The handler only notes the signal; the thread looks at
// every wake-up.

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t ENDING_SIGNAL_COUNT = std::size(ENDING_SIGNALS);

// Process-wide, as a signal handler reaches nothing else.
struct SignalRecord {
    std::atomic<int> noted{0};
    struct sigaction previous[ENDING_SIGNAL_COUNT] = {};
    bool installed = false;
};
SignalRecord signal_record;

void note_signal(int signal_number) {
    signal_record.noted.store(signal_number);
}

void install_signal_handlers() {
    SignalRecord& r = signal_record;
    if (r.installed) return;
    r.noted.store(0);
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i)
        sigaction(ENDING_SIGNALS[i], &action, &r.previous[i]);
    r.installed = true;
}

void remove_signal_handlers() {
    SignalRecord& r = signal_record;
    if (!r.installed) return;
    for (size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i)
        sigaction(ENDING_SIGNALS[i], &r.previous[i], nullptr);
    r.installed = false;
}

// --- what is on the screen, cheaply compared

struct Snapshot {
    TextScreen text;
    window::DriverPosition mouse;  // where the graphics pointer is drawn
};

DISPLAY_SCAN Snapshot take_snapshot(const MachineState& s) {
    return {capture_text_screen(s), {s.mouse.x, s.mouse.y}};
}

bool same_image(const RgbImage& a, const RgbImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The window, destroyed by its owner.
struct SdlDestroy {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using SdlWindowOwner = std::unique_ptr<SDL_Window, SdlDestroy>;

// The surface's pixels as the scaler writes them: its own when they are 32 bits with 8 for
// each colour, else the staging buffer's, converted afterwards.
bool surface_is_target(const SDL_Surface& s) {
    const SDL_PixelFormat& f = *s.format;
    return f.BytesPerPixel == sizeof(uint32_t) && !f.palette && f.Rloss == 0 && f.Gloss == 0 &&
           f.Bloss == 0 && s.pitch % int(sizeof(uint32_t)) == 0;
}

// The part of `r` inside `bounds`.
Rect clipped(const Rect& r, const Rect& bounds) {
    const int left = std::max(r.x, bounds.x), top = std::max(r.y, bounds.y);
    const int right = std::min(r.x + r.width, bounds.x + bounds.width);
    const int bottom = std::min(r.y + r.height, bounds.y + bounds.height);
    if (left >= right || top >= bottom) return {};
    return {left, top, right - left, bottom - top};
}

class WindowFrontend final : public PacedFrontend {
  public:
    explicit WindowFrontend(std::string title) : title_(std::move(title)) {}
    ~WindowFrontend() override {
        shut_down();
        if (wake_fd_ >= 0) close(wake_fd_);
    }

    bool start(MachineState& state, std::string* error) override {
        attach(state);
        wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_fd_ < 0) {
            *error = std::string("cannot open the window: ") + std::strerror(errno);
            return false;
        }
        start_thread();
        std::unique_lock lock(open_mutex_);
        open_done_.wait(lock, [this] { return open_finished_; });
        if (!open_ok_) {
            lock.unlock();
            stop_thread();
            *error = "cannot open the window: " + open_failure_;
            return false;
        }
        install_signal_handlers();
        started_ = true;
        return true;
    }

    void program_ended(int) override { shut_down(); }
    void chain_terminated(int) override { shut_down(); }

  private:
    // The main thread, as the chain ends: the thread closes the window and stops.
    void shut_down() {
        if (!started_) return;
        started_ = false;
        stop_thread();
        remove_signal_handlers();
    }

    // Under X11 the thread sleeps on its X connection and on wake_fd_. SDL's own wake-up
    // (SDL_PushEvent into SDL_WaitEventTimeout) sends an X event to the window through a
    // second connection to the server, which may serve it after the thread's request that
    // destroys the window: the server then answers BadWindow, and Xlib ends the process.
    void wake_thread() override {
        const uint64_t one = 1;
        // Fails only with the counter full, when the thread has wake-ups waiting already.
        [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
        const std::lock_guard lock(sdl_mutex_);
        if (!sdl_running_ || x11_fd_ >= 0) return;
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }

    void thread_main() override {
        std::string failure;
        const bool opened = open_window(&failure);
        if (!opened) close_window();
        {
            const std::lock_guard lock(open_mutex_);
            open_ok_ = opened;
            open_failure_ = failure;
            open_finished_ = true;
        }
        open_done_.notify_all();
        if (!opened) return;
        draw_frame(host_monotonic_ms());
        run_frames();
        bell_.close();
        close_window();
    }

    // --- the window

    bool open_window(std::string* failure) {
        // The host signals are the front end's; SDL would turn them into SDL_QUIT.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        {
            const std::lock_guard lock(sdl_mutex_);
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                *failure = SDL_GetError();
                return false;
            }
            sdl_running_ = true;
        }
        if (!shows_on_a_display(failure)) return false;
        use_own_surface();
        const RgbImage first = render_screen(state());
        SDL_Rect usable{};
        Size desktop;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) desktop = {usable.w, usable.h};
        const Size size =
            window::initial_window_size(window::shown_size({first.width, first.height}), desktop);
        window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window_) {
            *failure = SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_.get(), MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
        if (!SDL_GetWindowSurface(window_.get())) {
            *failure = SDL_GetError();
            return false;
        }
        {
            const std::lock_guard lock(sdl_mutex_);
            x11_fd_ = window::x11_connection_fd(window_.get());
        }
        SDL_StartTextInput();
        return true;
    }

    // Where no display answers, SDL settles for a driver that draws nowhere: the chain would
    // run unseen and get no input. Only SDL_VIDEODRIVER may ask for one on purpose.
    static bool shows_on_a_display(std::string* failure) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (std::getenv("SDL_VIDEODRIVER") || !driver) return true;
        for (const char* unseen : UNSEEN_VIDEO_DRIVERS) {
            if (std::strcmp(driver, unseen) == 0) {
                *failure = std::string("no display answers (SDL found only its ") + driver +
                           " driver; check DISPLAY or WAYLAND_DISPLAY)";
                return false;
            }
        }
        return true;
    }

    // A renderer behind the window's surface would draw the whole window for every rectangle
    // (and Mesa's software GL runs a thread for each core); SDL_FRAMEBUFFER_ACCELERATION in
    // the environment still decides.
    static void use_own_surface() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver) return;
        for (const char* own : OWN_SURFACE_VIDEO_DRIVERS) {
            if (std::strcmp(driver, own) == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }

    void close_window() {
        // The surface is the window's; the window before SDL ends.
        surface_ = nullptr;
        window_.reset();
        // Also after a failed SDL_Init: the hints set before it are freed.
        const std::lock_guard lock(sdl_mutex_);
        x11_fd_ = -1;
        SDL_Quit();
        sdl_running_ = false;
    }

    bool take_events(int timeout_ms) override {
        SDL_Event event;
        bool input = false;
        if (wait_event(&event, timeout_ms)) {
            input = handle(event);
            while (!stopping() && SDL_PollEvent(&event))
                input = handle(event) || input;
        }
        if (stopping()) return false;
        take_signals();
        return input;
    }

    void between_frames() override {
        if (present_wanted_) present_all();
    }

    // The next event, or false when `timeout_ms` pass first or another thread wakes this one.
    bool wait_event(SDL_Event* event, int timeout_ms) {
        if (x11_fd_ < 0) return SDL_WaitEventTimeout(event, timeout_ms) == 1;
        // Pumping reads all that the X connection holds: after it, the connection's file
        // descriptor tells when more comes.
        SDL_PumpEvents();
        if (SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
        pollfd sources[] = {{x11_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        if (poll(sources, std::size(sources), timeout_ms) <= 0) return false;
        if (sources[1].revents & POLLIN) {
            uint64_t wakes = 0;  // all of them at once; the loop looks at what they are for
            [[maybe_unused]] const ssize_t taken = read(wake_fd_, &wakes, sizeof wakes);
        }
        SDL_PumpEvents();
        return SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    }

    // The bell's flash ends, or the window wants its picture again.
    int64_t own_deadline_ms(int64_t now) const override {
        if (present_wanted_) return now;
        const int64_t next_frame = last_draw_ms() + FRAME_MS;
        return flash_until_ > last_draw_ms() ? std::max(flash_until_, next_frame) : NO_DEADLINE;
    }

    // --- events

    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                close_requested();
                return false;
            case SDL_WINDOWEVENT:
                window_event(e.window);
                return false;
            case SDL_KEYDOWN:
                return key_down(e.key.keysym);
            case SDL_TEXTINPUT:
                return text_input(e.text.text);
            case SDL_MOUSEMOTION:
                buttons_ = window::driver_buttons(e.motion.state);
                return mouse_report(e.motion.x, e.motion.y);
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const uint16_t bit = window::driver_buttons(SDL_BUTTON(e.button.button));
                buttons_ = static_cast<uint16_t>(e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit
                                                                               : buttons_ & ~bit);
                return mouse_report(e.button.x, e.button.y);
            }
            default:
                return false;
        }
    }

    void window_event(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_CLOSE:
                close_requested();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // A button held as the window loses the pointer is let go.
                suppress_text_ = false;
                if (buttons_ != 0) {
                    buttons_ = 0;
                    if (reported_) deliver_mouse(last_position_);
                }
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
                present_wanted_ = true;
                break;
            default:
                break;
        }
    }

    void close_requested() {
        if (window_) SDL_HideWindow(window_.get());
        end_chain(EXIT_WINDOW_CLOSED);
    }

    // Full screen at the desktop's own resolution, with no change of the display's mode.
    void toggle_fullscreen() {
        const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        present_wanted_ = true;
    }

    bool key_down(const SDL_Keysym& keysym) {
        const KeyTranslation t = window::translate_key(keysym.sym, keysym.mod);
        suppress_text_ = t.text_follows;
        if (ending()) return false;
        switch (t.action) {
            case KeyAction::Key:
                return deliver(MachineInput::key(t.key_code));
            case KeyAction::Break:
                return deliver(MachineInput::ctrl_break());
            case KeyAction::EndChain:
                end_chain(EXIT_EMERGENCY);
                return false;
            case KeyAction::ToggleFullscreen:
                toggle_fullscreen();
                return false;
            default:
                return false;
        }
    }

    bool text_input(const char* utf8) {
        if (suppress_text_) {
            suppress_text_ = false;
            return false;
        }
        if (ending()) return false;
        bool any = false;
        for (const uint16_t code : window::text_key_codes(utf8))
            any = deliver(MachineInput::key(code)) || any;
        return any;
    }

    bool mouse_report(int window_x, int window_y) {
        if (!surface_ || ending()) return false;
        window::PointerMapping m;
        SDL_GetWindowSize(window_.get(), &m.window.width, &m.window.height);
        m.output = output_;
        m.picture = scaler_.picture();
        m.image = scaler_.image();
        m.text = image_text_;
        m.columns = image_columns_;
        const window::DriverPosition p = window::driver_position(m, window_x, window_y);
        if (reported_ && p == last_position_ && buttons_ == last_buttons_) return false;
        return deliver_mouse(p);
    }

    bool deliver_mouse(window::DriverPosition p) {
        if (!deliver(MachineInput::mouse(buttons_, p.x, p.y))) return false;
        reported_ = true;
        last_position_ = p;
        last_buttons_ = buttons_;
        return true;
    }

    // --- drawing

    void draw_screen(int64_t now) override {
        const Snapshot snap = take_snapshot(state());
        // The graphics pointer is drawn here, over the picture.
        const bool pointer_moved = !snap.text.text && snap.mouse != last_mouse_;
        last_mouse_ = snap.mouse;
        const bool changed = screen_changed(snap.text, now) || pointer_moved;
        if (changed) keep_active(now);
        ring_bell(snap.text.beeps, now);
        bool picture_changed = changed;
        // A graphics mode's memory is not in the snapshot: its picture is compared while
        // it may change.
        const bool graphics_may_change = !snap.text.text && active(now);
        if (changed || graphics_may_change) {
            RgbImage image = render_screen(state());
            picture_changed = changed || !same_image(image, base_);
            if (picture_changed) base_ = std::move(image);
        }
        const bool flash = now < flash_until_;
        const bool compose_again = picture_changed || flash != shown_flash_ || !composed_;
        if (compose_again && !compose(snap, flash)) return;
        set_blinking(!blink_rects_.empty());
        const int phase = blink_rects_.empty() || blink_on(now) ? PHASE_ON : PHASE_OFF;
        if (compose_again) {
            // What the window shows against the new frame.
            const std::vector<Rect> changes =
                window::changed_rects(frames_[shown_phase_], composed_frames_[phase]);
            std::swap(frames_, composed_frames_);
            shown_phase_ = phase;
            present_rects(changes);
        } else if (phase != shown_phase_) {
            shown_phase_ = phase;
            present_rects(blink_rects_);
        } else if (present_wanted_) {
            present_all();
        }
    }

    // The frame of each blink phase into composed_frames_, and where they differ.
    bool compose(const Snapshot& snap, bool flash) {
        if (base_.width <= 0 || base_.height <= 0) return false;
        RgbImage& on = composed_frames_[PHASE_ON];
        RgbImage& off = composed_frames_[PHASE_OFF];
        on = base_;
        blink_rects_.clear();
        const bool pointer_shown = snap.text.pointer_state == 0;
        if (snap.text.text) {
            window::draw_text_overlays(on, snap.text, true);
            if (window::screen_blinks(snap.text)) {
                off = base_;
                window::draw_text_overlays(off, snap.text, false);
                // A phase that changes no pixel (a blinking blank) is no blink.
                blink_rects_ = window::changed_rects(on, off);
            }
        } else if (pointer_shown) {
            int x = 0, y = 0;
            window::image_point({on.width, on.height}, snap.mouse, &x, &y);
            window::draw_graphics_pointer(on, x, y);
        }
        if (blink_rects_.empty()) off = on;
        if (flash) {
            window::invert_colours(on);
            window::invert_colours(off);
        }
        composed_ = true;
        shown_flash_ = flash;
        image_text_ = snap.text.text;
        image_columns_ = snap.text.columns;
        show_system_pointer(!pointer_shown);
        return true;
    }

    // The shown frame's parts `image_rects` (in its pixels) drawn into the window and sent to
    // the display; all of it when the window's surface is new or the window wants it.
    void present_rects(const std::vector<Rect>& image_rects) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        const RgbImage& frame = frames_[shown_phase_];
        if (!surface || present_wanted_ || surface != surface_ || surface->w != output_.width ||
            surface->h != output_.height || frame.width != scaler_.image().width ||
            frame.height != scaler_.image().height) {
            present_all();
            return;
        }
        if (image_rects.empty()) return;
        std::vector<SDL_Rect> sent;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        for (const Rect& part : image_rects) {
            const Rect area = clipped(window::output_rect(scaler_.picture(), scaler_.image(), part),
                                      scaler_.picture());
            if (area.width <= 0) continue;
            draw_area(*surface, frame, area);
            sent.push_back({area.x, area.y, area.width, area.height});
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (!sent.empty())
            SDL_UpdateWindowSurfaceRects(window_.get(), sent.data(), static_cast<int>(sent.size()));
    }

    // The whole window: the picture at its place on black.
    void present_all() {
        present_wanted_ = false;
        const RgbImage& frame = frames_[shown_phase_];
        SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        if (!surface || frame.width <= 0 || frame.height <= 0) return;
        surface_ = surface;
        output_ = {surface->w, surface->h};
        const Size image{frame.width, frame.height};
        scaler_.set_layout(window::picture_rect(output_, window::shown_size(image)), image);
        if (!surface_is_target(*surface))
            staging_.assign(size_t(surface->w) * surface->h, 0);
        else
            staging_.clear();
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const Rect area = clipped(scaler_.picture(), {0, 0, surface->w, surface->h});
        if (area.width > 0) draw_area(*surface, frame, area);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_.get());
    }

    // The frame scaled into `area` of the surface (the surface locked).
    void draw_area(SDL_Surface& surface, const RgbImage& frame, const Rect& area) {
        window::PixelTarget target;
        target.size = {surface.w, surface.h};
        if (staging_.empty()) {
            const SDL_PixelFormat& f = *surface.format;
            target.pixels = static_cast<uint32_t*>(surface.pixels);
            target.pitch_pixels = surface.pitch / int(sizeof(uint32_t));
            target.red_shift = f.Rshift;
            target.green_shift = f.Gshift;
            target.blue_shift = f.Bshift;
            target.fixed_bits = f.Amask;
            scaler_.draw(frame, area, target);
            return;
        }
        target.pixels = staging_.data();
        target.pitch_pixels = surface.w;
        scaler_.draw(frame, area, target);
        const int bytes = surface.format->BytesPerPixel;
        SDL_ConvertPixels(area.width, area.height, SURFACE_PIXEL_FORMAT,
                          &staging_[size_t(area.y) * surface.w + area.x],
                          surface.w * int(sizeof(uint32_t)), surface.format->format,
                          static_cast<uint8_t*>(surface.pixels) + size_t(area.y) * surface.pitch +
                              size_t(area.x) * bytes,
                          surface.pitch);
    }

    // The host's pointer gives way to the driver's while the driver shows one.
    void show_system_pointer(bool shown) {
        if (shown == system_pointer_shown_) return;
        system_pointer_shown_ = shown;
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }

    void ring_bell(uint32_t beeps, int64_t now) {
        if (!bell_rang(beeps)) return;
        if (!bell_.ring()) flash_until_ = now + BELL_FLASH_MS;
    }

    // --- the end of the chain

    void take_signals() {
        const int signal_number = signal_record.noted.exchange(0);
        if (signal_number == 0) return;
        // A second signal while the chain ends does not wait for it.
        if (ending()) end_now();
        end_chain(EXIT_BY_SIGNAL_BASE + signal_number);
    }

    const std::string title_;
    bool started_ = false;

    std::mutex open_mutex_;
    std::condition_variable open_done_;
    bool open_finished_ = false;
    bool open_ok_ = false;
    std::string open_failure_;

    // Written by the main thread to wake the front end's thread, read by that thread.
    int wake_fd_ = -1;
    // SDL runs from SDL_Init to SDL_Quit: the main thread wakes the front end's thread
    // through SDL only within that time, and only when SDL does not show the window through
    // X11 (x11_fd_, the X connection's descriptor, is -1). Both under sdl_mutex_.
    std::mutex sdl_mutex_;
    bool sdl_running_ = false;
    int x11_fd_ = -1;

    // The front end's thread alone uses these.
    SdlWindowOwner window_;
    window::Bell bell_;
    SDL_Surface* surface_ = nullptr;  // the window's, as last drawn whole; SDL owns it
    Size output_;                     // its size
    window::PictureScaler scaler_;    // the picture's place in it
    std::vector<uint32_t> staging_;   // for a surface of another pixel format
    bool image_text_ = true;
    int image_columns_ = SCREEN_COLUMNS;
    RgbImage base_;  // the rendered screen, before the overlays
    // The frames of the two blink phases (the same when nothing blinks), with the bell's flash;
    // frames_[shown_phase_] is in the window. composed_frames_ holds the last ones before.
    RgbImage frames_[BLINK_PHASES], composed_frames_[BLINK_PHASES];
    std::vector<Rect> blink_rects_;  // where the phases differ
    int shown_phase_ = PHASE_ON;
    bool composed_ = false;
    bool shown_flash_ = false;
    window::DriverPosition last_mouse_;
    bool present_wanted_ = false;
    bool system_pointer_shown_ = true;
    bool suppress_text_ = false;
    uint16_t buttons_ = 0;
    bool reported_ = false;
    window::DriverPosition last_position_;
    uint16_t last_buttons_ = 0;
    int64_t flash_until_ = 0;
};

}  // namespace

std::unique_ptr<Frontend> make_window_frontend(std::string title) {
    return std::make_unique<WindowFrontend>(std::move(title));
}

}  // namespace platform
