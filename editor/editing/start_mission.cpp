/*
 * Turns one command-line argument into the map path of a mission that is on disk, or into nothing.
 * The argument is tried as a file first, then as the name of a saved mission. An add file and a
 * mission name both lead to the map named inside the add file, while any other file is taken as
 * the map itself. Whichever way the path was found, it must pass MissionOnDisk before the caller
 * sees it.
 */
#include "editor/editing/start_mission.h"

#include "editor/editing/recent_missions.h"
#include "editor/model/text_file.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <algorithm>
#include <system_error>

namespace plotwright::editing {

namespace fs = std::filesystem;

namespace {

// The longest line of an add file that the editor reads.
constexpr size_t kAddLineLength = 127;

// The cast to unsigned char matters: std::tolower is undefined for negative char values other than
// EOF.
std::string LowerExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The map line (the second) of an add file.
std::optional<std::string> MapOfAddFile(const fs::path& addFile) {
    const std::optional<std::string> bytes = model::ReadWholeFile(addFile);
    if (!bytes)
        return std::nullopt;
    const std::vector<std::string> lines = model::SplitTextLines(*bytes, kAddLineLength);
    if (lines.size() < 2 || lines[1].empty())
        return std::nullopt;
    return lines[1];
}

// A map file as the editor opens it: relative to the game directory inside it.
std::string MapPathOf(const fs::path& mapFile, const std::string& gameDirectory) {
    // Both sides are made canonical before they are compared, so links and dot components do not
    // hide that the map lies inside the game directory.
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(mapFile, ec);
    const fs::path game = fs::weakly_canonical(platform::HostPath(gameDirectory), ec);
    const fs::path relative = file.lexically_relative(game);
    // A first component of ".." means the file lies outside the game directory, and an empty
    // result means no relative path exists; both give the full path.
    if (!relative.empty() && *relative.begin() != "..")
        return platform::GamePathFromHost(relative);
    return platform::GamePathFromHost(file);
}

std::optional<std::string> MapOfArgument(const std::string& argument, const fs::path& startFolder,
                                         const std::string& gameDirectory) {
    const fs::path given(argument);
    const fs::path file = given.is_absolute() ? given : startFolder / given;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        // An add file that yields no map ends the search here; its argument is not tried again as
        // a mission name.
        if (LowerExtension(file) == ".add")
            return MapOfAddFile(file);
        return MapPathOf(file, gameDirectory);
    }
    // A mission name.
    const std::string name = platform::Utf8ToCp1251(argument);
    // A name is one component under UserMissions, so one with a separator is refused.
    if (name.find_first_of("\\/") != std::string::npos)
        return std::nullopt;
    return MapOfAddFile(model::GameFilePath(gameDirectory, "UserMissions\\" + name + ".add"));
}

} // namespace

std::optional<std::string> StartMissionMap(const std::string& argument, const fs::path& startFolder,
                                           const std::string& gameDirectory) {
    const std::optional<std::string> map = MapOfArgument(argument, startFolder, gameDirectory);
    if (!map || !MissionOnDisk(gameDirectory, *map))
        return std::nullopt;
    return map;
}

} // namespace plotwright::editing
