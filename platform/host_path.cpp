/*
 * Turns the backslashed, case-insensitive Windows-1251 paths of game files into paths on this
 * host, and back. HostPath picks a starting folder from the drive letter or leading slash, cuts
 * the rest into components and looks each one up on disk, so its result depends on what exists at
 * the moment of the call. Case is folded on 1251 bytes, so names read from disk are converted from
 * UTF-8 before they are compared.
 */
#include "platform/host_path.h"

#include "platform/cp1251.h"

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The entry of `dir` named `component` (1251), preferring an exact match.
// Empty when neither it nor a differently cased twin exists.
std::string FindEntry(const fs::path& dir, const std::string& component) {
    std::error_code ec;
    const std::string exact = Cp1251ToUtf8(component);
    // symlink_status does not follow links, so a link whose target is missing still counts as an
    // entry.
    if (fs::symlink_status(dir / exact, ec).type() != fs::file_type::not_found && !ec)
        return exact;
    // An empty dir is the start of a relative path and is listed as ".". Only the file name is
    // returned, so the result stays relative. Of several twins the first one listed wins.
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (EqualIgnoringCase1251(Utf8ToCp1251(name), component))
            return name;
    }
    return {};
}

std::vector<std::string> SplitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            // Empty components are dropped, so leading, doubled and trailing separators add
            // nothing: "\a\\b/" gives a and b.
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

} // namespace

bool EqualIgnoringCase1251(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different length cannot match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerCase1251(static_cast<unsigned char>(a[i])) !=
            LowerCase1251(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

unsigned char LowerCase1251(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z')
        return byte + 32;
    // These capitals lie exactly 32 below their small letters (0xC0 becomes 0xE0); the letters in
    // the switch have no common distance.
    if (byte >= 0xC0 && byte <= 0xDF)
        return byte + 32;
    switch (byte) {
    case 0xA8:
        return 0xB8; // Ё
    case 0xAA:
        return 0xBA; // Є
    case 0xAF:
        return 0xBF; // Ї
    case 0xB2:
        return 0xB3; // І
    case 0xA5:
        return 0xB4; // Ґ
    case 0xA1:
        return 0xA2; // Ў
    case 0xA3:
        return 0xBC; // Ј
    case 0xBD:
        return 0xBE; // Ѕ
    case 0x80:
        return 0x90; // Ђ
    case 0x81:
        return 0x83; // Ѓ
    case 0x8A:
        return 0x9A; // Љ
    case 0x8C:
        return 0x9C; // Њ
    case 0x8D:
        return 0x9D; // Ќ
    case 0x8E:
        return 0x9E; // Ћ
    case 0x8F:
        return 0x9F; // Џ
    default:
        return byte;
    }
}

fs::path DriveRoot(char drive) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(drive)));
    const std::string variable = std::string("VANTORRA_DRIVE_") + upper;
    // A variable that is set but empty counts as unset. With neither variable set and
    // HOME=/home/u, drive 'D' gives /home/u/.wine/dosdevices/d:.
    if (const char* mapped = std::getenv(variable.c_str()); mapped && *mapped)
        return mapped;
    fs::path prefix;
    if (const char* wine = std::getenv("WINEPREFIX"); wine && *wine)
        prefix = wine;
    else if (const char* home = std::getenv("HOME"))
        prefix = fs::path(home) / ".wine";
    else
        prefix = ".wine";
    return prefix / "dosdevices" / (std::string(1, lower) + ":");
}

fs::path HostPath(std::string_view gamePath) {
    fs::path base;
    // A drive path starts at the drive's root with or without a separator: "c:a" and "c:\a" give
    // the same result.
    if (gamePath.size() >= 2 && gamePath[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(gamePath[0]))) {
        base = DriveRoot(gamePath[0]);
        gamePath.remove_prefix(2);
    } else if (!gamePath.empty() && (gamePath[0] == '\\' || gamePath[0] == '/')) {
        base = "/";
    }

    fs::path result = base;
    bool exists = true; // below a missing component nothing can be matched
    for (const std::string& component : SplitComponents(gamePath)) {
        if (component == "." || component == "..") {
            result /= component;
            continue;
        }
        std::string entry = exists ? FindEntry(result, component) : std::string();
        // From the first missing component on, names are only converted, so a file yet to be
        // created keeps the caller's spelling.
        if (entry.empty()) {
            exists = false;
            entry = Cp1251ToUtf8(component);
        }
        result /= entry;
    }
    return result;
}

std::string GamePathFromHost(const fs::path& hostPath) {
    std::string text = Utf8ToCp1251(hostPath.string());
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

} // namespace platform
