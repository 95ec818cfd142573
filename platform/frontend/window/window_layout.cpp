/*
 * Converts sizes and points between the window, the renderer's output, the image and the mouse
 * driver's 640 x 200 virtual screen, in integer arithmetic and with no state kept. An image size
 * passes through shown_size, and the result sizes the window or goes to fit_rect for the rectangle
 * to draw in. Mouse points run back through such a rectangle in driver_position, and image_point
 * takes a driver position to image pixels.
 */
#include "platform/frontend/window/window_layout.h"

#include <SDL.h>

#include <algorithm>

namespace platform::window {

namespace {

constexpr int INITIAL_SCALE = 2;
constexpr int DRIVER_WIDTH = 640, DRIVER_HEIGHT = 200;  // the virtual screen
constexpr int DRIVER_ROW_HEIGHT = 8;
constexpr int TEXT_ROWS = 25;
constexpr uint16_t LEFT_BUTTON = 1, RIGHT_BUTTON = 2, MIDDLE_BUTTON = 4;

// The upper bound stays at 0 or above, since std::clamp needs its bounds in order; a limit of 0
// gives 0.
int clamp_to(int value, int limit) {
    return std::clamp(value, 0, std::max(limit - 1, 0));
}

}  // namespace

// 640 x 200 becomes 640 x 400 and 720 x 348 becomes 720 x 696, while 640 x 350 stays, as 640 is
// less than 700.
Size shown_size(Size image) {
    if (image.width >= 2 * image.height) return {image.width, image.height * 2};
    return image;
}

Rect fit_rect(Size output, Size shown) {
    if (output.width <= 0 || output.height <= 0 || shown.width <= 0 || shown.height <= 0) return {};
    Rect r;
    // Compared across, so that no rounding decides which side is the tight one.
    if (int64_t{output.width} * shown.height <= int64_t{output.height} * shown.width) {
        r.width = output.width;
        r.height = static_cast<int>(int64_t{output.width} * shown.height / shown.width);
    } else {
        // For output 1920 x 1080 and shown 640 x 400 the height is the tight side: the width is
        // 1080 * 640 / 400 = 1728, which leaves 96 pixels at each side.
        r.height = output.height;
        r.width = static_cast<int>(int64_t{output.height} * shown.width / shown.height);
    }
    r.x = (output.width - r.width) / 2;
    r.y = (output.height - r.height) / 2;
    return r;
}

Size initial_window_size(Size shown, Size desktop) {
    const Size doubled{shown.width * INITIAL_SCALE, shown.height * INITIAL_SCALE};
    const bool known = desktop.width > 0 && desktop.height > 0;
    if (known && (doubled.width > desktop.width || doubled.height > desktop.height)) return shown;
    return doubled;
}

DriverPosition driver_position(const PointerMapping& m, int window_x, int window_y) {
    if (m.window.width <= 0 || m.window.height <= 0 || m.picture.width <= 0 ||
        m.picture.height <= 0 || m.image.width <= 0 || m.image.height <= 0)
        return {};
    const int64_t output_x = int64_t{window_x} * m.output.width / m.window.width;
    const int64_t output_y = int64_t{window_y} * m.output.height / m.window.height;
    const int image_x =
        clamp_to(static_cast<int>((output_x - m.picture.x) * m.image.width / m.picture.width),
                 m.image.width);
    const int image_y =
        clamp_to(static_cast<int>((output_y - m.picture.y) * m.image.height / m.picture.height),
                 m.image.height);
    if (m.text) {
        const int columns = std::max(m.columns, 1);
        // The division drops the place within the cell: in 40 columns, image x 100 of 640 is
        // column 6, reported as 6 * 16 = 96.
        const int column = image_x * columns / m.image.width;
        const int row = image_y * TEXT_ROWS / m.image.height;
        return {static_cast<uint16_t>(column * (DRIVER_WIDTH / columns)),
                static_cast<uint16_t>(row * DRIVER_ROW_HEIGHT)};
    }
    return {static_cast<uint16_t>(image_x * DRIVER_WIDTH / m.image.width),
            static_cast<uint16_t>(image_y * DRIVER_HEIGHT / m.image.height)};
}

void image_point(Size image, DriverPosition position, int* x, int* y) {
    *x = clamp_to(position.x * image.width / DRIVER_WIDTH, image.width);
    *y = clamp_to(position.y * image.height / DRIVER_HEIGHT, image.height);
}

uint16_t driver_buttons(uint32_t sdl_button_state) {
    uint16_t buttons = 0;
    if (sdl_button_state & SDL_BUTTON_LMASK) buttons |= LEFT_BUTTON;
    if (sdl_button_state & SDL_BUTTON_RMASK) buttons |= RIGHT_BUTTON;
    if (sdl_button_state & SDL_BUTTON_MMASK) buttons |= MIDDLE_BUTTON;
    return buttons;
}

}  // namespace platform::window
