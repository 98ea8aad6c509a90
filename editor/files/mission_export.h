#pragma once
// The mission files that the game plays, written from the scenario in memory:
//
//   UserMissions\NAME.add           title, map path, script path (three lines)
//   UserMissions\NAME\NAME.cms      the mission script, scrambled
//   UserMissions\NAME\NAME.txt      objectives and briefing pages
//   UserMissions\NAME\NAME.dsc      the description, byte for byte
//
// and the script path written into the map's ".DLL" chunk. NAME is the mission
// name (the base name of the map). Text files are Windows-1251 with CR LF line
// ends. Every file is replaced as a whole (written beside it, then renamed over
// it), so a failure leaves the complete old file or the complete new one.
//
// The mission script, before it is scrambled:
//
//   header and declarations banner            "%" comment lines
//   UNITS / #ZONES / #DYNGROUPS               the map's groups and zones and the
//                                             dynamic groups, only when not empty
//   #FORMATIONS, #UNITTYPES                   always; one name a line, "#END"
//   #SCRIPT                                   every trigger, each followed by the
//                                             dash line; "#END"
//   auxiliary banner and block                #TRIGGERS, #SWITCHES, #TIMERS,
//                                             #PLAYERS

#include "editor/model/command.h"

#include <string>
#include <string_view>
#include <vector>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::files {

// The mission's files as game paths (1251, backslashes) built from the game
// directory, the map directory and the mission name.
struct MissionFileNames {
    std::string addFile;          // game directory\UserMissions\NAME.add
    std::string mapFile;          // map directory + NAME.m3d
    std::string missionDirectory; // game directory\UserMissions\NAME\ .
    std::string script;           // mission directory + NAME.cms
    std::string temporaryScript;  // script + ".tmp"
    std::string pagesFile;        // mission directory + NAME.txt
    std::string stringFile;       // mission directory + NAME.str (no such file is written)
    std::string descriptionFile;  // mission directory + NAME.dsc
    std::string picture;          // mission directory + NAME.bmp
};
MissionFileNames BuildMissionFileNames(const model::Scenario& scenario);

// The map path that the add file names: the map file relative to the game
// directory when it lies under it (the game directory followed by a path
// separator), otherwise the map file path as it stands.
std::string RelativeMapPath(std::string_view gameDirectory, std::string_view mapFile);

// The add file as the bytes on disk.
std::string AddFileText(const model::Scenario& scenario);

// The mission script before scrambling, as the bytes on disk, and the page list
// its ShowPageEx statements number. Sets the scenario's current trigger index
// while it writes each trigger (it is left at the last one).
struct MissionScript {
    std::string bytes;
    std::vector<model::PageRecord> pages;
};
MissionScript MissionScriptText(model::Scenario& scenario);

// The pages file as the bytes on disk: the objectives, then one "#PAGE" entry
// per page of the list.
std::string PagesFileText(const model::Scenario& scenario,
                          const std::vector<model::PageRecord>& pages);

// Writes the add file, the mission script, the pages file and the description
// file, patches the map and stores the mission's paths in the scenario.
// Requires an opened map (map directory and mission name set). Throws
// EditorError:
//   - before anything is written, when no map is open or the mission's script
//     path does not fit into the map's 200-byte field;
//   - "Couldn't create .add file." (nothing else written),
//     "Couldn't create script temporary file.", a message naming the script
//     when it cannot be replaced, "Couldn't write mission pages file.",
//     "Can't write description file.";
//   - the localized txtNoMapFile or txtMapCorrupt when the map cannot be
//     patched (the mission files are then complete).
// A map without a ".DLL" chunk is left unchanged.
void ExportMission(model::Scenario& scenario);

// Deletes the add file UserMissions\ + base name of fileOrPath + ".add" of the
// game directory; nothing for an empty text. The mission's folder stays.
void DeleteMission(const model::Scenario& scenario, std::string_view fileOrPath);

// True when the game directory holds the folder UserMissions\ + base name of
// mapPath. The current directory is not changed.
bool MissionExists(const model::Scenario& scenario, std::string_view mapPath);

} // namespace plotwright::files
