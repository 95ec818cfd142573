// A model of a terminal's screen for the terminal front end's tests: it applies the control
// sequences the front end writes (cursor position, SGR, erase, cursor modes and style, the
// bell) and the SGR stream of `tmux capture-pane -e`, and counts what it was sent. The
// expected screen comes from a headless dump, through the PC's colours as the terminal
// names them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/harness.h"

namespace terminal_test {

// A colour as a terminal was told it: its default, one of the 16 ANSI colours (0-7 normal,
// 8-15 bright, in ANSI's red-green-blue order), or 24-bit.
struct Colour {
    enum Kind : uint8_t { Default, Ansi, Rgb };
    Kind kind = Default;
    uint32_t value = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

struct ModelCell {
    std::string glyph = " ";  // UTF-8
    Colour foreground, background;
    bool underline = false;

    friend bool operator==(const ModelCell&, const ModelCell&) = default;
};

struct SgrState {
    Colour foreground, background;
    bool underline = false;
};

// Applies one SGR parameter list ("0;97;44") to the state.
inline void apply_sgr(SgrState& s, std::string_view parameters) {
    std::vector<int> p;
    int n = 0;
    bool any = false;
    for (char c : parameters) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            any = true;
        } else if (c == ';' || c == ':') {
            p.push_back(any ? n : 0);
            n = 0;
            any = false;
        }
    }
    p.push_back(any ? n : 0);
    for (size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) {
            s = {};
        } else if (v == 4) {
            s.underline = true;
        } else if (v == 24) {
            s.underline = false;
        } else if (v >= 30 && v <= 37) {
            s.foreground = {Colour::Ansi, uint32_t(v - 30)};
        } else if (v >= 90 && v <= 97) {
            s.foreground = {Colour::Ansi, uint32_t(v - 90 + 8)};
        } else if (v >= 40 && v <= 47) {
            s.background = {Colour::Ansi, uint32_t(v - 40)};
        } else if (v >= 100 && v <= 107) {
            s.background = {Colour::Ansi, uint32_t(v - 100 + 8)};
        } else if (v == 39) {
            s.foreground = {};
        } else if (v == 49) {
            s.background = {};
        } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
            Colour c;
            if (p[i + 1] == 2 && i + 4 < p.size()) {
                c = {Colour::Rgb, uint32_t(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4])};
                i += 4;
            } else if (p[i + 1] == 5 && i + 2 < p.size()) {
                c = {Colour::Ansi, uint32_t(p[i + 2])};
                i += 2;
            }
            (v == 38 ? s.foreground : s.background) = c;
        }
    }
}

inline size_t utf8_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The terminal: feed it bytes, look at its cells.
class ScreenModel {
  public:
    ScreenModel(int columns, int rows) : columns_(columns), rows_(rows) { clear(); }

    void feed(std::string_view bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E))
                    ++end;
                if (end >= bytes.size()) return;
                control(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (c == 0x07) {
                ++bells;
                ++i;
            } else if (c == '\r') {
                column = 0;
                ++i;
            } else if (c == '\n') {
                row = std::min(row + 1, rows_ - 1);
                ++i;
            } else if (c < 0x20) {
                ++stray_controls;
                ++i;
            } else {
                const size_t n = utf8_length(c);
                put(std::string(bytes.substr(i, n)));
                i += n;
            }
        }
    }

    const ModelCell& at(int r, int c) const {
        return cells_[static_cast<size_t>(r * columns_ + c)];
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    int row = 0, column = 0;
    bool cursor_visible = true;
    int cursor_style = 0;
    bool alternate_screen = false;
    int bells = 0, cells_written = 0, sgr_sequences = 0, clears = 0, stray_controls = 0;
    std::vector<std::string> private_modes;  // "?25l", "?1049h", ... in order

  private:
    void clear() {
        cells_.assign(static_cast<size_t>(columns_ * rows_), ModelCell{});
        for (ModelCell& cell : cells_) {
            cell.foreground = sgr_.foreground;
            cell.background = sgr_.background;
        }
    }

    void put(const std::string& glyph) {
        ++cells_written;
        if (row < rows_ && column < columns_) {
            ModelCell& cell = cells_[static_cast<size_t>(row * columns_ + column)];
            cell = {glyph, sgr_.foreground, sgr_.background, sgr_.underline};
        }
        if (column < columns_ - 1) ++column;  // autowrap is off: the last column holds it
    }

    void control(std::string_view parameters, char final_byte) {
        if (!parameters.empty() && parameters[0] == '?') {
            private_modes.push_back(std::string(parameters) + final_byte);
            if (parameters == "?25") cursor_visible = final_byte == 'h';
            if (parameters == "?1049") alternate_screen = final_byte == 'h';
            return;
        }
        if (final_byte == 'q' && !parameters.empty() && parameters.back() == ' ') {
            cursor_style = std::atoi(std::string(parameters).c_str());
            return;
        }
        if (final_byte == 'm') {
            ++sgr_sequences;
            apply_sgr(sgr_, parameters);
        } else if (final_byte == 'H') {
            int r = 1, c = 1;
            const size_t semicolon = parameters.find(';');
            if (!parameters.empty() && semicolon != 0)
                r = std::atoi(std::string(parameters.substr(0, semicolon)).c_str());
            if (semicolon != std::string_view::npos)
                c = std::atoi(std::string(parameters.substr(semicolon + 1)).c_str());
            row = std::max(r, 1) - 1;
            column = std::max(c, 1) - 1;
        } else if (final_byte == 'J' && parameters == "2") {
            ++clears;
            clear();
        }
    }

    int columns_, rows_;
    std::vector<ModelCell> cells_;
    SgrState sgr_;
};

// `tmux capture-pane -p -e -N` of a pane: each line's cells with the colours tmux reports.
inline std::vector<std::vector<ModelCell>> parse_capture(std::string_view text) {
    std::vector<std::vector<ModelCell>> lines(1);
    SgrState s;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = i + 2;
            while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E))
                ++end;
            if (end < text.size() && text[end] == 'm')
                apply_sgr(s, text.substr(i + 2, end - i - 2));
            i = end + 1;
        } else if (c == '\n') {
            lines.emplace_back();
            ++i;
        } else {
            const size_t n = utf8_length(c);
            lines.back().push_back(
                {std::string(text.substr(i, n)), s.foreground, s.background, s.underline});
            i += n;
        }
    }
    return lines;
}

// The ANSI colour of each PC colour: the PC's order is blue-green-red, ANSI's red-green-blue.
inline Colour ansi_of_pc(int pc) {
    static constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return {Colour::Ansi, uint32_t(ANSI[pc & 7] + (pc & 8))};
}

inline Colour rgb_of_pc(int pc) {
    static constexpr uint32_t RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    return {Colour::Rgb, RGB[pc & 15]};
}

// The colour of the xterm palette (16-255) that a terminal of 256 colours is told for a PC
// colour.
inline Colour palette_of_pc(int pc) {
    static constexpr uint32_t PALETTE[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};
    return {Colour::Ansi, PALETTE[pc & 15]};
}

enum class ShownColours { Ansi16, Palette256, Rgb };

// What a colour text screen of a dump looks like on a terminal: glyph, foreground and
// background of each cell (blinking cells as in the blink's on phase).
inline std::vector<std::vector<ModelCell>> expected_cells(const test_support::ScreenDump& dump,
                                                          ShownColours colours) {
    std::vector<std::vector<ModelCell>> rows;
    const auto colour = [colours](int pc) {
        return colours == ShownColours::Rgb          ? rgb_of_pc(pc)
               : colours == ShownColours::Palette256 ? palette_of_pc(pc)
                                                     : ansi_of_pc(pc);
    };
    for (int r = 0; r < 25; ++r) {
        std::vector<ModelCell> row;
        for (int c = 0; c < 80; ++c) {
            const uint8_t a = dump.attr_at(r, c);
            ModelCell cell;
            cell.glyph = dump.row_text(r, c, 1);
            cell.foreground = colour(a & 0x0F);
            cell.background = colour((a >> 4) & 0x07);
            row.push_back(cell);
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::vector<ModelCell>> expected_cells(const test_support::ScreenDump& dump,
                                                          bool true_colour) {
    return expected_cells(dump, true_colour ? ShownColours::Rgb : ShownColours::Ansi16);
}

}  // namespace terminal_test
