/*
 * Manages the chain of memory blocks directly in the machine's memory, with no list kept beside
 * it. Walks start at ARENA_FIRST_MCB and step from header to header by the stored sizes, until the
 * 'Z' block, an invalid header or the block limit. Allocation and resizing cut blocks with split.
 * Freeing just marks a block; merge_following joins free neighbours later, when a walk looks for
 * space or a block grows.
 */
#include "platform/dos/memory_arena.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/machine/machine_state.h"

namespace platform {

namespace {

constexpr uint8_t MCB_MIDDLE = 'M';
constexpr uint8_t MCB_LAST = 'Z';
constexpr int MCB_OWNER = 1, MCB_SIZE = 3, MCB_NAME = 8, MCB_NAME_LENGTH = 8;
constexpr int MAX_BLOCKS = 4096;  // a walk longer than this means a damaged chain

// A view of one header, not a copy: the fields are read from memory at each call, so an Mcb shows
// the new size after split or merge_following has rewritten its header. Copying an Mcb copies the
// address.
struct Mcb {
    MachineState* ms;
    uint16_t segment;
    uint32_t base() const { return uint32_t{segment} << 4; }
    uint8_t kind() const { return ms->memory[base()]; }
    uint16_t word(int off) const {
        return static_cast<uint16_t>(ms->memory[base() + off] |
                                     (ms->memory[base() + off + 1] << 8));
    }
    void set_word(int off, uint16_t v) {
        ms->memory[base() + off] = static_cast<uint8_t>(v);
        ms->memory[base() + off + 1] = static_cast<uint8_t>(v >> 8);
    }
    uint16_t owner() const { return word(MCB_OWNER); }
    uint16_t size() const { return word(MCB_SIZE); }
    bool last() const { return kind() == MCB_LAST; }
    bool valid() const { return kind() == MCB_MIDDLE || kind() == MCB_LAST; }
    // The header takes one paragraph of its own: a header at 0200h with size 0010h is followed by
    // the one at 0211h.
    uint16_t next_segment() const { return static_cast<uint16_t>(segment + size() + 1); }
    void write(uint8_t k, uint16_t own, uint16_t sz) {
        ms->memory[base()] = k;
        set_word(MCB_OWNER, own);
        set_word(MCB_SIZE, sz);
        // A free block carries no name. For an owned block the old name bytes stay until
        // arena_set_owner replaces them.
        if (own == FREE_OWNER) std::memset(&ms->memory[base() + MCB_NAME], 0, MCB_NAME_LENGTH);
    }
};

// Joins a free block with the free blocks that follow it.
void merge_following(MachineState& s, Mcb block) {
    while (!block.last()) {
        Mcb next{&s, block.next_segment()};
        if (!next.valid() || next.owner() != FREE_OWNER) return;
        // The swallowed header becomes usable space, hence the 1: free blocks of 10 and 20
        // paragraphs make one of 31. Taking the follower's kind passes a 'Z' on, so the chain
        // still ends.
        block.write(next.kind(), FREE_OWNER, static_cast<uint16_t>(block.size() + next.size() + 1));
    }
}

// Cuts a block to `paragraphs`, the rest becoming a free block behind it.
void split(MachineState& s, Mcb block, uint16_t paragraphs) {
    if (block.size() <= paragraphs) return;
    // The kind is saved before the block turns into 'M', since the tail must inherit a 'Z'.
    // Cutting 100 paragraphs to 40 leaves 59 behind a new header; cutting 41 to 40 leaves a free
    // block of size 0.
    const uint8_t kind = block.kind();
    const uint16_t rest = static_cast<uint16_t>(block.size() - paragraphs - 1);
    block.write(MCB_MIDDLE, block.owner(), paragraphs);
    Mcb tail{&s, block.next_segment()};
    tail.write(kind, FREE_OWNER, rest);
    merge_following(s, tail);
}

// `segment` is the block's first usable paragraph, one past its header. On false, *found is
// unchanged.
bool find_block(MachineState& s, uint16_t segment, Mcb* found) {
    Mcb m{&s, ARENA_FIRST_MCB};
    for (int i = 0; i < MAX_BLOCKS && m.valid(); ++i) {
        if (uint16_t(m.segment + 1) == segment) {
            *found = m;
            return true;
        }
        if (m.last()) break;
        m = Mcb{&s, m.next_segment()};
    }
    return false;
}

}  // namespace

void arena_init(MachineState& s, uint16_t memory_top_segment) {
    // The header's own paragraph is subtracted: with the top at A000h the size is 9DFFh, and the
    // block ends exactly at the top.
    Mcb first{&s, ARENA_FIRST_MCB};
    first.write(MCB_LAST, FREE_OWNER,
                static_cast<uint16_t>(memory_top_segment - ARENA_FIRST_MCB - 1));
}

// Joins free blocks on the way, so it writes to headers in spite of the const parameter; owned
// blocks are not changed. Returns 0 when nothing is free.
uint16_t arena_largest_free(const MachineState& cs) {
    MachineState& s = const_cast<MachineState&>(cs);
    uint16_t largest = 0;
    Mcb m{&s, ARENA_FIRST_MCB};
    for (int i = 0; i < MAX_BLOCKS && m.valid(); ++i) {
        if (m.owner() == FREE_OWNER) {
            merge_following(s, m);
            if (m.size() > largest) largest = m.size();
        }
        if (m.last()) break;
        m = Mcb{&s, m.next_segment()};
    }
    return largest;
}

// First fit: takes the lowest free block that is large enough, after joining it with its free
// followers. On failure the result tells the caller what size would have fitted.
ArenaResult arena_allocate(MachineState& s, uint16_t paragraphs, uint16_t owner) {
    Mcb m{&s, ARENA_FIRST_MCB};
    for (int i = 0; i < MAX_BLOCKS && m.valid(); ++i) {
        if (m.owner() == FREE_OWNER) {
            merge_following(s, m);
            if (m.size() >= paragraphs) {
                split(s, m, paragraphs);
                // Size and kind are read again here because split has just changed them.
                m.write(m.kind(), owner, m.size());
                return {0, static_cast<uint16_t>(m.segment + 1), 0};
            }
        }
        if (m.last()) break;
        m = Mcb{&s, m.next_segment()};
    }
    return {DOS_ERROR_NO_MEMORY, 0, arena_largest_free(s)};
}

ArenaResult arena_resize(MachineState& s, uint16_t segment, uint16_t paragraphs) {
    Mcb block{&s, 0};
    if (!find_block(s, segment, &block)) return {DOS_ERROR_BAD_BLOCK, 0, 0};
    if (paragraphs <= block.size()) {
        split(s, block, paragraphs);
        return {0, segment, 0};
    }
    // Growing takes the free blocks that follow, if they are enough.
    uint32_t available = block.size();
    if (!block.last()) {
        Mcb next{&s, block.next_segment()};
        if (next.valid() && next.owner() == FREE_OWNER) {
            merge_following(s, next);
            // The follower's header counts as space too: a block of 10 before a free one of 20 can
            // grow to 31. A request for 32 fails with 31 as the largest, and the block keeps its
            // 10.
            available += uint32_t{next.size()} + 1;
        }
    }
    if (available < paragraphs) {
        return {DOS_ERROR_NO_MEMORY, 0, static_cast<uint16_t>(available)};
    }
    // Available space above the block's own size means that the follower is valid and free. The
    // block takes it whole, with its kind, and split gives back the surplus: growing to 25 of 31
    // leaves 5 free.
    Mcb next{&s, block.next_segment()};
    block.write(next.kind(), block.owner(), static_cast<uint16_t>(available));
    split(s, block, paragraphs);
    return {0, segment, 0};
}

uint16_t arena_free(MachineState& s, uint16_t segment) {
    Mcb block{&s, 0};
    if (!find_block(s, segment, &block)) return DOS_ERROR_BAD_BLOCK;
    block.write(block.kind(), FREE_OWNER, block.size());
    return 0;
}

void arena_free_owned(MachineState& s, uint16_t owner) {
    Mcb m{&s, ARENA_FIRST_MCB};
    for (int i = 0; i < MAX_BLOCKS && m.valid(); ++i) {
        // Kind and size are kept, so the step to the next header still works after the block is
        // freed.
        if (m.owner() == owner) m.write(m.kind(), FREE_OWNER, m.size());
        if (m.last()) break;
        m = Mcb{&s, m.next_segment()};
    }
    arena_largest_free(s);  // joins the freed neighbours
}

void arena_set_owner(MachineState& s, uint16_t segment, uint16_t owner, const char* name) {
    Mcb block{&s, 0};
    if (!find_block(s, segment, &block)) return;
    block.set_word(MCB_OWNER, owner);
    std::memset(&s.memory[block.base() + MCB_NAME], 0, MCB_NAME_LENGTH);
    if (name) {
        // Copies up to 8 characters and stops at a dot: "PROGRAM.EXE" is stored as "PROGRAM". A
        // null name leaves the field zeroed.
        for (int i = 0; i < MCB_NAME_LENGTH && name[i] && name[i] != '.'; ++i) {
            s.memory[block.base() + MCB_NAME + i] = static_cast<uint8_t>(name[i]);
        }
    }
}

// Reads the header just below `segment` without searching the chain, so the caller must pass the
// start of a block.
uint16_t arena_block_end(const MachineState& cs, uint16_t segment) {
    MachineState& s = const_cast<MachineState&>(cs);
    Mcb block{&s, static_cast<uint16_t>(segment - 1)};
    return static_cast<uint16_t>(segment + block.size());
}

}  // namespace platform
