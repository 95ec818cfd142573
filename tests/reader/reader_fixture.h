// Hypertext files for the reader's end-to-end tests, and runs of hyperreader on them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/byte_order.h"
#include "tests/support/harness.h"
#include "tools/hypertext/hypertext_writer.h"

namespace reader_test {

// Where DOS puts the first program when its environment fits in 256 bytes: the PSP at 0212h,
// the load image at 0222h.
constexpr uint16_t FIRST_IMAGE_SEGMENT = 0x222;

constexpr const char* FIXTURE_NAME = "HYPER.EXE";

// A hypertext file and the directory it runs in, removed with the fixture.
struct Fixture {
    Fixture() = default;
    Fixture(Fixture&& other) noexcept
        : dir(std::move(other.dir)),
          bytes(std::move(other.bytes)),
          layout(std::move(other.layout)) {
        other.dir.clear();
    }
    Fixture& operator=(Fixture&&) = delete;
    ~Fixture() {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    std::filesystem::path dir;
    std::vector<uint8_t> bytes;
    tools::HypertextLayout layout;

    // Absolute paragraph of an image-relative one, once DOS has loaded the file.
    static uint16_t absolute(uint16_t image_paragraph) {
        return static_cast<uint16_t>(FIRST_IMAGE_SEGMENT + image_paragraph);
    }
    void patch8(uint32_t image_offset, uint8_t value) {
        bytes.at(layout.file_offset(image_offset)) = value;
    }
    void patch16(uint32_t image_offset, uint16_t value) {
        uint8_t word[2];
        platform::put_le16(word, value);
        patch8(image_offset, word[0]);
        patch8(image_offset + 1, word[1]);
    }
};

inline Fixture make_fixture(const std::string& tag, const tools::HypertextSource& source,
                            const tools::WriterOptions& options = {}) {
    Fixture f;
    f.dir = test_support::make_temp_dir("reader_" + tag);
    f.bytes = tools::write_hypertext(source, options, &f.layout);
    EXPECT_FALSE(f.bytes.empty()) << tools::check_hypertext_source(source);
    return f;
}

// Saves the fixture's bytes and runs the reader on them with the script.
inline test_support::RunResult run_reader(const Fixture& f, const std::string& script,
                                          std::vector<std::string> options = {}) {
    EXPECT_TRUE(tools::save_file((f.dir / FIXTURE_NAME).string(), f.bytes));
    options.push_back(FIXTURE_NAME);
    return test_support::run_headless("hyperreader", options, script, f.dir);
}

// A page of 25 lines: the title, then the body lines given (the rest empty).
inline tools::PageSource text_page(const std::string& title,
                                   const std::vector<std::string>& body = {}) {
    tools::PageSource page;
    page.text = title + "\n";
    for (const std::string& line : body)
        page.text += line + "\n";
    return page;
}

// The platform's --memory-top goes no lower than 1000h: a file with this many bytes of page
// text has its history above that.
constexpr std::size_t PADDING_FOR_MEMORY_TOP = 0x10000;

// Pages titled "Page 1" ... "Page n", each with one button on row 2 that leads to `next(k)`;
// the last page has a line of `padding` bytes on row 3.
inline tools::HypertextSource chain_of_pages(int n, const std::function<uint16_t(int)>& next,
                                             std::size_t padding = 0) {
    tools::HypertextSource source;
    for (int k = 1; k <= n; ++k) {
        std::vector<std::string> body = {"", "  Suivante"};
        if (k == n && padding > 0) body.push_back(std::string(padding, '.'));
        tools::PageSource page = text_page("Page " + std::to_string(k), body);
        tools::ButtonTableSource table;
        table.buttons.push_back(
            {2, 2, 1, 9, tools::ACTION_GOTO_PAGE, static_cast<uint16_t>(next(k))});
        page.table = table;
        source.pages.push_back(page);
    }
    return source;
}

// The screen a test expects: characters and attributes of the 25 x 80 cells.
struct ExpectedScreen {
    uint8_t chars[25][80] = {};
    uint8_t attrs[25][80] = {};

    void text(int row, int column, const std::string& s) {
        for (std::size_t i = 0; i < s.size() && column + static_cast<int>(i) < 80; ++i) {
            chars[row][column + i] = static_cast<uint8_t>(s[i]);
        }
    }
    void fill_row(int row, uint8_t ch, uint8_t attr) {
        for (int c = 0; c < 80; ++c) {
            chars[row][c] = ch;
            attrs[row][c] = attr;
        }
    }
    // A rectangle of attributes; title_attr for cells of row 0.
    void paint(int row, int column, int height, int width, uint8_t title_attr, uint8_t body_attr) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                const int at = (row + r) * 80 + column + c;
                if (at >= 25 * 80) return;
                attrs[at / 80][at % 80] = at < 80 ? title_attr : body_attr;
            }
        }
    }
};

inline void expect_screen(const test_support::ScreenDump& dump, const ExpectedScreen& expected) {
    ASSERT_TRUE(dump.is_text()) << dump.header;
    int faults = 0;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            const bool same = dump.char_at(r, c) == expected.chars[r][c] &&
                              dump.attr_at(r, c) == expected.attrs[r][c];
            if (!same && ++faults <= 10) {
                ADD_FAILURE() << "row " << r << " column " << c << ": got char "
                              << int{dump.char_at(r, c)} << " attr " << std::hex
                              << int{dump.attr_at(r, c)} << ", expected char " << std::dec
                              << int{expected.chars[r][c]} << " attr " << std::hex
                              << int{expected.attrs[r][c]};
            }
        }
    }
    EXPECT_EQ(faults, 0);
}

// The title of a page made by text_page, without trailing blanks.
inline std::string memory_top_option(uint16_t segment) {
    char option[32];
    std::snprintf(option, sizeof option, "--memory-top=%04X", segment);
    return option;
}

inline std::string title_of(const test_support::ScreenDump& dump) {
    std::string row = dump.row_text(0, 0, 77);  // columns 77 to 79 hold the up arrow
    while (!row.empty() && row.back() == ' ')
        row.pop_back();
    return row;
}

inline int beeps_of(const test_support::ScreenDump& dump) {
    return std::stoi(dump.field("beeps"));
}

}  // namespace reader_test
