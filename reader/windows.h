// The reader's pop-up windows: the frames they share, the F1 help window and the note windows
// of the carried data.
#pragma once

#include <cstdint>

#include "reader/reader_state.h"

namespace reader {

// One frame's CP437 line characters.
struct FrameCharacters {
    uint8_t top_left = 0;
    uint8_t top = 0;
    uint8_t top_right = 0;
    uint8_t vertical = 0;  // both sides
    uint8_t bottom_left = 0;
    uint8_t bottom = 0;
    uint8_t bottom_right = 0;
};

constexpr FrameCharacters SINGLE_FRAME_CHARS = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9};
constexpr FrameCharacters DOUBLE_FRAME_CHARS = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC};

// "< Pressez Esc >", the first characters of ESC_LABEL, over a frame's bottom line.
constexpr uint16_t ESC_LABEL_LENGTH = 15;
constexpr uint16_t MAX_WINDOW_LINES = 23;
constexpr uint16_t MAX_WINDOW_COLUMNS = 78;

// The frame's outline; gives the cell offset just past its bottom-right corner.
uint16_t draw_frame(ReaderState& state, const FrameCharacters& set, uint16_t cell_offset,
                    uint16_t width, uint16_t height, uint8_t attribute);
uint16_t draw_frame_line(ReaderState& state, uint8_t left, uint8_t horizontal, uint8_t right,
                         uint16_t cell_offset, uint16_t width, uint8_t attribute);
void draw_frame_side(ReaderState& state, uint8_t vertical, uint16_t past_corner, uint16_t height,
                     uint8_t attribute);
void draw_single_frame_labelled(ReaderState& state, uint16_t cell_offset, uint16_t width,
                                uint16_t height, uint8_t attribute);
void draw_double_frame_labelled(ReaderState& state, uint16_t cell_offset, uint16_t width,
                                uint16_t height, uint8_t attribute);

void draw_help_window(ReaderState& state);
void show_note_window(ReaderState& state, uint16_t record);

struct WindowGeometry {
    uint8_t lines = 1;    // lines or rows: 1 to 23
    uint8_t columns = 1;  // 1 to 78
};
constexpr WindowGeometry clamp_window_geometry(uint8_t lines, uint8_t columns) {
    auto clamp = [](uint8_t v, uint16_t limit) {
        return static_cast<uint8_t>(v == 0 ? 1 : (v > limit ? limit : v));
    };
    return WindowGeometry{clamp(lines, MAX_WINDOW_LINES), clamp(columns, MAX_WINDOW_COLUMNS)};
}

}  // namespace reader
