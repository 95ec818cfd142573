// The whole life of a picture program: data start, (switches), adapter, mode, the picture
// line by line, a key, text mode, exit.
#pragma once

#include "picture/picture_state.h"
#include "platform/machine/pc.h"

namespace picture {

// Never returns: the program ends through DOS with its exit code.
[[noreturn]] void picture_stub_main(platform::Pc& pc, StubBuild build);

void restore_text_mode(platform::Pc& pc, const PictureState& state);

// The entries of the two builds.
void picstub_main(platform::Pc& pc);
void picstub_svga_main(platform::Pc& pc);

// The data start that each build computes: C + the distance from E to the next paragraph.
uint16_t build_data_offset(StubBuild build);

// Reads the header at image offsets 03h-35h.
PictureHeader read_picture_header(platform::Pc& pc, uint16_t image_segment);

// Step 1: the state of a program that starts from its image, its data start written.
PictureState begin_picture(platform::Pc& pc, StubBuild build);

// Steps 6 and 7: the row geometry, then the lines from the top of the screen down.
void set_row_geometry(platform::Pc& pc, PictureState& state);
void draw_picture(platform::Pc& pc, PictureState& state);

}  // namespace picture
