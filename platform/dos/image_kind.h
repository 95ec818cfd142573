// What kind of program a file is, and so what runs it here: the package's hypertexts and
// pictures are DOS images that the platform's own programs run; Linux executables run as
// themselves.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class ImageKind {
    Hypertext,        // runs under hyperreader
    PictureEarlier,   // runs under picstub
    PictureLater,     // runs under picstub-svga
    PlatformProgram,  // a Linux executable built on this platform: it joins the machine
    HostProgram,      // any other Linux executable: it runs on the host's terminal
    Unknown,          // DOS error 0Bh
};

// Decides from the file's first bytes (the whole file for an MZ image).
ImageKind classify_image(const std::vector<uint8_t>& head, const std::string& host_path);

// The name of the platform program that runs an image kind ("hyperreader", ...), or "".
const char* image_runner_name(ImageKind kind);

// The ELF section that marks the platform's own programs.
constexpr const char* PLATFORM_PROGRAM_SECTION = ".atelier_pc";

}  // namespace platform
