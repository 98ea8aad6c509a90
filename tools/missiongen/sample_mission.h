#pragma once
// The sample mission of gamedata/UserMissions, "The Ford at Thornvale", built
// in code through the scenario model as a designer would build it in the
// editor: functions picked from the condition and action choosers by their
// captions, unit types and upgrades picked from their choosers, objects named
// by renaming the scenario's default names.

#include "editor/model/scenario.h"

#include <filesystem>
#include <string>
#include <vector>

namespace missiongen {

// The map the mission is made for, as a game path relative to the game directory.
inline constexpr const char* kSampleMap = "Maps\\Thornvale.m3d";

// Names the mission's objects and appends its triggers. The scenario must be
// freshly reset with the map kSampleMap read (its zones and groups are looked
// up by name). Throws EditorError when the game data lacks something the
// mission uses (a caption, a zone, a unit type ...).
void BuildSampleMission(plotwright::model::Scenario& scenario);

// Every problem of the scenario's commands, as one sentence each naming the
// trigger and the command; empty when every command is bound to a function of
// the scenario's catalogue that its place offers (conditions, actions, the
// question only inside an IF block) and every argument holds a valid value.
// Page pictures are looked up in Missions/Pictures of gameDirectory (a host
// folder).
std::vector<std::string> CheckMission(const plotwright::model::Scenario& scenario,
                                      const std::filesystem::path& gameDirectory);

// The whole run of the generator on a game directory (a host folder): loads
// the string table and the game data, reads the map, builds and checks the
// mission, exports it (the mission files and the map's script path) and
// writes the mission picture as the editor's save does without a picture of
// its own: a copy of the default picture. Creates UserMissions when the game
// directory has none. Returns the files written (host paths), the map last.
// Throws EditorError on every failure; nothing is exported when the check
// fails.
std::vector<std::filesystem::path>
GenerateSampleMission(const std::filesystem::path& gameDirectory);

// The game directory as an absolute, normal host path; throws EditorError
// when it holds no Data folder.
std::filesystem::path CheckedGameDirectory(const std::filesystem::path& gameDirectory);

// Checks the scenario (CheckMission) and, when it has no problem, saves it as
// GenerateSampleMission does: the mission files, the map's script path and
// the default picture as the mission picture. Returns the files written, the
// map last. Throws EditorError on every failure.
std::vector<std::filesystem::path> SaveCheckedMission(plotwright::model::Scenario& scenario,
                                                      const std::filesystem::path& game);

} // namespace missiongen
