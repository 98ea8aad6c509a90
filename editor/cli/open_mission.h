#pragma once
// A mission opened from the command line as the editor opens it: the data
// files of the game directory, then the map and the mission files.

#include "editor/cli/cli_commands.h"
#include "editor/files/script_reader.h"
#include "editor/model/scenario.h"

#include <filesystem>
#include <memory>
#include <string>

namespace plotwright::cli {

class OpenedMission {
public:
    // Loads the strings and the scenario of the game directory. mapArgument is
    // a host path of the map or a game path relative to the game directory.
    OpenedMission(const CliContext& context, const std::string& mapArgument);
    // Leaves the scenario to the end of the process (see the definition).
    ~OpenedMission();
    OpenedMission(const OpenedMission&) = delete;
    OpenedMission& operator=(const OpenedMission&) = delete;

    // Opens the map and the mission files. Throws EditorError when the map
    // cannot be read or has no mission (no add file), and the reader's errors.
    void Open();

    model::Scenario& GetScenario() { return *scenario_; }
    files::MissionState& State() { return state_; }
    // The map as the editor opens it: relative to the game directory when it
    // lies inside it (1251, backslashes).
    const std::string& MapGamePath() const { return mapPath_; }
    // "UserMissions\NAME\NAME.cms" of the mission.
    std::string ScriptGamePath() const;

private:
    std::string argument_;
    std::string mapPath_;
    std::string missionName_;
    std::unique_ptr<model::Scenario> scenario_;
    files::MissionState state_;
};

// The game directory of a context as a host folder.
std::filesystem::path GameFolder(const CliContext& context);

} // namespace plotwright::cli
