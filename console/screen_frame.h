// ScreenFrame: the screen of the two console programs. A green outer frame, a red title box
// with the program's title in white, a blue work window with yellow text for everything the
// program writes, and at the end the whole screen cleared to white on black. Each procedure
// leaves the library's window, colours and cursor as later output expects them.
#pragma once

#include <string_view>

#include "platform/crt/crt.h"

namespace console {

// A window of the screen, columns and rows counted from 1.
struct FrameWindow {
    int left_column = 1, top_row = 1, right_column = 80, bottom_row = 25;
};

struct ScreenFrame {
    FrameWindow outer_frame;  // green
    FrameWindow title_box;    // white on red, the title on its row 2
    FrameWindow work_window;  // yellow on blue
};

constexpr ScreenFrame SCREEN_FRAME{{7, 2, 74, 23}, {21, 3, 60, 5}, {9, 6, 72, 22}};
constexpr FrameWindow FULL_SCREEN{1, 1, 80, 25};
constexpr int TITLE_ROW = 2;

// The outer frame current and cleared in green; the text colour is not touched.
void draw_outer_frame(crt::Crt& crt);
// The current window cleared in the current colours, then the title box current, cleared
// white on red, with `title_text` from `title_column` of its row 2.
void draw_title_box(crt::Crt& crt, std::string_view title_text, int title_column);
// The work window current and cleared, yellow on blue.
void clear_work_window(crt::Crt& crt);
// The whole screen current and cleared, white on black, the cursor at the top-left.
void restore_full_screen(crt::Crt& crt);
void draw_screen_frame(crt::Crt& crt, std::string_view title_text, int title_column);

}  // namespace console
