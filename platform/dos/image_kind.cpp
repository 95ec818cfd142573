/*
 * Tells from a file's first bytes, and for Linux files its permissions and sections, what can run
 * it. A header that parse_exe_header accepts settles the file as a DOS image: it matches one of
 * the known layouts or is Unknown, and is not tried as a Linux file. Otherwise an ELF or "#!"
 * start needs execute permission, and an ELF is then searched for the platform's section.
 * image_runner_name turns the resulting kind into a program name.
 */
#include "platform/dos/image_kind.h"

#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/dos/exe_header.h"

namespace platform {

namespace {

constexpr uint16_t HYPERTEXT_RELOCATIONS = 4;
constexpr uint16_t HYPERTEXT_CS = 0x0010, HYPERTEXT_IP = 0x050D;
constexpr uint16_t HYPERTEXT_SS = 0x0000, HYPERTEXT_SP = 0x0100;
constexpr uint16_t PICTURE_HEADER_PARAGRAPHS = 4;
constexpr uint8_t NEAR_JUMP = 0xE9;
constexpr uint16_t EARLIER_ENTRY_DISPLACEMENT = 0x079D;
constexpr uint16_t LATER_ENTRY_DISPLACEMENT = 0x0E55;

// A short read leaves the stream failed, and nothing clears it, so later reads from the same
// stream fail as well.
bool read_at(std::ifstream& in, uint64_t offset, void* out, size_t n) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
}

// True when the ELF file has the platform's marker section.
bool has_platform_section(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr header{};
    // The class and the entry size must match the 64-bit structures read below, and the index of
    // the name table must lie inside the section table.
    if (!read_at(in, 0, &header, sizeof header) || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
        header.e_shstrndx >= header.e_shnum) {
        return false;
    }
    Elf64_Shdr names{};
    if (!read_at(in, header.e_shoff + uint64_t{header.e_shstrndx} * sizeof(Elf64_Shdr), &names,
                 sizeof names)) {
        return false;
    }
    // The ending zero is compared too, so a longer name that merely begins with the marker does
    // not match. The 11 characters make 12 bytes, which fit in the name buffer.
    const size_t wanted = std::strlen(PLATFORM_PROGRAM_SECTION) + 1;
    for (uint16_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{};
        if (!read_at(in, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), &section,
                     sizeof section))
            return false;
        char name[32] = {};
        // Too little of the name table is left here to hold the marker.
        if (section.sh_name + wanted > names.sh_size) continue;
        if (read_at(in, names.sh_offset + section.sh_name, name, wanted) &&
            std::memcmp(name, PLATFORM_PROGRAM_SECTION, wanted) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

ImageKind classify_image(const std::vector<uint8_t>& head, const std::string& host_path) {
    ExeHeader mz;
    std::string reason;
    if (parse_exe_header(head, &mz, &reason)) {
        if (mz.relocation_count == HYPERTEXT_RELOCATIONS && mz.initial_cs == HYPERTEXT_CS &&
            mz.initial_ip == HYPERTEXT_IP && mz.initial_ss == HYPERTEXT_SS &&
            mz.initial_sp == HYPERTEXT_SP) {
            return ImageKind::Hypertext;
        }
        const size_t image = exe_header_bytes(mz);
        // The size test keeps the jump and its displacement inside head. With 4 header paragraphs
        // the jump is at byte 64 and the displacement at 65 and 66, low byte first: 9Dh 07h gives
        // 079Dh.
        if (mz.relocation_count == 0 && mz.header_paragraphs == PICTURE_HEADER_PARAGRAPHS &&
            head.size() > image + 3 && head[image] == NEAR_JUMP) {
            const uint16_t displacement =
                static_cast<uint16_t>(head[image + 1] | (head[image + 2] << 8));
            if (displacement == EARLIER_ENTRY_DISPLACEMENT) return ImageKind::PictureEarlier;
            if (displacement == LATER_ENTRY_DISPLACEMENT) return ImageKind::PictureLater;
        }
        return ImageKind::Unknown;
    }
    const bool elf = head.size() >= 4 && std::memcmp(head.data(), ELFMAG, SELFMAG) == 0;
    const bool script = head.size() >= 2 && head[0] == '#' && head[1] == '!';
    // The section search opens the file itself, since head may hold only its beginning. A script
    // is a HostProgram without that search.
    if ((elf || script) && access(host_path.c_str(), X_OK) == 0) {
        return elf && has_platform_section(host_path) ? ImageKind::PlatformProgram
                                                      : ImageKind::HostProgram;
    }
    return ImageKind::Unknown;
}

const char* image_runner_name(ImageKind kind) {
    switch (kind) {
        case ImageKind::Hypertext:
            return "hyperreader";
        case ImageKind::PictureEarlier:
            return "picstub";
        case ImageKind::PictureLater:
            return "picstub-svga";
        default:
            return "";
    }
}

}  // namespace platform
