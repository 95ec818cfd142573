#include "platform/frontend/terminal/terminal_picture.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>

namespace platform::terminal {

namespace {

// Cells taken as twice as tall as wide where the terminal does not tell its pixels.
constexpr int DEFAULT_CELL_WIDTH_PX = 8, DEFAULT_CELL_HEIGHT_PX = 16;
constexpr int RGB_BYTES = 3;

// Block elements, box-drawing strokes and the space, as the PC's own characters are drawn;
// no wide symbols, no inverted ones (the colours swap instead).
constexpr ChafaSymbolTags SYMBOLS = static_cast<ChafaSymbolTags>(
    CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER | CHAFA_SYMBOL_TAG_SPACE);
constexpr ChafaSymbolTags SYMBOLS_LEFT_OUT =
    static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_INVERTED);

struct CellSize {
    int width = DEFAULT_CELL_WIDTH_PX, height = DEFAULT_CELL_HEIGHT_PX;
};

CellSize cell_size(TerminalSize size) {
    if (size.width_px <= 0 || size.height_px <= 0 || size.columns <= 0 || size.rows <= 0) return {};
    const CellSize c{size.width_px / size.columns, size.height_px / size.rows};
    return c.width > 0 && c.height > 0 ? c : CellSize{};
}

// The picture scaled to width x height by repeating or leaving out pixels: the PC's pixels
// stay sharp.
std::vector<uint8_t> scaled_nearest(const RgbImage& image, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * RGB_BYTES);
    uint8_t* p = out.data();
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long>(y) * image.height / height);
        const uint8_t* row = &image.pixels[static_cast<size_t>(sy) * image.width * RGB_BYTES];
        for (int x = 0; x < width; ++x, p += RGB_BYTES) {
            const int sx = static_cast<int>(static_cast<long>(x) * image.width / width);
            std::memcpy(p, row + static_cast<size_t>(sx) * RGB_BYTES, RGB_BYTES);
        }
    }
    return out;
}

ChafaCanvasMode canvas_mode(ColourDepth depth) {
    switch (depth) {
        case ColourDepth::Palette256:
            return CHAFA_CANVAS_MODE_INDEXED_240;  // the palette's fixed colours alone
        case ColourDepth::Monochrome:
            return CHAFA_CANVAS_MODE_FGBG;
        default:
            // 16 colours: the cells' colours are taken to the nearest PC colour afterwards,
            // so that a picture in the PC's own colours keeps them exactly.
            return CHAFA_CANVAS_MODE_TRUECOLOR;
    }
}

TerminalCell symbol_cell(ChafaCanvas* canvas, int x, int y, ColourDepth depth) {
    TerminalCell cell;
    cell.glyph = static_cast<char32_t>(chafa_canvas_get_char_at(canvas, x, y));
    if (depth == ColourDepth::Monochrome) return cell;  // the terminal's own colours
    int foreground = 0, background = 0;
    chafa_canvas_get_raw_colors_at(canvas, x, y, &foreground, &background);
    const auto colour = [depth](int raw) {
        if (raw < 0) raw = 0;
        if (depth == ColourDepth::Palette256) {
            // Only the palette's fixed colours; the terminal's own 16 are its to choose.
            return cell_colour_of_rgb(palette_rgb(raw));
        }
        return cell_colour_of_rgb(static_cast<uint32_t>(raw) & 0xFFFFFF);
    };
    cell.terminal_colours = false;
    cell.foreground = colour(foreground);
    cell.background = colour(background);
    return cell;
}

}  // namespace

PictureMode usable_picture_mode(PictureMode mode, TerminalSize size) {
    if (mode == PictureMode::Sixel && (size.width_px <= 0 || size.height_px <= 0))
        return PictureMode::Symbols;
    return mode;
}

// The last picture drawn, and what it was drawn for.
struct PictureDrawer::Last {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    TerminalSize size;
    ColourDepth colours = ColourDepth::Ansi16;
    PictureMode mode = PictureMode::Symbols;
    bool valid = false;
    std::vector<TerminalCell> cells;
    std::string image;
};

PictureDrawer::PictureDrawer() : last_(std::make_unique<Last>()) {
    // Drawing happens on the front end's thread: no pool of chafa's own.
    chafa_set_n_threads(1);
}

PictureDrawer::~PictureDrawer() = default;

Frame PictureDrawer::compose(const RgbImage& image, TerminalSize size, const TerminalCodes& codes) {
    const PictureMode mode = usable_picture_mode(codes.picture, size);
    const CellBox box = picture_box(size, mode);
    if (!fits_pc_screen(size) || image.width <= 0 || image.height <= 0 || box.rows <= 0 ||
        box.columns <= 0)
        return compose_picture_frame(size, box, {}, {});
    Last& last = *last_;
    const bool same = last.valid && last.width == image.width && last.height == image.height &&
                      last.size == size && last.colours == codes.colours && last.mode == mode &&
                      last.pixels == image.pixels;
    if (same) return compose_picture_frame(size, box, last.cells, last.image);

    const CellSize cell = cell_size(size);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, box.columns, box.rows);
    chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
    std::vector<uint8_t> pixels;
    int width = image.width, height = image.height;
    if (mode == PictureMode::Symbols) {
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        chafa_canvas_config_set_canvas_mode(config, canvas_mode(codes.colours));
        // Each cell in the nearest colours: the PC's flat colours stay flat.
        chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
        ChafaSymbolMap* symbols = chafa_symbol_map_new();
        chafa_symbol_map_add_by_tags(symbols, SYMBOLS);
        chafa_symbol_map_remove_by_tags(symbols, SYMBOLS_LEFT_OUT);
        chafa_canvas_config_set_symbol_map(config, symbols);
        chafa_symbol_map_unref(symbols);
    } else {
        chafa_canvas_config_set_pixel_mode(
            config, mode == PictureMode::Sixel ? CHAFA_PIXEL_MODE_SIXELS : CHAFA_PIXEL_MODE_KITTY);
        chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
        width = box.columns * cell.width;
        height = box.rows * cell.height;
        pixels = scaled_nearest(image, width, height);
    }
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8,
                                 pixels.empty() ? image.pixels.data() : pixels.data(), width,
                                 height, width * RGB_BYTES);
    last.cells.clear();
    last.image.clear();
    if (mode == PictureMode::Symbols) {
        last.cells.reserve(static_cast<size_t>(box.rows * box.columns));
        for (int y = 0; y < box.rows; ++y) {
            for (int x = 0; x < box.columns; ++x)
                last.cells.push_back(symbol_cell(canvas, x, y, codes.colours));
        }
    } else {
        ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
        GString* printed = chafa_canvas_print(canvas, info);
        last.image.assign(printed->str, printed->len);
        g_string_free(printed, TRUE);
        chafa_term_info_unref(info);
    }
    chafa_canvas_unref(canvas);
    last.width = image.width;
    last.height = image.height;
    last.pixels = image.pixels;
    last.size = size;
    last.colours = codes.colours;
    last.mode = mode;
    last.valid = true;
    return compose_picture_frame(size, box, last.cells, last.image);
}

}  // namespace platform::terminal
