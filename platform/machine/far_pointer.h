// A real-mode far pointer: a paragraph and an offset into the 1 MiB address space.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t ADDRESS_SPACE_BYTES = 0x100000;  // 20 address lines
constexpr uint32_t ADDRESS_MASK = ADDRESS_SPACE_BYTES - 1;
constexpr uint32_t SEGMENT_BYTES = 0x10000;  // what an offset reaches

struct FarPtr {
    uint16_t offset = 0;
    uint16_t segment = 0;

    // paragraph x 16 + offset, wrapped at 1 MiB as on an 8086
    uint32_t linear() const { return ((uint32_t{segment} << 4) + offset) & ADDRESS_MASK; }
    friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

inline uint32_t linear_address(uint16_t segment, uint16_t offset) {
    return FarPtr{offset, segment}.linear();
}

}  // namespace platform
