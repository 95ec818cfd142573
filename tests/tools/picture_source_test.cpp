// mkpicture's description format: statements that draw into the image.
#include "tools/picture/picture_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RectCase {
    const char* what;
    const char* rect;          // "X Y W H", drawn with colour 1 into a 10 x 10 image
    int inside_x, inside_y;    // a pixel it colours
    int outside_x, outside_y;  // one it leaves alone
};

TEST(PictureSource, RectanglesStopAtTheImageEdgesHoweverLargeTheyAre) {
    const RectCase cases[] = {
        {"inside", "2 3 4 5", 5, 7, 6, 7},
        {"past the right and bottom edges", "7 8 50 50", 9, 9, 6, 9},
        {"sizes up to the largest number", "5 5 2147483647 2147483647", 9, 9, 4, 9},
        {"a corner at the largest number", "2147483647 0 2147483647 3", -1, -1, 9, 0},
    };
    for (const RectCase& c : cases) {
        tools::PictureDescription d;
        std::string reason;
        const std::string text = std::string("size 10 10\nrect ") + c.rect + " 1\n";
        ASSERT_TRUE(tools::parse_picture_description(text, ".", &d, &reason)) << c.what << reason;
        if (c.inside_x >= 0) {
            EXPECT_EQ(d.image.at(c.inside_x, c.inside_y), 1) << c.what;
        }
        EXPECT_EQ(d.image.at(c.outside_x, c.outside_y), 0) << c.what;
    }
}

}  // namespace
