#include "reader/colours.h"

#include <gtest/gtest.h>

namespace reader {
namespace {

struct ColourCase {
    uint8_t attribute;
    uint8_t colour_shift;
    uint8_t intensity_toggle;
    uint8_t text_mode;
    uint8_t applied;      // apply_colours
    uint8_t button;       // normal button colours: applied with the intensity bit flipped
    uint8_t highlighted;  // highlight_colours
};

TEST(ColourFunctions, FollowTheTableOfExamples) {
    const ColourCase cases[] = {
        {0x76, 0x00, 0x00, MODE_TEXT_COLOUR, 0x76, 0x7E, 0x67},
        {0x1F, 0x00, 0x00, MODE_TEXT_COLOUR, 0x17, 0x1F, 0x71},  // intensity dropped
        {0x00, 0x00, 0x00, MODE_TEXT_COLOUR, 0x07, 0x0F, 0x70},  // equal colours: 07h
        {0x77, 0x00, 0x00, MODE_TEXT_COLOUR, 0x07, 0x0F, 0x70},
        {0xF1, 0x00, 0x00, MODE_TEXT_COLOUR, 0x71, 0x79, 0x17},  // blink dropped
        {0x76, 0x01, 0x00, MODE_TEXT_COLOUR, 0x07, 0x0F, 0x70},  // shifted onto its background
        {0x76, 0x00, 0x08, MODE_TEXT_COLOUR, 0x7E, 0x76, 0x6F},
        {0x17, 0x11, 0x00, MODE_TEXT_COLOUR, 0x20, 0x28, 0x02},  // both fields wrap modulo 8
        {0x07, 0x00, 0x00, MODE_TEXT_MONO, 0x07, 0x0F, 0x70},
        {0x70, 0x00, 0x00, MODE_TEXT_MONO, 0x70, 0x78, 0x07},
        {0x1E, 0x00, 0x08, MODE_TEXT_MONO, 0x1E, 0x16, 0x78},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "attribute " << int{c.attribute} << " shift "
                                        << int{c.colour_shift} << " toggle "
                                        << int{c.intensity_toggle} << " mode " << int{c.text_mode});
        const uint8_t applied = apply_colours(c.attribute, c.colour_shift, c.intensity_toggle);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(applied ^ INTENSITY_BIT, c.button);
        EXPECT_EQ(highlight_colours(c.attribute, c.colour_shift, c.intensity_toggle, c.text_mode),
                  c.highlighted);
    }
}

// Eight steps of one field come back to the start and never touch the other field.
TEST(ColourFunctions, EightShiftsOfOneFieldGiveTheStartAgain) {
    const uint8_t attribute = 0x1E;
    for (const uint8_t step : {uint8_t{0x01}, uint8_t{0x10}}) {
        uint8_t shift = 0;
        for (int i = 0; i < 8; ++i) {
            shift = static_cast<uint8_t>((shift + step) & COLOUR_FIELDS_MASK);
            const uint8_t s = shift_colours(attribute, shift);
            if (s == WHITE_ON_BLACK) continue;  // the one step where the colours meet
            const uint8_t unchanged_field = step == 0x01 ? 0x70 : 0x07;
            EXPECT_EQ(s & unchanged_field, attribute & unchanged_field);
        }
        EXPECT_EQ(shift, 0);
        EXPECT_EQ(shift_colours(attribute, shift), 0x16);
    }
}

}  // namespace
}  // namespace reader
