#pragma once
// A large mission for measuring the editor at the scale of a campaign: a copy
// of the sample map under a name of its own and a generated scenario of many
// triggers, each with the same number of commands, all made of the sample
// mission's calls (so every value is valid for the map), saved as the editor
// saves.

#include "editor/model/scenario.h"

#include <filesystem>
#include <string>
#include <vector>

namespace missiongen {

struct LargeMissionSize {
    int triggers = 2000;
    int commandsPerTrigger = 20; // conditions and actions of a trigger together
};

// The name of the large mission of `size`, "Large<triggers>", and the map it
// is saved on: "Maps\Large<triggers>.m3d".
std::string LargeMissionName(const LargeMissionSize& size);
std::string LargeMissionMap(const LargeMissionSize& size);

// Replaces the scenario's triggers by `size.triggers` generated ones. The
// scenario holds the sample mission (BuildSampleMission): its calls without a
// briefing page are the repertoire the triggers are made of. Every trigger has
// two conditions (one when a trigger has a single command) and the rest
// actions; every fifth trigger has one IF block among its actions. Trigger
// references point to the next trigger, a kept trigger keeps itself.
void BuildLargeMission(plotwright::model::Scenario& scenario, const LargeMissionSize& size);

// The whole run on a game directory (a host folder): copies Maps\Thornvale.m3d
// to LargeMissionMap(size), builds the sample mission on it, turns it into the
// large mission, checks and saves it. Returns the files written (host paths),
// the map last. Throws EditorError on every failure.
std::vector<std::filesystem::path> GenerateLargeMission(const std::filesystem::path& gameDirectory,
                                                        const LargeMissionSize& size);

} // namespace missiongen
