// INT 10h AH=10h: the attribute controller's palette registers (EGA and VGA) and the DAC's
// colour registers (VGA), one at a time or as a block in the caller's memory.
#include "platform/bios/video_bios_services.h"
#include "platform/machine/pc.h"
#include "platform/machine/video_state.h"
#include "platform/video/vga_registers.h"

namespace platform {

namespace {

constexpr uint8_t DAC_COMPONENTS = 3;
constexpr uint8_t PALETTE_AND_OVERSCAN = ATTR_PALETTE_COUNT + 1;
constexpr uint16_t DAC_INDEX_MASK = DAC_ENTRIES - 1;

}  // namespace

void palette_services(Pc& pc, Regs& r) {
    MachineState& s = pc.state();
    if (!adapter_is_ega_class(s.config.adapter)) return;
    const bool vga = s.config.adapter == AdapterKind::Vga;
    AttributeRegs& attr = s.video.attribute;
    DacRegs& dac = s.video.dac;
    switch (r.al()) {
        case 0x00:  // set one palette register
            if (r.bl() <= ATTR_OVERSCAN) attr.regs[r.bl()] = r.bh();
            break;
        case 0x02:  // all sixteen and the overscan from ES:DX
            for (uint8_t i = 0; i < PALETTE_AND_OVERSCAN; ++i)
                attr.regs[i] = pc.read8(r.es, static_cast<uint16_t>(r.dx + i));
            break;
        case 0x07:  // read one palette register
            if (vga && r.bl() <= ATTR_OVERSCAN) r.set_bh(attr.regs[r.bl()]);
            break;
        case 0x10:  // set one DAC register
            if (!vga) break;
            dac.colours[r.bl()][0] = r.dh() & DAC_COMPONENT_MASK;
            dac.colours[r.bl()][1] = r.ch() & DAC_COMPONENT_MASK;
            dac.colours[r.bl()][2] = r.cl() & DAC_COMPONENT_MASK;
            break;
        case 0x12:  // CX DAC registers from BX on, from ES:DX
            if (!vga) break;
            for (uint16_t n = 0; n < r.cx; ++n)
                for (uint8_t c = 0; c < DAC_COMPONENTS; ++c)
                    dac.colours[(r.bx + n) & DAC_INDEX_MASK][c] =
                        pc.read8(r.es, static_cast<uint16_t>(r.dx + n * DAC_COMPONENTS + c)) &
                        DAC_COMPONENT_MASK;
            break;
        case 0x15:  // read one DAC register
            if (!vga) break;
            r.set_dh(dac.colours[r.bl()][0]);
            r.set_ch(dac.colours[r.bl()][1]);
            r.set_cl(dac.colours[r.bl()][2]);
            break;
        case 0x17:  // CX DAC registers from BX on, to ES:DX
            if (!vga) break;
            for (uint16_t n = 0; n < r.cx; ++n)
                for (uint8_t c = 0; c < DAC_COMPONENTS; ++c)
                    pc.write8(r.es, static_cast<uint16_t>(r.dx + n * DAC_COMPONENTS + c),
                              dac.colours[(r.bx + n) & DAC_INDEX_MASK][c]);
            break;
        default:
            break;
    }
}

}  // namespace platform
