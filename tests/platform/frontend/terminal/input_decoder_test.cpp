/*
 * Feeds the bytes that terminals send to the input decoder and compares the events that come out:
 * PC key codes, mouse reports, Break and device attribute answers. Most tests are tables that
 * expect_decodes runs through decode_all in one go, while the others drive an InputDecoder with
 * feed, timeout and next to see what it holds back. Between calls the decoder remembers an
 * unfinished sequence, which further bytes or a silence settle, and the mouse buttons held down.
 * In a key code the high byte is the scan code and the low byte the character, as in 1E61 for a.
 */
#include "platform/frontend/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace platform::terminal {

// gtest finds this through the namespace of DecodedEvent, so it has to stay outside the unnamed
// namespace below; there a failure would no longer print through it. A new event kind needs a case
// here, since text holds nothing until a branch fills it.
void PrintTo(const DecodedEvent& event, std::ostream* os) {
    char text[64];
    switch (event.kind) {
        case DecodedEvent::Key:
            std::snprintf(text, sizeof text, "Key %04X", unsigned{event.key_code});
            break;
        case DecodedEvent::Mouse:
            std::snprintf(text, sizeof text, "Mouse kind=%d col=%d row=%d buttons=%d",
                          int{event.mouse.kind}, int{event.mouse.column}, int{event.mouse.row},
                          int{event.mouse.buttons});
            break;
        case DecodedEvent::Break:
            std::snprintf(text, sizeof text, "Break");
            break;
        case DecodedEvent::None:
            std::snprintf(text, sizeof text, "None");
            break;
        case DecodedEvent::DeviceAttributes:
            std::snprintf(text, sizeof text, "DeviceAttributes sixel=%d", int{event.sixel});
            break;
    }
    *os << text;
}

namespace {

// The mouse part stays empty and the sixel flag keeps its default, so an event compares equal only
// if the decoder leaves them alone too.
DecodedEvent key(uint16_t code) {
    return {DecodedEvent::Key, code, {}};
}
const DecodedEvent BREAK{DecodedEvent::Break, 0, {}};
const DecodedEvent ESC_KEY = key(0x011B);

// Column and row count from 0, while the terminal's own reports count from 1. buttons is the set
// held after the event, not the button that caused it.
DecodedEvent mouse(MouseReport::Kind kind, uint16_t column, uint16_t row, uint8_t buttons) {
    return {DecodedEvent::Mouse, 0, {column, row, buttons, kind}};
}

std::vector<DecodedEvent> keys(std::initializer_list<uint16_t> codes) {
    std::vector<DecodedEvent> events;
    for (const uint16_t code : codes)
        events.push_back(key(code));
    return events;
}

// terminal only labels a failure: the decoder is never told which terminal is sending, so all
// these dialects must decode side by side. A view made from a literal ends at its first zero byte,
// so a case cannot contain one.
struct StreamCase {
    const char* terminal;
    std::string_view bytes;
    std::vector<DecodedEvent> events;
};

// The true argument stands for a silence after the last byte, which settles whatever is still
// pending.
void expect_decodes(const StreamCase& c) {
    EXPECT_EQ(decode_all(c.bytes, true), c.events)
        << c.terminal << ": " << testing::PrintToString(c.bytes);
}

// The modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4. So 1;5C is Ctrl+Right, 7400, and
// 1;6C, with Shift added, gives the same code. Where the PC has no separate code the modifier
// drops out: Shift+Up is plain 4800.
TEST(InputDecoder, TerminalKeySequencesGiveThePcKeyCodes) {
    // Several spellings lead to one key: DEL and backspace both give 0E08, and the 27;5;13~ and
    // 13;5u forms are both Ctrl+Enter, 1C0A. A second ESC before a whole sequence adds Alt, so ESC
    // ESC [ C is 9D00.
    const StreamCase cases[] = {
        {"plain", "aQ ", keys({0x1E61, 0x1051, 0x3920})},
        {"plain", "\r\n", keys({0x1C0D, 0x1C0D})},
        {"plain", "\t\x7f\b", keys({0x0F09, 0x0E08, 0x0E08})},
        {"plain", "\x01\x1a\x1c", keys({0x1E01, 0x2C1A, 0x2B1C})},
        {"xterm", "\033OP\033OQ\033OR\033OS", keys({0x3B00, 0x3C00, 0x3D00, 0x3E00})},
        {"xterm", "\033[15~\033[17~\033[21~\033[24~", keys({0x3F00, 0x4000, 0x4400, 0x8600})},
        {"xterm", "\033[A\033[B\033[C\033[D", keys({0x4800, 0x5000, 0x4D00, 0x4B00})},
        {"xterm", "\033OA\033OD", keys({0x4800, 0x4B00})},
        {"xterm", "\033[H\033[F\033OH\033OF", keys({0x4700, 0x4F00, 0x4700, 0x4F00})},
        {"xterm", "\033[5~\033[6~\033[2~\033[3~", keys({0x4900, 0x5100, 0x5200, 0x5300})},
        {"xterm", "\033[1;5C\033[1;5D", keys({0x7400, 0x7300})},
        {"xterm", "\033[1;2P\033[1;5Q\033[1;3R", keys({0x5400, 0x5F00, 0x6A00})},
        {"xterm", "\033[15;5~\033[24;2~\033[3;5~", keys({0x6200, 0x8800, 0x9300})},
        {"xterm", "\033[1;2A\033[1;3A\033[1;6C", keys({0x4800, 0x9800, 0x7400})},
        {"xterm", "\033[Z", keys({0x0F00})},
        {"xterm", "\033[27;5;13~\033[13;5u", keys({0x1C0A, 0x1C0A})},
        {"xterm", "\033[120;3u\033[97;2u", keys({0x2D00, 0x1E41})},
        {"tmux", "\033[1~\033[4~\033[1;5C", keys({0x4700, 0x4F00, 0x7400})},
        {"vt220", "\033[11~\033[12~\033[13~\033[14~", keys({0x3B00, 0x3C00, 0x3D00, 0x3E00})},
        {"vt220", "\033[18~\033[19~\033[20~\033[23~", keys({0x4100, 0x4200, 0x4300, 0x8500})},
        {"rxvt", "\033[7~\033[8~\033Oc\033Od", keys({0x4700, 0x4F00, 0x7400, 0x7300})},
        {"rxvt", "\033[c\033[11^\033[25~\033[34~", keys({0x4D00, 0x5E00, 0x5600, 0x5D00})},
        {"rxvt", "\033\033[C\033\033OP", keys({0x9D00, 0x6800})},
        {"linux", "\033[[A\033[[B\033[[C\033[[D\033[[E",
         keys({0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00})},
        {"keypad", "\033Ox\033Op\033OM", keys({0x4838, 0x5230, 0x1C0D})},
        {"alt", "\033x\033X\033q\0331", keys({0x2D00, 0x2D00, 0x1000, 0x7800})},
        {"alt", "\033\r\033\x7f", keys({0x1C00, 0x0E00})},
        {"alt", "\033\xC3\xA9", keys({0x011B, 0x0082})},  // no Alt+é: Esc, then é
        {"utf-8", "éèàçêëîïôöùûüâÉ",
         keys({0x0082, 0x008A, 0x0085, 0x0087, 0x0088, 0x0089, 0x008C, 0x008B, 0x0093, 0x0094,
               0x0097, 0x0096, 0x0081, 0x0083, 0x0090})},
        {"utf-8", "Ç€\xFFx", keys({0x0080, 0x2D78})},  // outside CP437 and malformed: dropped
    };
    for (const StreamCase& c : cases)
        expect_decodes(c);
}

// No byte of an unknown sequence may leak out as a key: after 99~ only the x is typed. Paste
// brackets vanish but the text between them is typed. A control byte ends the sequence it
// interrupts and still counts as a key, so the CR gives 1C0D.
TEST(InputDecoder, UnknownSequencesAreSwallowedWhole) {
    const StreamCase cases[] = {
        {"xterm", "\033[99~x", keys({0x2D78})},
        {"xterm", "\033[I\033[O", {}},                              // focus in and out
        {"xterm", "\033[1;5X\033[>0u", {}},                         // unknown final, private marker
        {"xterm", "\033[200~hi\033[201~", keys({0x2368, 0x1769})},  // paste brackets
        {"xterm", "\033[1\ra", keys({0x1C0D, 0x1E61})},             // broken off by a control byte
        {"xterm", "\033[<64;10;5M\033[<65;10;5M", {}},              // wheel
        {"kitty", "\033[57399u", {}},                               // a key the PC lacks
        {"long", "\033[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1~z", keys({0x2C7A})},
    };
    for (const StreamCase& c : cases)
        expect_decodes(c);
}

// The terminal draws sixels if one whole parameter is 4, wherever it stands in the list; 14 and 44
// do not count. The ? sets the answer apart from ESC [ c, which is rxvt's Shift+Right.
TEST(InputDecoder, DeviceAttributesAnswerSaysWhetherTheTerminalDrawsSixels) {
    const auto answer = [](bool sixel) {
        DecodedEvent e{DecodedEvent::DeviceAttributes, 0, {}};
        e.sixel = sixel;
        return e;
    };
    // The q after foot's answer shows that the decoder goes straight back to keys.
    const StreamCase cases[] = {
        {"xterm", "\033[?1;2c", {answer(false)}},
        {"xterm as a VT340", "\033[?63;1;2;4;6;9;15;22c", {answer(true)}},
        {"foot", "\033[?62;4;22cq", {answer(true), key(0x1071)}},
        {"no sixel", "\033[?64;14;44c\033[?4c", {answer(false), answer(true)}},
        {"many", "\033[?65;1;2;3;5;6;7;8;9;10;11;12;13;15;16;17;18;19;4c", {answer(true)}},
    };
    for (const StreamCase& c : cases)
        expect_decodes(c);
}

TEST(InputDecoder, CtrlCIsBreak) {
    // The literal is split after \x03 because a hex escape takes in every hex digit that follows,
    // and b is one.
    const StreamCase cases[] = {
        {"plain",
         "a\x03"
         "b",
         {key(0x1E61), BREAK, key(0x3062)}},
        {"kitty", "\033[99;5u", {BREAK}},
    };
    for (const StreamCase& c : cases)
        expect_decodes(c);
}

// An ESC may be the key or the start of a sequence, so next gives nothing and pending_escape tells
// the caller to wait. timeout reports the silence and releases the key.
TEST(InputDecoder, LoneEscIsReportedOnlyAfterSilence) {
    InputDecoder decoder;
    decoder.feed(0x1B);
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.pending_escape());
    decoder.timeout();
    EXPECT_EQ(decoder.next(), ESC_KEY);
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_FALSE(decoder.pending_escape());

    // Silence between ESC and '[' separates them; without it, ESC x is Alt+X.
    decoder.feed(0x1B);
    decoder.timeout();
    decoder.feed("[A");
    decoder.feed(0x1B);
    decoder.feed('x');
    // Nothing is read between the feeds above, so the decoder has to queue all four events and
    // hand them out in order.
    const std::vector<DecodedEvent> expected = {ESC_KEY, key(0x1A5B), key(0x1E41), key(0x2D00)};
    for (const DecodedEvent& event : expected)
        EXPECT_EQ(decoder.next(), event);
    EXPECT_EQ(decoder.next(), std::nullopt);
}

// ESC [ and ESC O are also what Alt+[ and Alt+O send, so a silence turns them into those keys.
// Longer beginnings cannot be a key and are dropped, as is half a UTF-8 character, while the z
// before it stays.
TEST(InputDecoder, WhatSilenceCompletes) {
    const StreamCase cases[] = {
        {"alt", "\033[", keys({0x1A00})},
        {"alt", "\033O", keys({0x1800})},
        {"esc", "\033\033", {ESC_KEY, ESC_KEY}},
        {"cut", "\033[1;", {}},
        {"cut", "\033[[", {}},
        {"cut", "\033[<0;1", {}},
        {"cut", "\033[M!", {}},
        {"cut", "z\xC3", keys({0x2C7A})},
    };
    for (const StreamCase& c : cases)
        expect_decodes(c);
    // Without the silence a lone ESC stays pending and gives no event.
    EXPECT_EQ(decode_all("\033", false), std::vector<DecodedEvent>{});
}

// Feeds one byte at a time. Every incomplete prefix must give no event and report itself pending,
// including the first byte of a UTF-8 character, although that is no escape.
TEST(InputDecoder, SequencesSplitAcrossReadsWaitForTheirEnd) {
    const StreamCase cases[] = {
        {"xterm", "\033[15;5~", keys({0x6200})},
        {"rxvt", "\033\033[D", keys({0x9B00})},
        {"utf-8", "\xC3\xA9", keys({0x0082})},
        {"sgr", "\033[<2;30;12M", {mouse(MouseReport::Press, 29, 11, MOUSE_RIGHT)}},
    };
    for (const StreamCase& c : cases) {
        InputDecoder decoder;
        for (size_t i = 0; i + 1 < c.bytes.size(); ++i) {
            decoder.feed(static_cast<uint8_t>(c.bytes[i]));
            EXPECT_EQ(decoder.next(), std::nullopt) << c.terminal << " after byte " << i;
            EXPECT_TRUE(decoder.pending_escape());
        }
        // The last byte alone must release the events and end the pending state.
        decoder.feed(static_cast<uint8_t>(c.bytes.back()));
        for (const DecodedEvent& event : c.events)
            EXPECT_EQ(decoder.next(), event) << c.terminal;
        EXPECT_EQ(decoder.next(), std::nullopt);
        EXPECT_FALSE(decoder.pending_escape());
    }
}

// In an SGR report the low two bits name the button, 4, 8 and 16 are modifiers, 32 marks motion
// and 64 the wheel; a final M is a press or motion and m a release. Each report names one button
// at most, so the decoder has to add up the held set itself.
TEST(InputDecoder, SgrMouseKeepsTheStateOfEveryButton) {
    using enum MouseReport::Kind;
    const std::vector<DecodedEvent> expected = {
        mouse(Press, 9, 4, MOUSE_LEFT),
        mouse(Motion, 10, 4, MOUSE_LEFT),
        key(0x1E61),
        mouse(Press, 10, 4, MOUSE_LEFT | MOUSE_RIGHT),
        mouse(Motion, 11, 5, MOUSE_LEFT | MOUSE_RIGHT),
        mouse(Release, 11, 5, MOUSE_LEFT),
        mouse(Release, 11, 5, 0),
        mouse(Press, 0, 0, MOUSE_MIDDLE),
        mouse(Release, 0, 0, 0),
        mouse(Press, 1, 1, MOUSE_LEFT),  // with Ctrl held: the modifier bits do not matter
        mouse(Motion, 2, 2, 0),          // a motion report without buttons clears them
    };
    // With left already down, button 2 gives left and right. Then 34 is 32 + 2, a motion that
    // names only the right button but keeps both. 35 is 32 + 3, motion with no button, which
    // empties the set.
    EXPECT_EQ(decode_all("\033[<0;10;5M"
                         "\033[<32;11;5M"
                         "a"
                         "\033[<2;11;5M"
                         "\033[<65;11;5M"  // wheel, ignored
                         "\033[<34;12;6M"
                         "\033[<2;12;6m"
                         "\033[<0;12;6m"
                         "\033[<1;1;1M"
                         "\033[<1;1;1m"
                         "\033[<16;2;2M"
                         "\033[<35;3;3M",
                         true),
              expected);
}

// One decoder takes all three reports. The release of the left button still shows the middle one,
// known only from an earlier feed.
TEST(InputDecoder, MouseStateCarriesAcrossFeeds) {
    InputDecoder decoder;
    decoder.feed("\033[<0;5;5M");
    EXPECT_EQ(decoder.next(), mouse(MouseReport::Press, 4, 4, MOUSE_LEFT));
    decoder.feed("\033[<1;5;5M");
    EXPECT_EQ(decoder.next(), mouse(MouseReport::Press, 4, 4, MOUSE_LEFT | MOUSE_MIDDLE));
    decoder.feed("\033[<0;5;5m");
    EXPECT_EQ(decoder.next(), mouse(MouseReport::Release, 4, 4, MOUSE_MIDDLE));
}

TEST(InputDecoder, X10MouseReportsAreDecodedToo) {
    using enum MouseReport::Kind;
    // Button, column and row bytes are offset by 32; a release names no button.
    const std::vector<DecodedEvent> expected = {
        mouse(Press, 0, 0, MOUSE_LEFT),
        mouse(Press, 0, 0, MOUSE_LEFT | MOUSE_RIGHT),
        mouse(Release, 2, 3, 0),
    };
    // In the first report the blank is 32, so button 0, and ! is 33, so position 1, or 0 counted
    // from zero. In the last, # is 35: button value 3, a release, and column 3, which becomes 2; $
    // gives row 3. As no button is named, the release clears both.
    EXPECT_EQ(decode_all("\033[M !!\033[M\"!!\033[M##$", true), expected);
}

}  // namespace
}  // namespace platform::terminal
