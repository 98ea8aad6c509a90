#pragma once
// The scenario's side of the map: reading the map's zones and unit groups into
// the scenario, and the naming rules that keep dynamic group names apart from
// the map's group names.

#include "editor/files/map_file.h"
#include "editor/model/scenario.h"

#include <optional>
#include <string>
#include <string_view>

namespace plotwright::files {

// Reads the map at `path` (a game path, relative paths taken from the game
// directory), or with an empty path the current map (map directory + mission
// name + ".m3d"), into the scenario: the texts of "zones" and "groups" in file
// order, the map directory (drive and directory of the path, with its trailing
// separator) and the mission name (the base name). Returns true when the map
// was read.
//
// With an empty path and no current map it returns false and shows nothing. A
// map that cannot be opened or is corrupt shows the localized txtNoMapFile or
// txtMapCorrupt in a "Plotwright" warning box and returns false; the scenario
// is left exactly as it was. A map with more than 256 zones or groups throws
// "List is overfilled.", also before anything of the scenario has changed.
bool LoadMap(model::Scenario& scenario, std::string_view path = {});

// For every dynamic group in order: a text equal to a map group's text gets a
// leading "_"; then a text equal to an earlier dynamic group's text gets one
// more leading "_".
void FixDynGroupNames(model::Scenario& scenario);

// The name for a dynamic group proposed as `name`: "_" + name when a map group
// has that text or a dynamic group has the text name + "_Dyn"; else name.
std::string MakeDynGroupName(const model::Scenario& scenario, const std::string& name);

// The host file of a map path as LoadMap opens it: a relative path is taken
// from the game directory, whatever the process's current directory is.
std::filesystem::path MapHostPath(const model::Scenario& scenario, const std::string& path);

// The script path that the export writes into the map of a mission:
// "UserMissions\" + name + "\" + name + ".cms".
std::string MissionScriptPath(std::string_view missionName);

// Throws EditorError when the script path of the mission does not fit into the
// map's 200-byte field, so the export can refuse before it writes anything.
void CheckMissionScriptPathFits(std::string_view missionName);

// The export's map step, prepared: the new script path field of the map file
// (map directory + mission name + ".m3d") with the mission's script path; the
// save writes it with the mission files. Nothing when the map has no ".DLL"
// chunk (it is left as it is). Throws the localized txtNoMapFile when the map
// cannot be opened for update and txtMapCorrupt when it is not a readable map.
std::optional<MapScriptPathPatch> PrepareMissionMapPatch(const model::Scenario& scenario);

// The parts of a map path that LoadMap keeps: everything up to and including
// the last "\" or "/" (or the drive "X:" alone), and the file name without
// its last extension.
struct MapPathParts {
    std::string directory;
    std::string baseName;
};
MapPathParts SplitMapPath(std::string_view path);

} // namespace plotwright::files
