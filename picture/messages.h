// The picture programs' own texts, each ended by "$" for INT 21h AH=09h.
#pragma once

namespace picture {

// A "$" must not occur inside any of these texts, because print_text stops at the first one.
constexpr char NO_ADAPTER_MESSAGE[] = "No graphics card available\r\n$";
constexpr char UNSUITABLE_ADAPTER_EARLIER[] = "Inappropriate video card\r\n$";
constexpr char UNSUITABLE_ADAPTER_LATER[] = "Inappropriate video card.\r\n$";

// The later build prints this after NO_ADAPTER_MESSAGE, before it exits with code 1.
constexpr char USAGE_TEXT[] =
    "       Command line display overrides:\r\n"
    "       /CGA - CGA card\r\n"
    "       /EGA - EGA card\r\n"
    "       /VGA - VGA and super VGA cards\r\n"
    "       /HER - Hercules monochrome card\r\n"
    "       /PAR - Paradise super VGA 640 by 480 - 512K or better\r\n"
    "       /ATI - ATI super VGA 640 by 480 - 512K or better\r\n"
    "       /TRI - Trident 8900 super VGA 640 by 480 - 512K or better\r\n"
    "       /TNG - Tseng Labs 4000 super VGA 640 by 480 - 512K or better\r\n"
    "       /VER - Displays version information\r\n"
    "       /DIS - Disables return to text mode\r\n"
    "$";
// sizeof counts the closing zero byte, hence the - 1. With 509 characters before the "$", the text
// fits the message buffer whole.
static_assert(sizeof USAGE_TEXT - 1 == 510, "eleven lines and the $");

// One "$" closes all three lines, so a single DOS call can print them together.
constexpr char VERSION_NOTICE[] =
    "This is a self executing picture created by Chromatelinkery from Tarvenholt\r\n"
    "Inc., 2210 Meridian Avenue, Suite 4, Eau Claire, WI 54701. The version\r\n"
    "number of the software in this picture is 1.2.\r\n"
    "$";

}  // namespace picture
