/*
 * Places the PC's picture in the window and carries positions between window, output, image and
 * the mouse driver's virtual screen. shown_size corrects an image for the display's aspect, and
 * picture_rect, fit_rect and initial_window_size work from such a size. sampled_pixel goes from
 * output to image and first_output_pixel goes back; the two must keep the same rounding, or
 * output_rect would miss pixels that show the part. The functions keep no state.
 */
#include "platform/frontend/window/window_layout.h"

#include <SDL.h>

#include <algorithm>

#include "platform/video/picture_renderer.h"

namespace platform::window {

namespace {

constexpr int UNKNOWN_DESKTOP_SCALE = 2;
constexpr int DRIVER_WIDTH = 640, DRIVER_HEIGHT = 200;  // the virtual screen
// 25 rows of 8 fill the 200 lines exactly, so the last text row starts at 192.
constexpr int DRIVER_ROW_HEIGHT = 8;
constexpr int TEXT_ROWS = 25;
constexpr uint16_t LEFT_BUTTON = 1, RIGHT_BUTTON = 2, MIDDLE_BUTTON = 4;

int clamp_to(int value, int limit) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // limit of 0 gives 0.
    return std::clamp(value, 0, std::max(limit - 1, 0));
}

int rounded_ratio(int64_t numerator, int64_t denominator) {
    return static_cast<int>((numerator + denominator / 2) / denominator);
}

Rect centred(Size output, Size picture) {
    return {(output.width - picture.width) / 2, (output.height - picture.height) / 2, picture.width,
            picture.height};
}

// How many times the shown size fits the output whole, 0 when not once.
int whole_scale(Size output, Size shown) {
    return std::min(output.width / shown.width, output.height / shown.height);
}

// The first output pixel of a picture `shown_pixels` long whose centre lies on image pixel
// `pixel` or after it: (2d + 1) x image >= 2 x pixel x shown.
int first_output_pixel(int pixel, int image_pixels, int shown_pixels) {
    // With 320 image pixels shown on 640, pixel 1 gives (1280 - 320) / 640, rounded up to 2, the
    // first output pixel for which sampled_pixel answers 1. A pixel equal to image_pixels gives
    // shown_pixels, the end of the picture.
    const int64_t numerator = 2 * int64_t{pixel} * shown_pixels - image_pixels;
    if (numerator <= 0) return 0;
    const int64_t denominator = 2 * int64_t{image_pixels};
    return static_cast<int>(
        std::min<int64_t>((numerator + denominator - 1) / denominator, shown_pixels));
}

}  // namespace

// Samples at the centre of the output pixel. Offsets outside the picture are allowed and give the
// nearest edge pixel, so a pointer in the border still has a position.
int sampled_pixel(int64_t offset, int image_pixels, int shown_pixels) {
    const int64_t pixel = (2 * offset + 1) * image_pixels / (2 * int64_t{shown_pixels});
    return static_cast<int>(std::clamp<int64_t>(pixel, 0, image_pixels - 1));
}

// Both edges are mapped, not the width, so neighbouring parts meet without gap or overlap. In a
// shrunken picture a part can come out empty: of 640 pixels shown on 320, pixel 0 is never sampled
// and gets width 0.
Rect output_rect(const Rect& picture, Size image, const Rect& part) {
    if (picture.width <= 0 || picture.height <= 0 || image.width <= 0 || image.height <= 0)
        return {};
    const int left = std::clamp(part.x, 0, image.width);
    const int right = std::clamp(part.x + part.width, left, image.width);
    const int top = std::clamp(part.y, 0, image.height);
    const int bottom = std::clamp(part.y + part.height, top, image.height);
    const int x0 = first_output_pixel(left, image.width, picture.width);
    const int x1 = first_output_pixel(right, image.width, picture.width);
    const int y0 = first_output_pixel(top, image.height, picture.height);
    const int y1 = first_output_pixel(bottom, image.height, picture.height);
    return {picture.x + x0, picture.y + y0, x1 - x0, y1 - y0};
}

// One side is kept and the other stretched, so neither becomes smaller than the image's own.
Size shown_size(Size image) {
    if (image.width <= 0 || image.height <= 0) return {};
    const int64_t across = int64_t{image.width} * DISPLAY_ASPECT_HEIGHT;
    const int64_t down = int64_t{image.height} * DISPLAY_ASPECT_WIDTH;
    if (across >= down) return {image.width, rounded_ratio(across, DISPLAY_ASPECT_WIDTH)};
    return {rounded_ratio(int64_t{image.height} * DISPLAY_ASPECT_WIDTH, DISPLAY_ASPECT_HEIGHT),
            image.height};
}

// The tight side fills the output and the other is rounded down, so it cannot stick out: 640x480
// in 1000x600 becomes 800x600 at x = 100.
Rect fit_rect(Size output, Size shown) {
    if (output.width <= 0 || output.height <= 0 || shown.width <= 0 || shown.height <= 0) return {};
    Size fitted;
    // Compared across, so that no rounding decides which side is the tight one.
    if (int64_t{output.width} * shown.height <= int64_t{output.height} * shown.width) {
        fitted = {output.width,
                  static_cast<int>(int64_t{output.width} * shown.height / shown.width)};
    } else {
        fitted = {static_cast<int>(int64_t{output.height} * shown.width / shown.height),
                  output.height};
    }
    return centred(output, fitted);
}

// Prefers a whole multiple, even if that leaves a wider border: 640x480 in 1920x1080 is shown
// twice its size at (320, 60). An output too small for one copy gets a shrunken picture.
Rect picture_rect(Size output, Size shown) {
    if (output.width <= 0 || output.height <= 0 || shown.width <= 0 || shown.height <= 0) return {};
    const int scale = whole_scale(output, shown);
    if (scale < 1) return fit_rect(output, shown);
    return centred(output, {shown.width * scale, shown.height * scale});
}

Size initial_window_size(Size shown, Size desktop) {
    if (shown.width <= 0 || shown.height <= 0) return {};
    if (desktop.width <= 0 || desktop.height <= 0)
        return {shown.width * UNKNOWN_DESKTOP_SCALE, shown.height * UNKNOWN_DESKTOP_SCALE};
    const int scale = whole_scale(desktop, shown);
    if (scale >= 1) return {shown.width * scale, shown.height * scale};
    const Rect fitted = fit_rect(desktop, shown);
    return {fitted.width, fitted.height};
}

DriverPosition driver_position(const PointerMapping& m, int window_x, int window_y) {
    if (m.window.width <= 0 || m.window.height <= 0 || m.picture.width <= 0 ||
        m.picture.height <= 0 || m.image.width <= 0 || m.image.height <= 0)
        return {};
    // Mouse positions come in window units, which on a high-density display are larger than output
    // pixels, hence this step before the picture's corner is subtracted.
    const int64_t output_x = int64_t{window_x} * m.output.width / m.window.width;
    const int64_t output_y = int64_t{window_y} * m.output.height / m.window.height;
    const int image_x = sampled_pixel(output_x - m.picture.x, m.image.width, m.picture.width);
    const int image_y = sampled_pixel(output_y - m.picture.y, m.image.height, m.picture.height);
    if (m.text) {
        const int columns = std::max(m.columns, 1);
        const int column = image_x * columns / m.image.width;
        const int row = image_y * TEXT_ROWS / m.image.height;
        // Text positions snap to the cell's corner: with 80 columns on a 720-pixel image, pixel
        // 100 is in column 11 and gives 88.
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
    // SDL's mask has middle as 2 and right as 4, the reverse of the driver's, so the bits are
    // moved one by one.
    if (sdl_button_state & SDL_BUTTON_LMASK) buttons |= LEFT_BUTTON;
    if (sdl_button_state & SDL_BUTTON_RMASK) buttons |= RIGHT_BUTTON;
    if (sdl_button_state & SDL_BUTTON_MMASK) buttons |= MIDDLE_BUTTON;
    return buttons;
}

}  // namespace platform::window
