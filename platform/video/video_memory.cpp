#include "platform/video/video_memory.h"

#include <bit>
#include <cstring>

#include "platform/machine/machine_state.h"
#include "platform/video/svga_banks.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_modes.h"

namespace platform {

namespace {

constexpr uint8_t WRITE_MODE_MASK = 0x03, READ_MODE_1 = 0x08;
constexpr uint8_t ROTATE_MASK = 0x07, FUNCTION_SHIFT = 3, FUNCTION_MASK = 0x03;
constexpr uint8_t FUNCTION_REPLACE = 0, FUNCTION_AND = 1, FUNCTION_OR = 2;
constexpr uint8_t MAP_SHIFT = 2, MAP_MASK = 0x03;
constexpr uint8_t READ_MAP_MASK = 0x03;
constexpr uint32_t PLANE_OFFSET_MASK = PLANE_BYTES - 1;
constexpr uint8_t ALL_PLANES_MASK = (1 << PLANE_COUNT) - 1;
constexpr uint32_t VIDEO_ADDRESS_MASK = VIDEO_MEMORY_BYTES - 1;

uint8_t memory_map(const MachineState& s) {
    return (s.video.graphics.regs[GC_MISC] >> MAP_SHIFT) & MAP_MASK;
}

bool chain_4(const MachineState& s) {
    return s.video.sequencer.regs[SEQ_MEMORY_MODE] & SEQ_CHAIN_4;
}

uint8_t* plane(MachineState& s, int p) {
    return &s.video.memory[uint32_t(p) * PLANE_BYTES];
}

// The count is masked here, so callers can pass the whole rotate register, function bits included.
// 01h rotated by 1 gives 80h.
uint8_t rotate_right(uint8_t v, int n) {
    n &= ROTATE_MASK;
    return n ? static_cast<uint8_t>((v >> n) | (v << (8 - n))) : v;
}

uint8_t apply_function(uint8_t data, uint8_t latch, uint8_t function) {
    switch (function) {
        case FUNCTION_AND:
            return data & latch;
        case FUNCTION_OR:
            return data | latch;
        case FUNCTION_REPLACE:
            return data;
        default:
            return data ^ latch;
    }
}

// What one plane receives from a CPU write, by the graphics controller's write mode.
uint8_t plane_value(const VideoState& v, int p, uint8_t value) {
    const uint8_t* gc = v.graphics.regs;
    const uint8_t latch = v.latches[p];
    const uint8_t function = (gc[GC_ROTATE] >> FUNCTION_SHIFT) & FUNCTION_MASK;
    const uint8_t set_reset = (gc[GC_SET_RESET] >> p) & 1 ? 0xFF : 0x00;
    // A 1 bit takes the new data, a 0 bit keeps the latch.
    uint8_t mask = gc[GC_BIT_MASK];
    uint8_t data = 0;
    switch (gc[GC_MODE] & WRITE_MODE_MASK) {
        case 0: {
            const uint8_t rotated = rotate_right(value, gc[GC_ROTATE]);
            // Set/reset replaces the CPU byte for the planes enabled for it, and the logic
            // function then applies to either source.
            data = (gc[GC_ENABLE_SET_RESET] >> p) & 1 ? set_reset : rotated;
            data = apply_function(data, latch, function);
            break;
        }
        case 1:
            // The latch goes out unchanged, past the bit mask and the function, so a read followed
            // by a write copies all four planes at once.
            return latch;
        case 2:
            // The CPU value is a colour here: bit p fills the whole byte of plane p.
            data = apply_function((value >> p) & 1 ? 0xFF : 0x00, latch, function);
            break;
        default:
            // In write mode 3 the rotated CPU byte narrows the bit mask, and the colour comes from
            // set/reset regardless of its enable bits.
            mask &= rotate_right(value, gc[GC_ROTATE]);
            data = set_reset;
            break;
    }
    // With mask F0h, data FFh and latch 0Ah the plane receives FAh.
    return static_cast<uint8_t>((data & mask) | (latch & ~mask));
}

void planar_write(MachineState& s, uint32_t offset, uint8_t value) {
    VideoState& v = s.video;
    const uint8_t map_mask = v.sequencer.regs[SEQ_MAP_MASK];
    for (int p = 0; p < PLANE_COUNT; ++p) {
        if (map_mask & (1 << p)) plane(s, p)[offset] = plane_value(v, p, value);
    }
}

// Colour compare: a bit is 1 where every plane that counts matches the compare colour.
uint8_t colour_compare(const uint8_t* gc, const uint8_t* planes_at, uint32_t stride) {
    uint8_t result = 0xFF;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        if (!((gc[GC_COLOUR_DONT_CARE] >> p) & 1)) continue;
        const uint8_t want = (gc[GC_COLOUR_COMPARE] >> p) & 1 ? 0xFF : 0x00;
        result &= static_cast<uint8_t>(~(planes_at[uint32_t(p) * stride] ^ want));
    }
    return result;
}

uint8_t planar_read(MachineState& s, uint32_t offset) {
    VideoState& v = s.video;
    for (int p = 0; p < PLANE_COUNT; ++p)
        v.latches[p] = plane(s, p)[offset];
    const uint8_t* gc = v.graphics.regs;
    if (!(gc[GC_MODE] & READ_MODE_1)) return v.latches[gc[GC_READ_MAP] & READ_MAP_MASK];
    return colour_compare(gc, v.latches, 1);
}

// The planes that receive the CPU's byte unchanged: with write mode 0, no rotation, the
// replace function and every bit of the mask, those without set/reset.
uint8_t planes_taking_bytes(const VideoState& v) {
    constexpr uint8_t ROTATE_AND_FUNCTION = ROTATE_MASK | (FUNCTION_MASK << FUNCTION_SHIFT);
    const uint8_t* gc = v.graphics.regs;
    if ((gc[GC_MODE] & WRITE_MODE_MASK) != 0 || (gc[GC_ROTATE] & ROTATE_AND_FUNCTION) != 0 ||
        gc[GC_BIT_MASK] != 0xFF)
        return 0;
    return static_cast<uint8_t>(~gc[GC_ENABLE_SET_RESET]);
}

// The planes that a write reaches, lowest first: each bit of the map mask.
template <typename Plane>
void each_mapped_plane(const VideoState& v, Plane&& plane) {
    for (unsigned mask = v.sequencer.regs[SEQ_MAP_MASK] & ((1u << PLANE_COUNT) - 1); mask;
         mask &= mask - 1)
        plane(std::countr_zero(mask));
}

// The latches are not changed by writes, so each plane's value for one byte stays the same
// over a run.
void planar_fill(MachineState& s, uint32_t offset, uint32_t count, uint8_t value) {
    const VideoState& v = s.video;
    const uint8_t unchanged = planes_taking_bytes(v);
    each_mapped_plane(v, [&](int p) {
        const uint8_t byte = (unchanged >> p) & 1 ? value : plane_value(v, p, value);
        std::memset(plane(s, p) + offset, byte, count);
    });
}

void planar_copy_in(MachineState& s, uint32_t offset, const uint8_t* source, uint32_t count) {
    const VideoState& v = s.video;
    const uint8_t unchanged = planes_taking_bytes(v);
    each_mapped_plane(v, [&](int p) {
        uint8_t* to = plane(s, p) + offset;
        if ((unchanged >> p) & 1) {
            std::memcpy(to, source, count);
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
            to[i] = plane_value(v, p, source[i]);
    });
}

// Every read loads the latches: after a run they hold its last byte's planes.
void planar_copy_out(MachineState& s, uint32_t offset, uint8_t* destination, uint32_t count) {
    VideoState& v = s.video;
    const uint8_t* gc = v.graphics.regs;
    if (!(gc[GC_MODE] & READ_MODE_1)) {
        std::memcpy(destination, plane(s, gc[GC_READ_MAP] & READ_MAP_MASK) + offset, count);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = colour_compare(gc, plane(s, 0) + offset + i, PLANE_BYTES);
    }
    for (int p = 0; p < PLANE_COUNT; ++p)
        v.latches[p] = plane(s, p)[offset + count - 1];
}

// Outside the EGA/VGA graphics window: the bytes of a run from `linear` that the adapter
// decodes alike (up to the window's end, the monochrome memory's, the colour memory's); taken
// where it claims them, which is memory it lacks.
SpanPart outside_window(const MachineState& s, uint32_t linear, uint32_t count) {
    const uint32_t end = linear < VIDEO_WINDOW_END      ? VIDEO_WINDOW_END
                         : linear < COLOUR_MEMORY_START ? COLOUR_MEMORY_START
                                                        : VIDEO_MEMORY_END;
    return {count < end - linear ? count : end - linear, video_memory_claims(s, linear)};
}

// The EGA/VGA graphics window: the adapter's memory answers every address of it.
bool window_mapped(const MachineState& s) {
    return adapter_is_ega_class(s.config.adapter) && memory_map(s) <= MEMORY_MAP_A000_64K;
}

// Where a run from `linear` lands when a single plane stores its bytes as they come, or null:
// the rows of a 16-colour picture, written a plane at a time.
uint8_t* plain_plane_at(MachineState& s, uint32_t linear) {
    const int p =
        s.video.plain_plane_by_mask[s.video.sequencer.regs[SEQ_MAP_MASK] & ALL_PLANES_MASK];
    if (p < 0 || linear >= VIDEO_WINDOW_END) return nullptr;
    return plane(s, p) + (linear - VIDEO_WINDOW_START);
}

// The bytes of a run from `linear` (inside the window) up to the window's end.
uint32_t window_part(uint32_t linear, uint32_t count) {
    return count < VIDEO_WINDOW_END - linear ? count : VIDEO_WINDOW_END - linear;
}

// The part of a chain-4 run that stays inside video memory, the window's base added.
uint32_t chained_part(uint32_t index, uint32_t count) {
    return count < VIDEO_MEMORY_BYTES - index ? count : VIDEO_MEMORY_BYTES - index;
}

// The sum wraps at the end of video memory, so a high bank cannot index past the array.
uint32_t linear_index(const MachineState& s, uint32_t offset, bool for_write) {
    return (svga_window_base(s, for_write) + offset) & VIDEO_ADDRESS_MASK;
}

// Chain 4: one byte a pixel through the window's base.
[[gnu::noinline]] SpanPart chained_fill(MachineState& s, uint32_t offset, uint32_t count,
                                        uint8_t value) {
    const uint32_t index = linear_index(s, offset, true);
    const uint32_t part = chained_part(index, count);
    std::memset(&s.video.memory[index], value, part);
    return {part, true};
}

// The other runs, by the registers: outside the window, chain 4, or the planes' write logic.
[[gnu::noinline]] SpanPart fill_by_registers(MachineState& s, uint32_t linear, uint32_t count,
                                             uint8_t value) {
    if (linear >= VIDEO_WINDOW_END || !window_mapped(s)) return outside_window(s, linear, count);
    const uint32_t offset = linear - VIDEO_WINDOW_START;
    const uint32_t n = window_part(linear, count);
    if (chain_4(s)) return chained_fill(s, offset, n, value);
    planar_fill(s, offset, n, value);
    return {n, true};
}

[[gnu::noinline]] SpanPart copy_in_by_registers(MachineState& s, uint32_t linear,
                                                const uint8_t* source, uint32_t count) {
    if (linear >= VIDEO_WINDOW_END || !window_mapped(s)) return outside_window(s, linear, count);
    const uint32_t offset = linear - VIDEO_WINDOW_START;
    const uint32_t n = window_part(linear, count);
    if (chain_4(s)) {
        const uint32_t index = linear_index(s, offset, true);
        const uint32_t part = chained_part(index, n);
        std::memcpy(&s.video.memory[index], source, part);
        return {part, true};
    }
    planar_copy_in(s, offset, source, n);
    return {n, true};
}

}  // namespace

void update_plain_planes(MachineState& s) {
    VideoState& v = s.video;
    const uint8_t plain = window_mapped(s) && !chain_4(s) ? planes_taking_bytes(v) : 0;
    for (int mask = 0; mask < MAP_MASKS; ++mask) {
        const bool one_plain_plane = (mask & plain) && !(mask & (mask - 1));
        v.plain_plane_by_mask[mask] = one_plain_plane
                                          ? static_cast<int8_t>(std::countr_zero(unsigned(mask)))
                                          : NO_PLAIN_PLANE;
    }
}

bool video_memory_claims(const MachineState& s, uint32_t linear) {
    if (linear < VIDEO_WINDOW_START || linear >= VIDEO_MEMORY_END) return false;
    const AdapterKind adapter = s.config.adapter;
    // Without an adapter nothing answers in the whole range.
    if (!adapter_has_display(adapter)) return true;
    if (linear >= COLOUR_MEMORY_START) return false;
    // A CGA has no memory at B0000h.
    if (linear >= MONO_MEMORY_START) return adapter == AdapterKind::Cga;
    return adapter_is_ega_class(adapter) && memory_map(s) <= MEMORY_MAP_A000_64K;
}

bool video_memory_read(MachineState& s, uint32_t linear, uint8_t* value) {
    if (!video_memory_claims(s, linear)) return false;
    if (linear >= VIDEO_WINDOW_END || !adapter_has_display(s.config.adapter)) {
        *value = ABSENT_MEMORY;
        return true;
    }
    const uint32_t offset = (linear - VIDEO_WINDOW_START) & PLANE_OFFSET_MASK;
    *value = chain_4(s) ? s.video.memory[linear_index(s, offset, false)] : planar_read(s, offset);
    return true;
}

bool video_memory_write(MachineState& s, uint32_t linear, uint8_t value) {
    if (!video_memory_claims(s, linear)) return false;
    if (linear >= VIDEO_WINDOW_END || !adapter_has_display(s.config.adapter)) return true;
    const uint32_t offset = (linear - VIDEO_WINDOW_START) & PLANE_OFFSET_MASK;
    if (chain_4(s)) {
        s.video.memory[linear_index(s, offset, true)] = value;
        return true;
    }
    planar_write(s, offset, value);
    return true;
}

SpanPart video_memory_fill(MachineState& s, uint32_t linear, uint32_t count, uint8_t value) {
    if (uint8_t* to = plain_plane_at(s, linear)) {
        const uint32_t n = window_part(linear, count);
        std::memset(to, value, n);
        return {n, true};
    }
    return fill_by_registers(s, linear, count, value);
}

SpanPart video_memory_copy_in(MachineState& s, uint32_t linear, const uint8_t* source,
                              uint32_t count) {
    if (uint8_t* to = plain_plane_at(s, linear)) {
        const uint32_t n = window_part(linear, count);
        std::memcpy(to, source, n);
        return {n, true};
    }
    return copy_in_by_registers(s, linear, source, count);
}

SpanPart video_memory_copy_out(MachineState& s, uint32_t linear, uint8_t* destination,
                               uint32_t count) {
    if (linear >= VIDEO_WINDOW_END || !window_mapped(s)) {
        const SpanPart part = outside_window(s, linear, count);
        if (part.taken) std::memset(destination, ABSENT_MEMORY, part.count);
        return part;
    }
    const uint32_t offset = linear - VIDEO_WINDOW_START;
    const uint32_t n = window_part(linear, count);
    if (chain_4(s)) {
        const uint32_t index = linear_index(s, offset, false);
        const uint32_t part = chained_part(index, n);
        std::memcpy(destination, &s.video.memory[index], part);
        return {part, true};
    }
    planar_copy_out(s, offset, destination, n);
    return {n, true};
}

}  // namespace platform
