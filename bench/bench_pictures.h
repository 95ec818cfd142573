// The pictures that the drawing figure measures, written by mkpicture: for each screen mode a
// 1 x 1 picture (the program's fixed cost), a noisy one (every byte a literal or a run of 1, the
// worst case of the coding) and one of wide bands (every row a few long runs).
#pragma once

#include <string>
#include <vector>

namespace bench {

// A screen mode that a picture program draws in, with what the flat decoder needs to lay out
// the same screen.
struct PictureMode {
    std::string name;                   // "640x480 16 colours"
    std::string program;                // "picstub-svga"
    std::string build;                  // "earlier" or "later"
    int bits = 0;                       // bits per pixel of the pictures
    int width = 0, height = 0;          // of the pictures and the screen
    std::vector<std::string> options;   // machine options before the file
    std::vector<std::string> switches;  // the program's own switches after the file
    std::string dump_mode;              // the "mode=" of its graphics dump
    int screen_bytes_per_line = 0;      // of one plane in a planar mode
};

const std::vector<PictureMode>& picture_modes();

enum class Content { OnePixel, Noise, Bands };
const char* content_name(Content content);

// Writes the picture of that mode and content into `directory` with `mkpicture`; returns the
// file's name in the directory, or empty with `error` set.
std::string make_picture(const std::string& mkpicture, const std::string& directory,
                         const PictureMode& mode, Content content, std::string* error);

}  // namespace bench
