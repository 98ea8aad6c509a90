/*
 * Maps names in the 1251 code page to paths on a case-sensitive file system and keeps update files
 * inside the program's folder. ResolveLocalPath first checks the text alone, then matches each
 * component on disk through EntryIgnoringCase, and last compares the places that links really lead
 * to. The data folder is refused both by name and by real location.
 */
#include "netlyx/local_path.h"

#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace netlyx {
namespace {

namespace fs = std::filesystem;

bool IsWithin(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    // Compares whole components, so "/game2" is not within "/game" although the text begins alike.
    // A path counts as within itself.
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end())
            return true; // a folder written with a trailing separator
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    // Resolves links in the part that exists and keeps the rest, so a file that is yet to be
    // created can be checked too.
    fs::path result = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : result;
}

} // namespace

fs::path ProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

fs::path EntryIgnoringCase(const fs::path& folder, std::string_view name) {
    const std::string exact = platform::Cp1251ToUtf8(name);
    std::error_code ec;
    // symlink_status does not follow links, so a link with a missing target still counts as an
    // existing entry.
    if (fs::symlink_status(folder / exact, ec).type() != fs::file_type::not_found && !ec)
        return exact;
    // A folder that cannot be read ends the search through ec, and the name as written is
    // returned. That lets a path run through folders not created yet.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (platform::EqualIgnoringCase1251(platform::Utf8ToCp1251(entry), name))
            return entry;
    }
    return exact;
}

fs::path DataFolder(const fs::path& programFolder) {
    return programFolder / EntryIgnoringCase(programFolder, "INTERNET");
}

std::optional<fs::path> ResolveLocalPath(const fs::path& programFolder,
                                         std::string_view localPath) {
    if (localPath.empty() || localPath.front() == '\\' || localPath.front() == '/')
        return std::nullopt; // absolute
    std::vector<std::string> components;
    std::string current;
    for (size_t i = 0; i <= localPath.size(); ++i) {
        // A separator is added past the end so that the last component is handled like the others:
        // "maps\.\a.dat" gives "maps" and "a.dat".
        const char c = i < localPath.size() ? localPath[i] : '\\';
        if (c == ':' || static_cast<unsigned char>(c) < 0x20)
            return std::nullopt; // a drive, a stream name, a control character
        if (c != '\\' && c != '/') {
            current += c;
            continue;
        }
        if (current == "..")
            return std::nullopt;
        if (!current.empty() && current != ".")
            components.push_back(current);
        current.clear();
    }
    if (components.empty() || platform::EqualIgnoringCase1251(components.front(), "INTERNET"))
        return std::nullopt;

    fs::path result = programFolder;
    for (const std::string& component : components)
        result /= EntryIgnoringCase(result, component);

    // Links inside the folder may lead elsewhere; the place they lead to counts.
    const fs::path real = Canonical(result);
    const fs::path base = Canonical(programFolder);
    // The folder itself is refused as well, since IsWithin accepts equal paths.
    if (!IsWithin(real, base) || real == base ||
        IsWithin(real, Canonical(DataFolder(programFolder))))
        return std::nullopt;
    return result;
}

} // namespace netlyx
