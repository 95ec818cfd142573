// The DOS memory arena: the chain of memory control blocks over conventional memory.
#include "platform/dos/memory_arena.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dos/program_loader.h"
#include "platform/machine/byte_order.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

using platform::ARENA_FIRST_MCB;
using platform::ArenaResult;
using platform::DOS_ERROR_BAD_BLOCK;
using platform::DOS_ERROR_NO_MEMORY;

// Checks the arena calls against the raw headers they leave in memory. The tests allocate, free
// and resize blocks, then have chain() walk the headers from the first one and compare the list
// with the expected segments, owners and sizes. A header takes one paragraph in front of its
// block, so a split costs one paragraph and a join gains one; the expected numbers follow from
// that. Each test works on a new machine, whose arena starts as one free block.
constexpr uint16_t TOP = 0xA000;
// With the first header at 200h this is A000h - 200h - 1 = 9DFFh paragraphs.
constexpr uint16_t ALL_FREE = TOP - ARENA_FIRST_MCB - 1;  // one block over all memory
// An owner word of zero marks a block as free; a used block carries its owner's number there.
constexpr uint16_t FREE = 0;

struct Block {
    uint16_t segment;  // of the block, one past its header
    uint16_t owner;
    uint16_t size;
    // Lets EXPECT_EQ compare whole chains as vectors.
    friend bool operator==(const Block&, const Block&) = default;
};

// GoogleTest finds this by its name and argument type and uses it to print blocks in hex when a
// comparison fails.
void PrintTo(const Block& b, std::ostream* os) {
    *os << std::hex << "{" << b.segment << " owner " << b.owner << " size " << b.size << "}";
}

// Walks the chain as DOS does and checks its form: 'M' headers, one 'Z' at the end, the last
// block ending at the top of memory.
std::vector<Block> chain(const MachineState& s, uint16_t top = TOP) {
    std::vector<Block> blocks;
    uint16_t mcb = ARENA_FIRST_MCB;
    // The bound turns a chain that loops back on itself into a failure instead of a hang.
    for (int n = 0; n < 100; ++n) {
        // A header starts at its segment times 16: the type letter in byte 0, the owner in bytes 1
        // and 2, the size in paragraphs in bytes 3 and 4.
        const uint8_t* h = &s.memory[uint32_t{mcb} << 4];
        const uint16_t owner = platform::get_le16(&h[1]);
        const uint16_t size = platform::get_le16(&h[3]);
        blocks.push_back({static_cast<uint16_t>(mcb + 1), owner, size});
        if (h[0] == 'Z') {
            // The sum is made in int, so a size that runs past FFFFh shows as a mismatch and does
            // not wrap round to a plausible value.
            EXPECT_EQ(mcb + 1 + size, top) << "the last block does not end at the top";
            return blocks;
        }
        EXPECT_EQ(h[0], 'M') << "bad header at " << std::hex << mcb;
        // The size in a bad header cannot be trusted to lead to the next one, so the walk stops
        // with what it has.
        if (h[0] != 'M') return blocks;
        // Blocks lie back to back: a block at 201h of 10h paragraphs puts the next header at 211h.
        mcb = static_cast<uint16_t>(mcb + 1 + size);
    }
    ADD_FAILURE() << "the chain does not end";
    return blocks;
}

uint16_t allocate(MachineState& s, uint16_t paragraphs, uint16_t owner) {
    const ArenaResult r = platform::arena_allocate(s, paragraphs, owner);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. After
    // a failure the test goes on with whatever segment came back.
    EXPECT_EQ(r.error, 0) << "allocating " << paragraphs;
    return r.segment;
}

TEST(MemoryArena, AllocateTakesTheFirstBlockThatFitsAndFreeGivesItBack) {
    Machine m;
    MachineState& s = m.state();
    EXPECT_EQ(chain(s), (std::vector<Block>{{0x201, FREE, ALL_FREE}}));
    const uint16_t a = allocate(s, 0x10, 0x1111);
    const uint16_t b = allocate(s, 0x20, 0x2222);
    const uint16_t c = allocate(s, 0x30, 0x3333);
    EXPECT_EQ(a, 0x201);
    EXPECT_EQ(b, 0x212);
    EXPECT_EQ(c, 0x233);
    // The three blocks take 10h + 20h + 30h paragraphs and three headers, 63h in all, out of the
    // free block.
    EXPECT_EQ(chain(s), (std::vector<Block>{{a, 0x1111, 0x10},
                                            {b, 0x2222, 0x20},
                                            {c, 0x3333, 0x30},
                                            {0x264, FREE, ALL_FREE - 0x63}}));

    EXPECT_EQ(platform::arena_free(s, b), 0);
    EXPECT_EQ(allocate(s, 0x21, 0x4444), 0x264);  // too big for the hole: after c
    EXPECT_EQ(allocate(s, 0x18, 0x5555), b);      // fits the hole, which splits
    // The hole at 212h had 20h paragraphs. The 18h taken end at 22Ah, where the new header goes,
    // and 7 stay free behind it.
    EXPECT_EQ(chain(s)[2], (Block{0x22B, FREE, 0x20 - 0x18 - 1}));

    // Blocks that DOS does not know are refused, the chain untouched.
    const std::vector<Block> before = chain(s);
    // In turn: inside the first block, the first header itself, zero, and a segment above the top
    // of memory.
    for (const uint16_t bad :
         {uint16_t{0x202}, uint16_t{0x200}, uint16_t{0x0000}, uint16_t{0xB000}}) {
        EXPECT_EQ(platform::arena_free(s, bad), DOS_ERROR_BAD_BLOCK) << std::hex << bad;
        EXPECT_EQ(platform::arena_resize(s, bad, 1).error, DOS_ERROR_BAD_BLOCK) << std::hex << bad;
    }
    EXPECT_EQ(chain(s), before);
}

TEST(MemoryArena, FreeNeighboursJoinIntoOneBlock) {
    Machine m;
    MachineState& s = m.state();
    const uint16_t a = allocate(s, 0x10, 1);
    const uint16_t b = allocate(s, 0x20, 1);
    const uint16_t c = allocate(s, 0x30, 2);
    allocate(s, 0x40, 2);
    // The higher block goes first, so the join has to happen with a free block that follows the
    // one freed next.
    EXPECT_EQ(platform::arena_free(s, b), 0);
    EXPECT_EQ(platform::arena_free(s, a), 0);
    // a and b with b's header between them: 10h + 1 + 20h paragraphs.
    EXPECT_EQ(allocate(s, 0x31, 3), a);
    // c comes straight after the allocation, so the joined hole was used up with no free block
    // left over.
    EXPECT_EQ(chain(s)[1].segment, c);

    // Freeing every block leaves one free block over all of memory again.
    platform::arena_free_owned(s, 3);
    platform::arena_free_owned(s, 2);
    EXPECT_EQ(chain(s), (std::vector<Block>{{0x201, FREE, ALL_FREE}}));
    EXPECT_EQ(platform::arena_largest_free(s), ALL_FREE);
}

TEST(MemoryArena, FreeOwnedFreesOnlyThatOwnersBlocks) {
    Machine m;
    MachineState& s = m.state();
    // The owners alternate, so the freed blocks have used neighbours and must stay separate holes.
    const uint16_t a = allocate(s, 0x10, 0x0500);
    const uint16_t b = allocate(s, 0x10, 0x0600);
    const uint16_t c = allocate(s, 0x10, 0x0500);
    const uint16_t d = allocate(s, 0x10, 0x0600);
    platform::arena_free_owned(s, 0x0500);
    EXPECT_EQ(chain(s), (std::vector<Block>{{a, FREE, 0x10},
                                            {b, 0x0600, 0x10},
                                            {c, FREE, 0x10},
                                            {d, 0x0600, 0x10},
                                            {0x245, FREE, ALL_FREE - 0x44}}));
}

TEST(MemoryArena, ShrinkSplitsAndTheRestJoinsTheFreeBlockBehind) {
    Machine m;
    MachineState& s = m.state();
    const uint16_t a = allocate(s, 0x100, 7);
    const ArenaResult r = platform::arena_resize(s, a, 0x40);
    EXPECT_EQ(r.error, 0);
    // The new end is 201h + 40h = 241h. The free header moves there, and the free block from 242h
    // takes in both the rest of a and the old tail.
    EXPECT_EQ(chain(s), (std::vector<Block>{{a, 7, 0x40}, {0x242, FREE, ALL_FREE - 0x41}}));
    EXPECT_EQ(platform::arena_block_end(s, a), 0x241);

    // Shrinking a block with a used neighbour leaves a free block between them.
    const uint16_t b = allocate(s, 0x10, 8);
    // Of the 10h paragraphs given up, one becomes the header at 231h and 0Fh are free.
    EXPECT_EQ(platform::arena_resize(s, a, 0x30).error, 0);
    EXPECT_EQ(
        chain(s),
        (std::vector<Block>{
            {a, 7, 0x30}, {0x232, FREE, 0x0F}, {b, 8, 0x10}, {0x253, FREE, ALL_FREE - 0x52}}));
}

TEST(MemoryArena, GrowTakesTheFreeBlockThatFollows) {
    Machine m;
    MachineState& s = m.state();
    const uint16_t a = allocate(s, 0x40, 7);
    const uint16_t b = allocate(s, 0x40, 8);
    const uint16_t c = allocate(s, 0x40, 9);
    EXPECT_EQ(platform::arena_free(s, b), 0);
    EXPECT_EQ(platform::arena_resize(s, a, 0x60).error, 0);
    EXPECT_EQ(
        chain(s),
        (std::vector<Block>{
            {a, 7, 0x60}, {0x262, FREE, 0x20}, {c, 9, 0x40}, {0x2C4, FREE, ALL_FREE - 0xC3}}));
    // All of it: a, the hole and its header.
    EXPECT_EQ(platform::arena_resize(s, a, 0x81).error, 0);
    // The 81h are 40h + 1 + 40h, so the hole is gone and c is now second.
    EXPECT_EQ(chain(s)[1], (Block{c, 9, 0x40}));
}

struct RefusedGrowth {
    const char* what;
    bool free_b;       // the block after a is free
    uint16_t wanted;   // the size a asks for
    uint16_t largest;  // what DOS answers in BX
};

TEST(MemoryArena, GrowthBeyondTheFollowingFreeBlockIsRefusedWithTheLargestPossibleSize) {
    // Each wanted size is above the limit, the first two by just one paragraph: a alone has 40h,
    // and with b's header and space it can reach 81h.
    const RefusedGrowth cases[] = {
        {"used neighbour", false, 0x41, 0x40},
        {"free neighbour too small", true, 0x82, 0x81},
        {"everything", true, 0xFFFF, 0x81},
    };
    for (const RefusedGrowth& c : cases) {
        Machine m;
        MachineState& s = m.state();
        const uint16_t a = allocate(s, 0x40, 7);
        const uint16_t b = allocate(s, 0x40, 8);
        // This block keeps a freed b from joining the free tail, which would raise the limit.
        allocate(s, 0x40, 9);
        if (c.free_b) platform::arena_free(s, b);
        const ArenaResult r = platform::arena_resize(s, a, c.wanted);
        EXPECT_EQ(r.error, DOS_ERROR_NO_MEMORY) << c.what;
        EXPECT_EQ(r.largest, c.largest) << c.what;
        // A refusal must not grow the block part of the way, even when the neighbour is free.
        EXPECT_EQ(chain(s)[0], (Block{a, 7, 0x40})) << c.what;
        // The size given back works.
        EXPECT_EQ(platform::arena_resize(s, a, r.largest).error, 0) << c.what;
        // Called for its own checks; the list is not needed.
        chain(s);
    }

    // The last block grows up to the top of memory and no further.
    Machine m;
    MachineState& s = m.state();
    const uint16_t last = allocate(s, ALL_FREE, 7);
    const ArenaResult r = platform::arena_resize(s, last, ALL_FREE + 1);
    EXPECT_EQ(r.error, DOS_ERROR_NO_MEMORY);
    EXPECT_EQ(r.largest, ALL_FREE);
}

TEST(MemoryArena, AnAllocationTooLargeAnswersTheLargestFreeBlock) {
    Machine m;
    MachineState& s = m.state();
    const uint16_t a = allocate(s, 0x1000, 1);
    allocate(s, 0x10, 2);
    platform::arena_free(s, a);
    // What follows both blocks: two sizes and their two headers are gone from the whole.
    const uint16_t tail = ALL_FREE - 0x1000 - 0x10 - 2;
    for (const uint16_t wanted : {uint16_t{0xFFFF}, static_cast<uint16_t>(tail + 1)}) {
        const ArenaResult r = platform::arena_allocate(s, wanted, 3);
        EXPECT_EQ(r.error, DOS_ERROR_NO_MEMORY);
        EXPECT_EQ(r.largest, tail);
    }
    // An exact fit leaves no room for another header, and the hole of 1000h becomes the largest
    // free block.
    EXPECT_EQ(platform::arena_allocate(s, tail, 3).error, 0);
    const ArenaResult full = platform::arena_allocate(s, 0x1001, 3);
    EXPECT_EQ(full.error, DOS_ERROR_NO_MEMORY);
    EXPECT_EQ(full.largest, 0x1000);
    chain(s);
}

TEST(MemoryArena, MemoryTopOptionsEndTheChain) {
    struct TopCase {
        const char* option;
        uint16_t top;
    };
    // Memory is given in KB, and 1 KB is 40h paragraphs: 256 KB end at segment 4000h. The other
    // option takes the top segment itself, in hex.
    const TopCase cases[] = {{"--memory=640", 0xA000},
                             {"--memory=256", 0x4000},
                             {"--memory=64", 0x1000},
                             {"--memory-top=9FC0", 0x9FC0}};
    for (const TopCase& c : cases) {
        Machine m({c.option});
        EXPECT_EQ(chain(m.state(), c.top),
                  (std::vector<Block>{{0x201, FREE, static_cast<uint16_t>(c.top - 0x201)}}))
            << c.option;
    }
}

// The README promises this layout, and the reader's tests rely on it.
TEST(MemoryArena, FirstProgramHasItsEnvironmentAt0201hAndItsPspAt0212h) {
    Machine m({"--env=PROMPT=$P$G"});
    platform::LoadRequest request;
    request.dos_name = "C:\\COURS.EXE";
    MzSpec spec;
    spec.load_module.assign(0x300, 0x90);
    const platform::LoadResult loaded = platform::load_program(m.state(), make_mz(spec), request);
    ASSERT_EQ(loaded.error, 0) << loaded.reason;
    EXPECT_EQ(loaded.start.psp_segment, 0x212);
    EXPECT_EQ(loaded.start.image_segment, 0x222);
    // The environment belongs to the program's PSP, not to itself, so freeing by that owner
    // releases both. Its 16 paragraphs end at 211h, where the header of the PSP's block stands.
    EXPECT_EQ(chain(m.state()),
              (std::vector<Block>{{0x201, 0x212, 16}, {0x212, 0x212, TOP - 0x212}}));
    EXPECT_EQ(m.pc().read16(0x212, platform::psp::ENVIRONMENT), 0x201);
}

}  // namespace
}  // namespace platform_test
