// A machine for the platform's device tests: made by the board from machine options, with a Pc
// whose process services keep what DOS writes to the host. Also a writer of small MZ files.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/board/board.h"
#include "platform/dos/dos.h"
#include "platform/dos/exe_header.h"
#include "platform/machine/byte_order.h"
#include "platform/machine/machine_mapping.h"
#include "platform/machine/machine_options.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"
#include "tests/support/regs_builder.h"

namespace platform_test {

using platform::MachineState;
using platform::Pc;
using platform::ProgramStart;
using platform::Regs;

class StubServices final : public platform::ProcessServices {
  public:
    int run_program(Pc&, const platform::ProgramLaunch&) override { return -1; }
    void host_output(uint8_t ch) override { output.push_back(static_cast<char>(ch)); }

    std::string output;  // the characters DOS wrote to its standard output
};

class Machine {
  public:
    // `options` as a program takes them before its own arguments; a bad one fails the test.
    explicit Machine(const std::vector<std::string>& options = {}) {
        const platform::ParsedOptions parsed =
            platform::parse_machine_options(options, false, platform::adapter_has_mode);
        if (!parsed.error.empty()) throw std::runtime_error("machine options: " + parsed.error);
        std::string reason;
        mapping_ = platform::create_machine(parsed.config, &reason);
        if (!mapping_) throw std::runtime_error("create_machine: " + reason);
        run_as(ProgramStart{});
    }
    ~Machine() { pc_.reset(); }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    MachineState& state() { return mapping_.state(); }
    Pc& pc() { return *pc_; }
    StubServices& services() { return services_; }

    // From now on the Pc is that of the program that load_program left behind.
    void run_as(const ProgramStart& start) {
        pc_ = std::make_unique<Pc>(state(), services_, start, platform::board_bus(state().config));
    }

    // INT n with the given registers; the registers it hands back.
    Regs intr(uint8_t number, Regs regs) {
        pc_->intr(number, regs);
        return regs;
    }

  private:
    platform::MachineMapping mapping_;
    StubServices services_;
    std::unique_ptr<Pc> pc_;
};

using test_support::regs;

inline Regs ax_call(uint16_t ax) {
    return regs(ax);
}

// What goes into a test's MZ file.
struct MzSpec {
    std::vector<uint8_t> load_module;
    std::vector<std::pair<uint16_t, uint16_t>> relocations;  // segment, offset in the module
    uint16_t min_extra_paragraphs = 0;
    uint16_t max_extra_paragraphs = 0xFFFF;
};

inline void put_word(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    platform::put_le16(bytes.data() + at, value);
}

// An MZ file: header with its relocation table (padded to whole paragraphs), then the module.
inline std::vector<uint8_t> make_mz(const MzSpec& spec) {
    platform::ExeHeader h;
    h.relocation_table_offset = platform::EXE_HEADER_FIELDS_BYTES;
    const size_t table_end =
        h.relocation_table_offset + spec.relocations.size() * platform::EXE_RELOCATION_BYTES;
    h.header_paragraphs = static_cast<uint16_t>((table_end + 15) / 16);
    h.relocation_count = static_cast<uint16_t>(spec.relocations.size());
    h.min_extra_paragraphs = spec.min_extra_paragraphs;
    h.max_extra_paragraphs = spec.max_extra_paragraphs;
    std::vector<uint8_t> file(platform::exe_header_bytes(h), 0);
    file.insert(file.end(), spec.load_module.begin(), spec.load_module.end());
    platform::set_exe_file_bytes(h, static_cast<uint32_t>(file.size()));
    platform::write_exe_header(h, file);
    for (size_t i = 0; i < spec.relocations.size(); ++i)
        platform::write_exe_relocation(h, file, i,
                                       {spec.relocations[i].second, spec.relocations[i].first});
    return file;
}

}  // namespace platform_test
