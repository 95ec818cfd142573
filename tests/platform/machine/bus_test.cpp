// The ground floor on its own: a Pc answers through the bus it is made with, and the machine's
// mapping has an owner. Linked with platform_machine alone, so that any call from the machine
// into a device fails to link.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/bus.h"
#include "platform/machine/machine_mapping.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace platform {
namespace {

class NoServices final : public ProcessServices {
  public:
    int run_program(Pc&, const ProgramLaunch&) override { return -1; }
    void host_output(uint8_t) override {}
};

// A machine with no device: cleared, as MachineMapping::create leaves it.
class BareMachine {
  public:
    BareMachine() {
        std::string reason;
        mapping_ = MachineMapping::create(MachineConfig{}, &reason);
        if (!mapping_) ADD_FAILURE() << reason;
    }
    MachineState& state() { return mapping_.state(); }
    Pc make_pc(Bus bus) { return Pc(state(), services_, ProgramStart{}, std::move(bus)); }

  private:
    MachineMapping mapping_;
    NoServices services_;
};

// A device of the test: a register per port, and memory at even addresses that answers with
// its address's low byte plus what was written last.
struct ProbeDevice {
    static inline uint8_t ports[0x10000] = {};
    static inline int port_reads = 0;
    static inline uint8_t last_written = 0;
    static inline int memory_writes = 0;

    static uint8_t in(MachineState&, uint16_t port) {
        ++port_reads;
        return ports[port];
    }
    static void out(MachineState&, uint16_t port, uint8_t value) { ports[port] = value; }
    static bool read(MachineState&, uint32_t linear, uint8_t* value) {
        if (linear % 2) return false;
        *value = static_cast<uint8_t>(linear + last_written);
        return true;
    }
    static bool write(MachineState&, uint32_t linear, uint8_t value) {
        if (linear % 2) return false;
        last_written = value;
        ++memory_writes;
        return true;
    }
    // A span handler that does the first byte of a run, as `write` would, and leaves the rest.
    static platform::SpanPart fill(MachineState& s, uint32_t linear, uint32_t, uint8_t value) {
        if (write(s, linear, value)) return {1, true};
        return {1, false};
    }
    static void reset() {
        std::fill(std::begin(ports), std::end(ports), uint8_t{0});
        port_reads = 0;
        last_written = 0;
        memory_writes = 0;
    }
};

TEST(Bus, WithoutDevicesMemoryIsPlainPortsReadOpenAndInterruptsReturnAtOnce) {
    BareMachine m;
    Pc pc = m.make_pc(Bus{});
    for (const uint32_t linear : {0x00400u, 0xA0000u, 0xB8000u, 0xC0000u, 0xFFFFFu}) {
        pc.write_linear8(linear, 0x5A);
        EXPECT_EQ(pc.read_linear8(linear), 0x5A) << std::hex << linear;
    }
    pc.out8(0x3D4, 0x0E);
    EXPECT_EQ(pc.in8(0x3D4), OPEN_BUS);
    Regs r;
    r.ax = 0x1234;
    pc.intr(0x10, r);
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_FALSE(pc.service_events());
}

TEST(Bus, PortRangesAnswerFromTheirFirstToTheirLastPort) {
    ProbeDevice::reset();
    Bus bus;
    bus.attach_ports({0x3C0, 0x3CF, ProbeDevice::in, ProbeDevice::out});
    bus.attach_ports({0x3C8, 0x3D0, nullptr, nullptr});  // overlapped: the first one answers
    BareMachine m;
    Pc pc = m.make_pc(std::move(bus));
    pc.out16(0x3C0, 0xBEEF);
    pc.out8(0x3CF, 0x77);
    pc.out8(0x3BF, 0x11);
    EXPECT_EQ(ProbeDevice::ports[0x3C0], 0xEF);
    EXPECT_EQ(ProbeDevice::ports[0x3C1], 0xBE);
    EXPECT_EQ(ProbeDevice::ports[0x3CF], 0x77);
    EXPECT_EQ(ProbeDevice::ports[0x3BF], 0x00);
    EXPECT_EQ(pc.in8(0x3CF), 0x77);
    EXPECT_EQ(pc.in8(0x3D0), OPEN_BUS);  // a range without a reader
    EXPECT_EQ(pc.in8(0x3BF), OPEN_BUS);
    EXPECT_EQ(ProbeDevice::port_reads, 1);
}

// A device that counts the words given to its word handler.
struct WordProbe {
    static inline int calls = 0;
    static inline uint16_t port = 0, value = 0;
    static void write16(MachineState&, uint16_t p, uint16_t v) {
        ++calls;
        port = p;
        value = v;
    }
};

// A word goes to a range's word handler where the range answers both its ports, else as its
// two bytes, each to the range that answers its port.
TEST(Bus, AWordGoesToTheWordHandlerOfARangeThatAnswersBothItsPorts) {
    using Words = WordProbe;
    ProbeDevice::reset();
    Bus bus;
    bus.attach_ports({0x3C4, 0x3C5, nullptr, ProbeDevice::out, Words::write16});
    bus.attach_ports({0x3C6, 0x3C9, nullptr, ProbeDevice::out});
    BareMachine m;
    Pc pc = m.make_pc(std::move(bus));
    pc.out16(0x3C4, 0x0F02);
    EXPECT_EQ(Words::calls, 1);
    EXPECT_EQ(Words::port, 0x3C4);
    EXPECT_EQ(Words::value, 0x0F02);
    EXPECT_EQ(ProbeDevice::ports[0x3C4], 0x00) << "not also as bytes";
    pc.out16(0x3C5, 0x3412);  // its high byte is the next range's
    pc.out16(0x3C3, 0x5678);  // its low byte answers to no range
    EXPECT_EQ(Words::calls, 1);
    EXPECT_EQ(ProbeDevice::ports[0x3C5], 0x12);
    EXPECT_EQ(ProbeDevice::ports[0x3C6], 0x34);
    EXPECT_EQ(ProbeDevice::ports[0x3C4], 0x56);
}

TEST(Bus, MemoryRangesTakeWhatTheyClaimAndLeaveTheRestToPlainMemory) {
    ProbeDevice::reset();
    Bus bus;
    bus.attach_memory({0xA0000, 0xB0000, ProbeDevice::read, ProbeDevice::write});
    bus.attach_memory({0xC0000, 0x100000, nullptr, nullptr});  // a ROM
    BareMachine m;
    MachineState& s = m.state();
    Pc pc = m.make_pc(std::move(bus));

    pc.write8(0xA000, 0x0010, 0x03);  // claimed: the device takes it
    EXPECT_EQ(ProbeDevice::memory_writes, 1);
    EXPECT_EQ(s.memory[0xA0010], 0x00);
    EXPECT_EQ(pc.read8(0xA000, 0x0010), 0x13);
    pc.write8(0xA000, 0x0011, 0x44);  // left: plain memory
    EXPECT_EQ(s.memory[0xA0011], 0x44);
    EXPECT_EQ(pc.read8(0xA000, 0x0011), 0x44);
    EXPECT_EQ(ProbeDevice::memory_writes, 1);
    pc.write_linear8(0xB0000, 0x55);  // past the range's end
    EXPECT_EQ(pc.read_linear8(0xB0000), 0x55);

    s.memory[0xC0000] = 0xAA;  // what power-on put into the ROM
    pc.write_linear8(0xC0000, 0x00);
    pc.write_linear8(0xFFFFF, 0x00);
    EXPECT_EQ(pc.read_linear8(0xC0000), 0xAA);
    EXPECT_EQ(s.memory[0xFFFFF], 0x00);
    s.memory[0xFFFFF] = 0x5A;
    EXPECT_EQ(pc.read8(0xFFFF, 0x000F), 0x5A);
}

TEST(Bus, AMemoryPageAnswersToTheFirstRangeOnItWithinThatRangesBounds) {
    ProbeDevice::reset();
    Bus bus;
    bus.attach_memory({0xD0800, 0xD1800, ProbeDevice::read, ProbeDevice::write});
    bus.attach_memory({0xD1800, 0xD3000, nullptr, nullptr});  // shares page D1000h
    BareMachine m;
    Pc pc = m.make_pc(std::move(bus));
    const struct {
        uint32_t linear;
        bool device;
    } cases[] = {
        {0xD0400, false}, {0xD0800, true},  {0xD17FE, true},
        {0xD1800, false}, {0xD2000, false}, {0xD3000, false},
    };
    for (const auto& c : cases) {
        const int before = ProbeDevice::memory_writes;
        pc.write_linear8(c.linear, 0x42);
        EXPECT_EQ(ProbeDevice::memory_writes - before, c.device ? 1 : 0) << std::hex << c.linear;
    }
    EXPECT_EQ(m.state().memory[0xD1800], 0x42);  // plain memory: the page is the first range's
    EXPECT_EQ(m.state().memory[0xD2000], 0x00);  // the second range's own page: lost
    EXPECT_EQ(m.state().memory[0xD3000], 0x42);
}

// A range without span handlers takes a run byte by byte; a run crosses plain memory, the
// ranges, a page that two ranges share and the 1 MiB wrap as its bytes one at a time would.
TEST(Bus, ARunMeetsEachRangeAndPlainMemoryAsItsBytesOneAtATimeWould) {
    const auto wired = [] {
        Bus bus;
        bus.attach_memory(
            {0xD0800, 0xD1800, ProbeDevice::read, ProbeDevice::write, ProbeDevice::fill});
        bus.attach_memory({0xD1800, 0xD3000, nullptr, nullptr});  // shares page D1000h
        bus.attach_memory({0xF8000, 0x100000, ProbeDevice::read, nullptr});
        return bus;
    };
    const struct {
        uint32_t linear, count;
    } runs[] = {{0xD0000, 0x4000}, {0xD17F0, 0x20}, {0xD1900, 0x10},
                {0xD0900, 0x10},   {0xFFFF0, 0x20}, {0xD2FFF, 2}};
    for (const auto& run : runs) {
        for (int op = 0; op < 3; ++op) {
            std::vector<uint8_t> in(run.count), out_bytes(run.count), out_span(run.count);
            for (uint32_t i = 0; i < run.count; ++i)
                in[i] = static_cast<uint8_t>(i * 7 + 1);
            BareMachine bytes_machine, span_machine;
            ProbeDevice::reset();
            Pc bytes = bytes_machine.make_pc(wired());
            for (uint32_t i = 0; i < run.count; ++i) {
                if (op == 0) bytes.write_linear8(run.linear + i, in[0]);
                if (op == 1) bytes.write_linear8(run.linear + i, in[i]);
                if (op == 2) out_bytes[i] = bytes.read_linear8(run.linear + i);
            }
            const int writes = ProbeDevice::memory_writes;
            ProbeDevice::reset();
            Pc span = span_machine.make_pc(wired());
            if (op == 0) span.fill_linear(run.linear, run.count, in[0]);
            if (op == 1) span.copy_in_linear(run.linear, in.data(), run.count);
            if (op == 2) span.copy_out_linear(out_span.data(), run.linear, run.count);
            const std::string what = std::to_string(op) + " at " + std::to_string(run.linear);
            EXPECT_EQ(ProbeDevice::memory_writes, writes) << what;
            EXPECT_EQ(out_bytes, out_span) << what;
            EXPECT_EQ(std::memcmp(bytes_machine.state().memory, span_machine.state().memory,
                                  ADDRESS_SPACE_BYTES),
                      0)
                << what;
        }
    }
}

int interrupt_calls = 0;
int event_calls = 0;

TEST(Bus, InterruptsReachTheirHandlerAndEventsComeOnServiceAndOnSti) {
    interrupt_calls = event_calls = 0;
    Bus bus;
    bus.attach_interrupt(0x33, [](Pc&, Regs& r) {
        ++interrupt_calls;
        r.ax = 0xFFFF;
    });
    bus.attach_event_source([](Pc& pc) {
        ++event_calls;
        return pc.services().interrupts_enabled;
    });
    BareMachine m;
    Pc pc = m.make_pc(std::move(bus));
    Regs r;
    pc.intr(0x33, r);
    EXPECT_EQ(r.ax, 0xFFFF);
    r.ax = 0;
    pc.intr(0x34, r);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(interrupt_calls, 1);

    EXPECT_TRUE(pc.service_events());
    pc.disable_interrupts();
    EXPECT_FALSE(pc.service_events());
    pc.enable_interrupts();  // STI hands over what waited
    EXPECT_EQ(event_calls, 3);
}

bool descriptor_open(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

TEST(MachineMapping, AStartedProgramsAttachSeesTheSameMachineAndEachOwnerLetsGoOfItsOwn) {
    std::string reason;
    MachineMapping first = MachineMapping::create(MachineConfig{}, &reason);
    ASSERT_TRUE(first) << reason;
    const int fd = first.descriptor();
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);  // a started program inherits it
    first.state().memory[0x12345] = 0x5A;

    {
        MachineMapping attached = MachineMapping::attach(dup(fd), &reason);
        ASSERT_TRUE(attached) << reason;
        EXPECT_NE(&attached.state(), &first.state());
        EXPECT_EQ(attached.state().memory[0x12345], 0x5A);
        attached.state().memory[0x12345] = 0xA5;
        const int attached_fd = attached.descriptor();
        MachineMapping moved = std::move(attached);
        EXPECT_FALSE(attached);
        EXPECT_EQ(moved.descriptor(), attached_fd);
        EXPECT_TRUE(descriptor_open(attached_fd));
    }
    EXPECT_EQ(first.state().memory[0x12345], 0xA5);
    EXPECT_TRUE(descriptor_open(fd));

    first = MachineMapping();
    EXPECT_FALSE(descriptor_open(fd));
}

TEST(MachineMapping, AttachRefusesWhatIsNoMachineOfThisVersion) {
    const int fd = memfd_create("not-a-machine", 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, sizeof(MachineState)), 0);
    std::string reason;
    const MachineMapping refused = MachineMapping::attach(fd, &reason);
    EXPECT_FALSE(refused);
    EXPECT_EQ(reason, "the starting program's machine is of another version");
    EXPECT_TRUE(descriptor_open(fd));  // not taken over: the caller still owns it
    close(fd);

    const MachineMapping closed = MachineMapping::attach(fd, &reason);
    EXPECT_FALSE(closed);
    EXPECT_NE(reason.find("cannot map the machine's memory"), std::string::npos);
}

}  // namespace
}  // namespace platform
