// Drive C:, the package directory. DOS names are 8.3 and case-insensitive; every path is
// resolved inside the drive: ".." stops at its root and no other drive can be reached.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct ResolvedPath {
    uint16_t error = 0;     // 0, DOS_ERROR_FILE_NOT_FOUND, DOS_ERROR_PATH_NOT_FOUND, ...
    std::string host_path;  // the host file, when found
    std::string dos_path;   // the canonical DOS form, "C:\SUB\FILE.EXT"
};

// Resolves a DOS path (drive letter optional, "\" or "/" between names) against the drive
// root and the current DOS directory ("" for the root). Finds an existing file.
ResolvedPath resolve_dos_file(const std::string& drive_root, const std::string& current_directory,
                              const std::string& dos_path);

// True when the name is a valid 8.3 file name (no path).
bool is_dos_file_name(const std::string& name);

}  // namespace platform
