// What the machine holds after the power-on self test: interrupt vectors, the BIOS data
// area and the first video mode (the board installs the adapter's option ROM).
#include "platform/bios/bios.h"
#include "platform/machine/bios_data_area.h"
#include "platform/machine/machine_state.h"
#include "platform/video/video_modes.h"

namespace platform {

namespace {

constexpr uint16_t BIOS_SEGMENT = 0xF000;
constexpr uint16_t MOUSE_DRIVER_SEGMENT = 0x0180;  // where a resident driver would sit
constexpr uint16_t EQUIPMENT_COLOUR_80 = 0x0020;   // bits 4-5 = 10b
constexpr uint16_t EQUIPMENT_MONO = 0x0030;        // bits 4-5 = 11b
constexpr uint16_t EQUIPMENT_BASE = 0x0001;        // a diskette drive
constexpr uint8_t EGA_CHARACTER_HEIGHT = 16;       // scan lines of a text character

// A vector is the handler's offset, then its segment.
void set_vector(MachineState& s, uint8_t n, uint16_t segment, uint16_t offset) {
    uint8_t* v = &s.memory[n * 4u];
    put_le16(v, offset);
    put_le16(v + 2, segment);
}

}  // namespace

void bios_power_on(MachineState& s) {
    // The memory is zero from clear_machine; the board's ROM space reads FFh where no ROM is.
    for (int n = 0; n < 0x100; ++n)
        set_vector(s, static_cast<uint8_t>(n), BIOS_SEGMENT, 0xFF53);
    // No driver: vector 33h stays 0000h:0000h, which is how programs tell.
    if (s.config.mouse_installed) {
        set_vector(s, 0x33, MOUSE_DRIVER_SEGMENT, 0x0010);
    } else {
        set_vector(s, 0x33, 0, 0);
    }
    const bool mono = adapter_is_monochrome_only(s.config.adapter);
    bda::write16(
        s, bda::EQUIPMENT_WORD,
        static_cast<uint16_t>(EQUIPMENT_BASE | (mono ? EQUIPMENT_MONO : EQUIPMENT_COLOUR_80)));
    bda::write16(s, bda::KEYBOARD_HEAD, bda::KEYBOARD_BUFFER);
    bda::write16(s, bda::KEYBOARD_TAIL, bda::KEYBOARD_BUFFER);
    bda::write16(s, bda::KEYBOARD_BUFFER_START_PTR, bda::KEYBOARD_BUFFER);
    bda::write16(s, bda::KEYBOARD_BUFFER_END_PTR, bda::KEYBOARD_BUFFER_END);
    if (s.config.adapter == AdapterKind::Ega || s.config.adapter == AdapterKind::Vga) {
        bda::write8(s, bda::CHARACTER_HEIGHT, EGA_CHARACTER_HEIGHT);
    }
    // A graphics mode finds its memory clear already: the mode set need not clear it again.
    const auto start = find_video_mode(s.config.adapter, s.config.start_mode, s.config.svga);
    const uint8_t keep = start && !start->text ? KEEP_VIDEO_MEMORY : 0;
    if (!set_video_mode(s, static_cast<uint8_t>(s.config.start_mode | keep))) {
        set_video_mode(s, mono ? MODE_TEXT_MONO : MODE_TEXT_COLOUR);
    }
}

}  // namespace platform
