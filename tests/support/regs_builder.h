// Registers for one interrupt call, named field by field: regs(0x3F00).bx(5).ds(data).dx(0x40);
// every register not named is zero.
#pragma once

#include <cstdint>

#include "platform/machine/regs.h"

namespace test_support {

class RegsBuilder {
  public:
    explicit RegsBuilder(uint16_t ax) { r_.ax = ax; }

    RegsBuilder& bx(uint16_t v) { return set(r_.bx, v); }
    RegsBuilder& cx(uint16_t v) { return set(r_.cx, v); }
    RegsBuilder& dx(uint16_t v) { return set(r_.dx, v); }
    RegsBuilder& si(uint16_t v) { return set(r_.si, v); }
    RegsBuilder& di(uint16_t v) { return set(r_.di, v); }
    RegsBuilder& ds(uint16_t v) { return set(r_.ds, v); }
    RegsBuilder& es(uint16_t v) { return set(r_.es, v); }

    operator platform::Regs() const { return r_; }

  private:
    RegsBuilder& set(uint16_t& field, uint16_t v) {
        field = v;
        return *this;
    }

    platform::Regs r_;
};

inline RegsBuilder regs(uint16_t ax) {
    return RegsBuilder(ax);
}

}  // namespace test_support
