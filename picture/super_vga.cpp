/*
 * Sets a 640 x 480 mode of 256 colours and writes picture rows through the 64 KiB window at A000h,
 * which shows one bank of video memory at a time. The mode set fills a table with each row's bank
 * and window offset. A row write takes one entry, selects its bank and sends the row to the plain
 * row writer or, if it crosses the window's end, through a store that changes banks midway. The
 * selected bank is remembered in the state, so selecting it again touches no port. The mode must
 * be set first, since the table and the ATI port come from it.
 */
#include "picture/super_vga.h"

#include <algorithm>

#include "picture/detect_adapter.h"
#include "picture/picture_modes.h"
#include "picture/rle_rows.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"

namespace picture {

namespace {

constexpr uint16_t GRAPHICS_SEGMENT = 0xA000;
constexpr uint16_t GRAPHICS_INDEX_PORT = 0x3CE, GRAPHICS_DATA_PORT = 0x3CF;
constexpr uint16_t TSENG_KEY_PORT_1 = 0x3BF, TSENG_KEY_PORT_2 = 0x3D8;
constexpr uint16_t TSENG_SEGMENT_PORT = 0x3CD;
constexpr uint8_t TSENG_KEY_1 = 0x03, TSENG_KEY_2 = 0xA0;
constexpr uint8_t TSENG_BANK_MASK = 0x0F, TSENG_READ_AND_WRITE = 0x11;

constexpr uint16_t PARADISE_UNLOCK = 0x050F;  // register 0Fh := 05h
constexpr uint8_t PARADISE_BANK_INDEX = 0x09;
constexpr int PARADISE_BANK_SHIFT = 4;  // the register counts 4 KiB

constexpr uint8_t ATI_BANK_INDEX = 0xB2;
constexpr uint8_t ATI_KEEP_BITS = 0xE1;  // bits 0 and 5-7 stay
constexpr int ATI_BANK_SHIFT = 1;

constexpr uint8_t TRIDENT_MISC_INDEX = 0x06;
constexpr uint8_t TRIDENT_64K_WINDOW = 0x04;
constexpr uint8_t TRIDENT_VERSION_INDEX = 0x0B;  // reading it selects the new mode
constexpr uint8_t TRIDENT_MODE_INDEX = 0x0E;
constexpr uint8_t TRIDENT_INVERTED_BIT = 0x02;

constexpr uint8_t BYTE_MASK = 0xFF;
constexpr uint8_t CROSSES = 0xFF, STAYS = 0x00;

// A 16-bit output puts its low byte in the index port and its high byte in the data port after it:
// index 09h with value 10h goes out as 1009h.
void out_index_value(platform::Pc& pc, uint16_t port, uint8_t index, uint8_t value) {
    pc.out16(port, static_cast<uint16_t>(index | value << 8));
}

// A bank switch between or inside rows: the interrupts that some chipsets' switch enables may
// run a handler, so the rows read their source from memory again.
void select_bank_for_rows(platform::Pc& pc, PictureState& state, uint16_t bank,
                          SourceCache& source) {
    // Comparing before and after keeps the cached source when the bank was already selected, since
    // select_bank then does nothing.
    const uint16_t before = state.bank.current_bank;
    select_bank(pc, state, bank);
    if (state.bank.current_bank != before) source.forget();
}

// A row that runs past the window's end: each stored byte goes to the next offset, and the bank
// steps on after a byte stored at the window's last offset.
class BankedStore {
  public:
    // The bank of `destination` must already be selected, and the row decoder must read through
    // this same `source`, or forgetting it here would not reach the reader.
    BankedStore(platform::Pc& pc, PictureState& state, platform::FarPtr destination,
                SourceCache& source)
        : pc_(pc), state_(state), destination_(destination), source_(source) {}
    // The first argument is ignored: the position is kept in destination_, so the parts of a row
    // must arrive in order. From offset FF00h a count of 640 is split into 256 bytes in this bank
    // and 384 from offset 0 of the next.
    void fill(int16_t, uint32_t count, uint8_t value) {
        while (count > 0) {
            const uint32_t n = part(count);
            pc_.fill(destination_, n, value);
            moved(n);
            count -= n;
        }
    }
    void copy(int16_t, const uint8_t* bytes, uint32_t count) {
        while (count > 0) {
            const uint32_t n = part(count);
            pc_.copy_in(destination_, bytes, n);
            moved(n);
            bytes += n;
            count -= n;
        }
    }

  private:
    // The bytes of `count` that fit before the window's end.
    uint32_t part(uint32_t count) const {
        const uint32_t room = platform::SEGMENT_BYTES - destination_.offset;
        return count < room ? count : room;
    }
    void moved(uint32_t n) {
        // part() stops each store at the window's end, so the 16-bit sum is 0 exactly when the
        // last offset was filled. The callers pass n above 0, so a row that starts at offset 0 is
        // not taken for a wrap.
        destination_.offset = static_cast<uint16_t>(destination_.offset + n);
        if (destination_.offset == 0)
            select_bank_for_rows(pc_, state_, static_cast<uint16_t>(state_.bank.current_bank + 1),
                                 source_);
    }
    platform::Pc& pc_;
    PictureState& state_;
    platform::FarPtr destination_;
    SourceCache& source_;
};

}  // namespace

void set_super_vga_mode(platform::Pc& pc, PictureState& state) {
    platform::Regs r;
    r.ax = static_cast<uint16_t>(state.display_adapter & BYTE_MASK);  // AH=00h, the mode
    pc.intr(platform::INT_VIDEO, r);
    // select_bank writes to this port, so it has to be known before the first bank switch on an
    // ATI card.
    if (state.display_adapter == ADAPTER_ATI)
        state.bank.ati_port = pc.read16(VIDEO_ROM_SEGMENT, ATI_PORT_OFFSET);
    load_256_colour_dac(pc, state);
    state.screen.screen_width = SUPER_VGA_WIDTH;
    state.screen.screen_height = SUPER_VGA_HEIGHT;
    state.screen.screen_bytes_per_line = static_cast<int16_t>(SUPER_VGA_WIDTH);
    state.screen.screen_segment = GRAPHICS_SEGMENT;
    // Comes last because it computes from the width and height set above.
    build_banked_row_table(state);
}

void build_banked_row_table(PictureState& state) {
    for (int y = 0; y < state.screen.screen_height && y < ROW_TABLE_ENTRIES; ++y) {
        // Row 102 starts at 65280, which is bank 0, offset FF00h, and crosses; row 103 starts at
        // 65920, bank 1, offset 384. Row 479 starts at 306560, in bank 4, so the product needs 32
        // bits.
        const uint32_t p = uint32_t(y) * state.screen.screen_width;
        BankedRowEntry& e = state.screen.banked_rows[y];
        e.window_offset = static_cast<uint16_t>(p & 0xFFFF);
        e.bank = static_cast<uint8_t>((p >> 16) & BYTE_MASK);
        // A row just below the threshold still ends inside the window: row 101 starts at FC80h and
        // its 640 bytes end before FF00h.
        e.crosses_window = e.window_offset >= BANK_CROSS_THRESHOLD ? CROSSES : STAYS;
    }
}

void select_bank(platform::Pc& pc, PictureState& state, uint16_t bank) {
    const uint8_t b = static_cast<uint8_t>(bank & BYTE_MASK);
    if (b == state.bank.current_bank) return;
    // Recorded for every adapter, also for those that have no case below and get no port output.
    state.bank.current_bank = b;
    switch (state.display_adapter) {
        case ADAPTER_PARADISE:
            // The unlock goes out before the bank register is written. Bank 1 becomes 10h: sixteen
            // steps of 4 KiB are one 64 KiB bank.
            pc.out16(GRAPHICS_INDEX_PORT, PARADISE_UNLOCK);
            out_index_value(pc, GRAPHICS_INDEX_PORT, PARADISE_BANK_INDEX,
                            static_cast<uint8_t>(b << PARADISE_BANK_SHIFT));
            break;
        case ADAPTER_ATI: {
            const uint16_t port = state.bank.ati_port;
            // With interrupts off, no handler can select another index between the output and the
            // read that depends on it. The bank goes into bits 1-4 of the value read back, so bank
            // 3 adds 06h.
            pc.disable_interrupts();
            pc.out8(port, ATI_BANK_INDEX);
            const uint8_t old = pc.in8(static_cast<uint16_t>(port + 1));
            out_index_value(pc, port, ATI_BANK_INDEX,
                            static_cast<uint8_t>((old & ATI_KEEP_BITS) | (b << ATI_BANK_SHIFT)));
            pc.enable_interrupts();
            break;
        }
        case ADAPTER_TRIDENT: {
            pc.disable_interrupts();
            pc.out8(GRAPHICS_INDEX_PORT, TRIDENT_MISC_INDEX);
            const uint8_t misc = pc.in8(GRAPHICS_DATA_PORT);
            out_index_value(pc, GRAPHICS_INDEX_PORT, TRIDENT_MISC_INDEX,
                            static_cast<uint8_t>(misc | TRIDENT_64K_WINDOW));
            // Only the act of reading matters, so the value is dropped; it must come before the
            // write to register 0Eh. The bank goes out with bit 1 inverted: bank 0 as 02h, bank 1
            // as 03h, bank 2 as 00h.
            pc.out8(SEQUENCER_INDEX_PORT, TRIDENT_VERSION_INDEX);
            pc.in8(SEQUENCER_DATA_PORT);
            out_index_value(pc, SEQUENCER_INDEX_PORT, TRIDENT_MODE_INDEX,
                            static_cast<uint8_t>(b ^ TRIDENT_INVERTED_BIT));
            pc.enable_interrupts();
            break;
        }
        case ADAPTER_TSENG:
            // Both keys go out before the segment port is written. The multiplication copies the
            // bank into both halves of the byte, one for reads and one for writes: bank 3 gives
            // 33h.
            pc.out8(TSENG_KEY_PORT_1, TSENG_KEY_1);
            pc.out8(TSENG_KEY_PORT_2, TSENG_KEY_2);
            pc.out8(TSENG_SEGMENT_PORT,
                    static_cast<uint8_t>((b & TSENG_BANK_MASK) * TSENG_READ_AND_WRITE));
            break;
        default:
            break;
    }
}

// Does not select the first bank: the caller does that, and only the steps into following banks
// happen here.
int16_t decode_rle_row_banked(platform::Pc& pc, PictureState& state, platform::FarPtr destination) {
    SourceCache source(pc);
    BankedStore store(pc, state, destination, source);
    return decode_rle_row_into(state, destination.segment, store, source);
}

void write_banked_row(platform::Pc& pc, PictureState& state, const BankedRowEntry& entry) {
    SourceCache source(pc);
    write_banked_row(pc, state, entry, source);
}

void write_banked_row(platform::Pc& pc, PictureState& state, const BankedRowEntry& entry,
                      SourceCache& source) {
    select_bank_for_rows(pc, state, entry.bank, source);
    platform::FarPtr destination{entry.window_offset, state.screen.screen_segment};
    if (entry.crosses_window == STAYS) {
        write_row(pc, state, destination, source);
        return;
    }
    BankedStore store(pc, state, destination, source);
    if (state.header.compression == COMPRESSION_RLE) {
        decode_rle_row_into(state, destination.segment, store, source);
        return;
    }
    // The source is left where the last stored byte was read.
    const platform::FarPtr first = state.row.source;
    copy_raw_row_into(state, destination.segment, store, source);
    // Replaces the position the copy left. A negative copy_count counts as 0, and the offset wraps
    // within the segment: 32 bytes from FFF0h end at 0010h.
    state.row.source = first;
    state.row.source.offset =
        static_cast<uint16_t>(first.offset + std::max<int16_t>(state.row.copy_count, 0));
}

}  // namespace picture
