#include "editor/cli/open_mission.h"

#include "editor/files/map_scenario.h"
#include "editor/model/check.h"
#include "editor/model/string_table.h"
#include "editor/model/text_file.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <vector>

using namespace plotwright::model;
using namespace plotwright::files;

namespace plotwright::cli {

namespace {

namespace fs = std::filesystem;

// The map argument as LoadMap takes it: an existing host file (also one
// relative to the game directory) becomes a path relative to the game
// directory when it lies inside it, else its full game path; anything else is
// taken as a game path already.
std::string MapGamePathOf(const std::string& argument, const fs::path& gameFolder) {
    fs::path host(argument); // host file names are UTF-8
    std::error_code ec;
    // A path relative to the game directory written the host's way
    // ("Maps/Bay.m3d") names the same file as the game path "Maps\Bay.m3d".
    if (!fs::is_regular_file(host, ec) && host.is_relative() &&
        fs::is_regular_file(gameFolder / host, ec))
        host = gameFolder / host;
    if (!fs::is_regular_file(host, ec))
        return platform::Utf8ToCp1251(argument);
    const fs::path file = fs::weakly_canonical(fs::absolute(host), ec);
    const fs::path game = fs::weakly_canonical(fs::absolute(gameFolder), ec);
    const fs::path relative = file.lexically_relative(game);
    if (!relative.empty() && *relative.begin() != "..")
        return platform::GamePathFromHost(relative);
    return platform::GamePathFromHost(file);
}

// Scenarios whose memory the end of the process takes back. Held from a
// global, so that a leak checker finds them reachable.
std::vector<std::unique_ptr<Scenario>>& LeftToProcessEnd() {
    static auto* const left = new std::vector<std::unique_ptr<Scenario>>;
    return *left;
}

} // namespace

fs::path GameFolder(const CliContext& context) {
    return context.gameDirectory.empty() ? fs::current_path() : fs::path(context.gameDirectory);
}

OpenedMission::OpenedMission(const CliContext& context, const std::string& mapArgument)
    : argument_(mapArgument) {
    const fs::path folder = GameFolder(context);
    StringTable::Load(platform::GamePathFromHost(fs::absolute(folder)));
    scenario_ = std::make_unique<Scenario>(folder);
    mapPath_ = MapGamePathOf(mapArgument, folder);
    missionName_ = SplitMapPath(mapPath_).baseName;
}

// A command opens one mission and the process ends after it. Freeing a large
// mission's tens of thousands of commands one block at a time costs a tenth of
// opening and exporting it, for memory the process's end gives back at once.
OpenedMission::~OpenedMission() {
    LeftToProcessEnd().push_back(std::move(scenario_));
}

std::string OpenedMission::ScriptGamePath() const {
    return MissionScriptPath(missionName_);
}

void OpenedMission::Open() {
    const std::string addFile = "UserMissions\\" + missionName_ + ".add";
    std::error_code ec;
    const bool hasMission =
        fs::is_regular_file(GameFilePath(scenario_->GameDirectory(), addFile), ec);
    // LoadMap shows its own warning when the map cannot be read.
    Check(OpenMission(*scenario_, mapPath_, false, state_),
          "Cannot read the map " + platform::Utf8ToCp1251(argument_) + ".");
    Check(hasMission, "There is no mission for the map " + platform::Utf8ToCp1251(argument_) +
                          ": " + addFile + " is missing.");
}

} // namespace plotwright::cli
