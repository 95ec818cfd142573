/*
 * Turns a DOS path into the host path of an existing file and its canonical DOS form.
 * resolve_dos_file first works out the list of names from the text alone, then walks it from the
 * drive's root, matching each name against the real directory without regard to case. An error
 * ends the walk at once with both result paths still empty.
 */
#include "platform/dos/drive.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/dos/dos.h"

namespace platform {

namespace {

constexpr size_t NAME_MAX_LENGTH = 8, EXTENSION_MAX_LENGTH = 3;
constexpr const char* FORBIDDEN = "\"*+,/:;<=>?[\\]|";

// toupper is undefined for negative values, so bytes from 80h up have to pass through unsigned
// char.
std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Empty parts are dropped, so leading, trailing and doubled separators do not count: "\SUB\\A.TXT"
// gives SUB and A.TXT.
std::vector<std::string> split_components(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

// The directory entry whose name equals `name` in any case, or nothing.
bool find_entry(const std::filesystem::path& directory, const std::string& name,
                std::filesystem::path* found) {
    // With the error code passed in, a directory that cannot be opened gives an empty iteration
    // and so no match. If host names differ only in case, the first one met is taken.
    std::error_code ec;
    const std::string wanted = upper(name);
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        if (upper(entry.path().filename().string()) == wanted) {
            *found = entry.path();
            return true;
        }
    }
    return false;
}

}  // namespace

bool is_dos_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The length test alone would let "A.B.C" through, as its extension "B.C" has three
    // characters; the search for a second dot rejects it. A name without a dot has an empty
    // extension.
    if (base.empty() || base.size() > NAME_MAX_LENGTH || extension.size() > EXTENSION_MAX_LENGTH ||
        extension.find('.') != std::string::npos) {
        return false;
    }
    for (unsigned char c : name) {
        // Below 21h lie the control characters and the space; bytes from 80h up are accepted.
        if (c < 0x21 ||
            (c != '.' && std::string(FORBIDDEN).find(static_cast<char>(c)) != std::string::npos)) {
            return false;
        }
    }
    return true;
}

ResolvedPath resolve_dos_file(const std::string& drive_root, const std::string& current_directory,
                              const std::string& dos_path) {
    ResolvedPath result;
    std::string path = dos_path;
    if (path.size() >= 2 && path[1] == ':') {
        if (std::toupper(static_cast<unsigned char>(path[0])) != 'C') {
            result.error = DOS_ERROR_PATH_NOT_FOUND;  // the package has drive C: only
            return result;
        }
        // Without its drive letter, "C:A.TXT" is still relative to the current directory, while
        // "C:\A.TXT" starts at the root.
        path = path.substr(2);
    }
    std::vector<std::string> names;
    if (path.empty() || (path[0] != '\\' && path[0] != '/'))
        names = split_components(current_directory);
    for (const std::string& part : split_components(path)) {
        if (part == ".") continue;
        // Worked out on the names alone, before the disk is looked at: "NONE\..\A.TXT" finds A.TXT
        // even if there is no NONE.
        if (part == "..") {
            if (!names.empty()) names.pop_back();  // at the root, ".." stays at the root
            continue;
        }
        names.push_back(part);
    }
    // The path led to the root itself, which is no file.
    if (names.empty()) {
        result.error = DOS_ERROR_FILE_NOT_FOUND;
        return result;
    }
    std::filesystem::path host = drive_root;
    std::string canonical = "C:";
    for (size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        // DOS tells a missing file (2) from a missing directory on the way to it (3).
        const uint16_t missing = last ? DOS_ERROR_FILE_NOT_FOUND : DOS_ERROR_PATH_NOT_FOUND;
        std::filesystem::path next;
        // The 8.3 test comes first, so a host file with a longer name cannot be reached.
        if (!is_dos_file_name(names[i]) || !find_entry(host, names[i], &next)) {
            result.error = missing;
            return result;
        }
        std::error_code ec;
        // Directories are followed only where they really are directories of the drive; a
        // file may be a link to a program installed elsewhere, which is how outside programs
        // are put into the package.
        if (!last &&
            (std::filesystem::is_symlink(next, ec) || !std::filesystem::is_directory(next, ec))) {
            result.error = DOS_ERROR_PATH_NOT_FOUND;
            return result;
        }
        if (last && std::filesystem::is_directory(next, ec)) {
            result.error = DOS_ERROR_ACCESS_DENIED;
            return result;
        }
        // The host path keeps the spelling found on the disk, which matters where the host tells
        // case apart; the DOS form is in capitals.
        host = next;
        canonical += '\\';
        canonical += upper(names[i]);
    }
    result.host_path = host.string();
    result.dos_path = canonical;
    return result;
}

}  // namespace platform
