/*
 * Finds where two RGB images differ, row by row, and scales parts of an image into 32-bit output
 * pixels. Rectangles from changed_rects are in image pixels, while draw takes its area in output
 * pixels, so the caller converts between them. set_layout has to run before draw: it fills the
 * tables that give the image column and row for each output column and row, and draw only looks
 * them up.
 */
#include "platform/frontend/window/window_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform::window {

namespace {

constexpr int BYTES_PER_PIXEL = 3;  // of an RgbImage

// The size check lets the code below index pixels without further bounds tests.
bool has_pixels(const RgbImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == size_t(image.width) * image.height * BYTES_PER_PIXEL;
}

}  // namespace

std::vector<Rect> changed_rects(const RgbImage& before, const RgbImage& after) {
    if (!has_pixels(after)) return {};
    if (!has_pixels(before) || before.width != after.width || before.height != after.height)
        return {{0, 0, after.width, after.height}};
    const size_t row_bytes = size_t(after.width) * BYTES_PER_PIXEL;
    std::vector<Rect> rects;
    bool open = false;
    for (int y = 0; y < after.height; ++y) {
        const uint8_t* a = &before.pixels[y * row_bytes];
        const uint8_t* b = &after.pixels[y * row_bytes];
        if (std::memcmp(a, b, row_bytes) == 0) {
            // An equal row ends the run, so the next differing row starts a new rectangle.
            open = false;
            continue;
        }
        // memcmp found a difference, so both scans stop inside the row without a bounds check.
        // They count bytes: differences from byte 7 to byte 10 give left 2 and right 4, the right
        // edge being exclusive.
        size_t first = 0, last = row_bytes - 1;
        while (a[first] == b[first])
            ++first;
        while (a[last] == b[last])
            --last;
        const int left = static_cast<int>(first / BYTES_PER_PIXEL);
        const int right = static_cast<int>(last / BYTES_PER_PIXEL) + 1;
        if (!open) {
            rects.push_back({left, y, right - left, 1});
            open = true;
            continue;
        }
        Rect& r = rects.back();
        // Taken before r.x moves, as the old right edge depends on the old r.x.
        const int r_right = std::max(r.x + r.width, right);
        r.x = std::min(r.x, left);
        r.width = r_right - r.x;
        ++r.height;
    }
    return rects;
}

void PictureScaler::set_layout(const Rect& picture, Size image) {
    if (picture == picture_ && image.width == image_.width && image.height == image_.height) return;
    picture_ = picture;
    image_ = image;
    // A negative size gives empty tables, and the loops below do not run.
    source_x_.resize(std::max(picture.width, 0));
    source_y_.resize(std::max(picture.height, 0));
    for (int x = 0; x < picture.width; ++x)
        source_x_[x] = sampled_pixel(x, image.width, picture.width);
    for (int y = 0; y < picture.height; ++y)
        source_y_[y] = sampled_pixel(y, image.height, picture.height);
}

void PictureScaler::draw(const RgbImage& image, const Rect& area, const PixelTarget& target) const {
    // The tables hold positions for the layout's image size; with a smaller image they would index
    // past its pixels.
    if (!has_pixels(image) || image.width != image_.width || image.height != image_.height ||
        !target.pixels)
        return;
    const int left = std::max({area.x, picture_.x, 0});
    const int top = std::max({area.y, picture_.y, 0});
    const int right =
        std::min({area.x + area.width, picture_.x + picture_.width, target.size.width});
    const int bottom =
        std::min({area.y + area.height, picture_.y + picture_.height, target.size.height});
    if (left >= right || top >= bottom) return;
    const size_t row_bytes = size_t(right - left) * sizeof(uint32_t);
    // Matches no image row, so the first row is scaled in full and the copy below only reads a row
    // this call has written.
    int previous_source = -1;
    for (int y = top; y < bottom; ++y) {
        uint32_t* out = target.pixels + size_t(y) * target.pitch_pixels + left;
        const int source_y = source_y_[y - picture_.y];
        // Rows that show the same line of the image are copies of the first.
        if (source_y == previous_source) {
            std::memcpy(out, out - target.pitch_pixels, row_bytes);
            continue;
        }
        previous_source = source_y;
        const uint8_t* line = &image.pixels[size_t(source_y) * image.width * BYTES_PER_PIXEL];
        for (int x = left; x < right; ++x) {
            const uint8_t* p = line + size_t(source_x_[x - picture_.x]) * BYTES_PER_PIXEL;
            *out++ = uint32_t{p[0]} << target.red_shift | uint32_t{p[1]} << target.green_shift |
                     uint32_t{p[2]} << target.blue_shift | target.fixed_bits;
        }
    }
}

}  // namespace platform::window
