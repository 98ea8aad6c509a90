#pragma once
// UserMissions\start.dat, which the editor writes before it sends message
// 43981: the path of the map to open on its first line.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korunsim {

// Bytes of start.dat that are read; a path is far shorter, and a huge file
// cannot fill the game's memory or its log.
inline constexpr std::size_t kMaxStartFileBytes = 64 * 1024;

struct StartFile {
    std::string shown;   // the content for the log, CR and LF shown as <CR> and <LF>
    std::string mapPath; // the first line, without its line end
};

StartFile ReadStartFile(std::string_view content);

// The first kMaxStartFileBytes of the file; nothing when it cannot be read.
std::optional<std::string> LoadStartFile(const std::filesystem::path& hostPath);

} // namespace korunsim
