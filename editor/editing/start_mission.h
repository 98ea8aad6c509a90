#pragma once
// The mission the editor's command line names (plotwright MISSION), as the map
// path the editor opens it by. No Qt.

#include <filesystem>
#include <optional>
#include <string>

namespace plotwright::editing {

// argument (UTF-8) is the mission's map (.m3d) or its add file (.add), a host
// path taken from startFolder when relative, or else the name of a saved
// mission of the game directory (UserMissions\NAME.add). The map path (1251):
// relative to the game directory when the map lies inside it. None unless
// the mission is on disk (MissionOnDisk).
std::optional<std::string> StartMissionMap(const std::string& argument,
                                           const std::filesystem::path& startFolder,
                                           const std::string& gameDirectory);

} // namespace plotwright::editing
