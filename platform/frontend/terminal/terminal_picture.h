// A graphics mode's picture on the terminal, drawn by the chafa library: symbols and colours
// chosen for the cells of a 4:3 box, or the picture in pixels (sixels, a kitty image) where
// the terminal draws them. The chafa calls live in terminal_picture.cpp alone.
#pragma once

#include <memory>

#include "platform/frontend/terminal/terminal_codes.h"
#include "platform/frontend/terminal/terminal_renderer.h"
#include "platform/video/picture_renderer.h"

namespace platform::terminal {

// The pixel mode that a terminal of this size shows: sixels only where the terminal tells
// its size in pixels, as a sixel image is drawn pixel for pixel.
PictureMode usable_picture_mode(PictureMode mode, TerminalSize size);

class PictureDrawer {
  public:
    PictureDrawer();
    ~PictureDrawer();
    PictureDrawer(const PictureDrawer&) = delete;
    PictureDrawer& operator=(const PictureDrawer&) = delete;

    // The frame that shows `image` on a terminal of `size` with these codes (the
    // small-terminal message where the terminal is smaller than 80 x 25). The same picture
    // again is not drawn again.
    Frame compose(const RgbImage& image, TerminalSize size, const TerminalCodes& codes);

  private:
    struct Last;
    std::unique_ptr<Last> last_;
};

}  // namespace platform::terminal
