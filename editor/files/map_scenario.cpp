/*
 * Carries a map's zone and group names into the scenario and prepares the script path that an
 * export puts back into the map. Loading resolves the path, reads the file, completes both name
 * lists and only then changes the scenario. The export side rebuilds the map path from the
 * directory and mission name that loading stored. An unreadable map gives a warning box on loading
 * but an exception on export. The dynamic group helpers compare against the stored map groups.
 */
#include "editor/files/map_scenario.h"

#include "editor/files/map_file.h"
#include "editor/model/check.h"
#include "editor/model/string_table.h"
#include "platform/host_path.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cctype>

using namespace plotwright::model;

namespace plotwright::files {

namespace {

constexpr const char* kWarningCaption = "Plotwright";

void Warn(std::string_view key) {
    platform::MessageBoxRequest request;
    request.caption = kWarningCaption;
    request.text = Txt(key);
    request.buttons = platform::BoxButtons::Ok;
    request.icon = platform::BoxIcon::Warning;
    request.defaultResult = platform::BoxResult::Ok;
    platform::ShowMessageBox(request);
}

bool HasDrive(std::string_view path) {
    // The cast matters for Windows-1251 letters above 127: isalpha is undefined for a negative
    // char.
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// An empty path does not count as relative, so MapHostPath passes it on without the game
// directory. "C:Bay.m3d" has a drive and is not relative either.
bool IsRelative(std::string_view path) {
    return !HasDrive(path) && !path.empty() && path[0] != '\\' && path[0] != '/';
}

bool Contains(const TextList& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The names as a text group's list; throws "List is overfilled." beyond 256.
TextList ToTextList(std::vector<std::string>& names) {
    TextList list;
    for (std::string& name : names) {
        list.Add(std::move(name));
    }
    return list;
}

} // namespace

std::filesystem::path MapHostPath(const Scenario& scenario, const std::string& path) {
    const std::string& game = scenario.GameDirectory();
    if (IsRelative(path) && !game.empty()) {
        return platform::HostPath(game + "\\" + path);
    }
    return platform::HostPath(path);
}

std::string MissionScriptPath(std::string_view missionName) {
    std::string name(missionName);
    return "UserMissions\\" + name + "\\" + name + ".cms";
}

// The fixed parts take 13 + 1 + 4 = 18 characters and the name appears twice. A name of 90
// characters needs 198 bytes plus the NUL and fits; one of 91 needs 200 plus the NUL and does not.
void CheckMissionScriptPathFits(std::string_view missionName) {
    CheckWithText(ScriptPathFits(MissionScriptPath(missionName)),
                  "The mission name is too long: its script path does not fit into the "
                  "200 bytes the map file holds for it. Mission: ",
                  std::string(missionName));
}

std::optional<MapScriptPathPatch> PrepareMissionMapPatch(const Scenario& scenario) {
    CheckMissionScriptPathFits(scenario.MissionName());
    const std::string mapPath = scenario.MapDirectory() + scenario.MissionName() + ".m3d";
    MapScriptPathPatch patch = PrepareMapScriptPath(MapHostPath(scenario, mapPath),
                                                    MissionScriptPath(scenario.MissionName()));
    switch (patch.status) {
    case MapPatchStatus::Patched:
        return patch;
    case MapPatchStatus::NoScriptPathChunk:
        return std::nullopt;
    case MapPatchStatus::CannotOpen:
        throw EditorError(Txt("txtNoMapFile"));
    case MapPatchStatus::Corrupt:
        throw EditorError(Txt("txtMapCorrupt"));
    case MapPatchStatus::TextTooLong: // checked above
    case MapPatchStatus::WriteFailed:
        break;
    }
    throw EditorError("Couldn't prepare the script path of the map file " + mapPath + ".");
}

// Splits after the last separator of either kind, or after the drive when there is none:
// "C:\Maps\Bay.v2.m3d" gives "C:\Maps\" and "Bay.v2", and "C:Bay.m3d" gives "C:" and "Bay".
MapPathParts SplitMapPath(std::string_view path) {
    MapPathParts parts;
    std::size_t slash = path.find_last_of("\\/");
    std::size_t nameStart = 0;
    if (slash != std::string_view::npos) {
        nameStart = slash + 1;
    } else if (HasDrive(path)) {
        nameStart = 2;
    }
    parts.directory = std::string(path.substr(0, nameStart));
    std::string_view name = path.substr(nameStart);
    std::size_t dot = name.find_last_of('.');
    parts.baseName = std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
    return parts;
}

bool LoadMap(Scenario& scenario, std::string_view path) {
    std::string resolved(path);
    if (resolved.empty()) {
        if (scenario.MapDirectory().empty() || scenario.MissionName().empty()) {
            return false;
        }
        resolved = scenario.MapDirectory() + scenario.MissionName() + ".m3d";
    }

    MapContents contents = ReadMapFile(MapHostPath(scenario, resolved));
    if (contents.status == MapReadStatus::CannotOpen) {
        Warn("txtNoMapFile");
        return false;
    }
    if (contents.status != MapReadStatus::Read) {
        Warn("txtMapCorrupt");
        return false;
    }

    // Both lists are complete before the scenario changes.
    TextList zones = ToTextList(contents.zones);
    TextList groups = ToTextList(contents.groups);
    TextList& scenarioZones = scenario.Zones();
    TextList& scenarioGroups = scenario.MapGroups();

    // Splits the game path, not the host path, so the stored directory stays a game path. On a
    // reload this gives back the same directory and name.
    MapPathParts parts = SplitMapPath(resolved);
    scenario.SetMapDirectory(std::move(parts.directory));
    scenario.SetMissionName(std::move(parts.baseName));
    // Calls on other objects compose other texts, even where they stay.
    if (!std::equal(zones.begin(), zones.end(), scenarioZones.begin(), scenarioZones.end()) ||
        !std::equal(groups.begin(), groups.end(), scenarioGroups.begin(), scenarioGroups.end()))
        scenario.NoteWideChange();
    // Replaced only after the comparison above, which needs the old lists.
    scenarioZones = std::move(zones);
    scenarioGroups = std::move(groups);
    // A reload with an empty path leaves the export flag as it is; ExportMission refuses while it
    // is off.
    if (!path.empty())
        scenario.SetExportable(true); // a map of its own: a new mission on it
    return true;
}

// Works in list order, so each name is compared with earlier names that are already changed. With
// a map group "Bay" and dynamic groups "Bay", "Bay", the first becomes "_Bay"; the second also
// becomes "_Bay", equals the first and ends as "__Bay".
void FixDynGroupNames(Scenario& scenario) {
    const TextList& mapGroups = scenario.MapGroups();
    TextList& dynGroups = scenario.DynGroups();
    for (int i = 0; i < dynGroups.Count(); ++i) {
        if (Contains(mapGroups, dynGroups[i])) {
            dynGroups[i] = "_" + dynGroups[i];
        }
        // The search finds entry i itself at the latest, so the result is never end().
        auto first = std::find(dynGroups.begin(), dynGroups.end(), dynGroups[i]);
        if (first - dynGroups.begin() < i) {
            dynGroups[i] = "_" + dynGroups[i];
        }
    }
}

// The "_Dyn" suffix is added for the comparison only and is not part of the result: with a dynamic
// group "Tank_Dyn", the proposal "Tank" gives "_Tank".
std::string MakeDynGroupName(const Scenario& scenario, const std::string& name) {
    if (Contains(scenario.MapGroups(), name) || Contains(scenario.DynGroups(), name + "_Dyn")) {
        return "_" + name;
    }
    return name;
}

} // namespace plotwright::files
