// The demo course's pictures, drawn by code: a cone checked on a sine bar (16 colours,
// 640 x 480) and a shaded cone (256 colours, 320 x 200).
#pragma once

#include <string>

#include "tools/picture/picture_writer.h"

namespace tools {

IndexedImage draw_sine_bar_montage();  // 640 x 480, palette entries 0-15
IndexedImage draw_shaded_cone();       // 320 x 200, all 256 entries

// The file of a named demo ("montage": later build, 4 bits; "cone": earlier build, 8 bits);
// false for an unknown name.
bool make_demo_picture(const std::string& name, PictureFile* out);

}  // namespace tools
