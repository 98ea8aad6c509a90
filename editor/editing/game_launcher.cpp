#include "editor/editing/game_launcher.h"

#include "editor/editing/scen_editor.h"
#include "editor/files/mission_export.h"
#include "editor/model/check.h"
#include "editor/model/scenario.h"
#include "editor/model/scope_guard.h"
#include "editor/model/string_table.h"
#include "gamehost/game_window.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/window.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

using namespace plotwright::model;
using namespace plotwright::files;

namespace plotwright::editing {

namespace {

// Both switches carry one leading and one trailing blank.
constexpr const char* kMissionSwitch = " /MISSION ";
constexpr const char* kMapEditorSwitch = " /MAPEDITOR ";

// wParam and lParam of message 43981.
constexpr int kPlayParameter = 0;
constexpr int kMapEditorParameter = 1;

constexpr const char* kWarningCaption = "Plotwright";

// The save before a launch. What is on disk is what the editor holds once it
// has finished; when it fails, it is not, and the launch does not go on.
void SaveBeforeLaunch(ScenEditor& editor, const LaunchSave& save) {
    bool saved = false;
    const ScopeExit markModified([&] { editor.SetModified(!saved); });
    if (save)
        save();
    else
        ExportMission(editor);
    saved = true;
}

std::optional<platform::WindowHandle> FindGameWindow() {
    return platform::FindWindow(gamehost::kWindowClass, gamehost::kWindowTitle);
}

// The game is told and started from its own directory. A directory that can no
// longer be entered leaves the current one; every path below is built from the
// game directory anyway.
void EnterGameDirectory(const Scenario& scenario) {
    std::error_code ignored;
    std::filesystem::current_path(platform::HostPath(scenario.GameDirectory()), ignored);
}

// A map path the editor holds (from the file it opened, a host path written
// the Windows way) as the game must receive it: in wine's Windows form when
// korun.exe runs through wine.
std::string MapPathForGame(const Scenario& scenario, const std::string& mapPath) {
    return platform::GamePathForProgram(platform::HostPath(GameProgramPath(scenario)), mapPath);
}

// Creates start.dat anew and writes `line` into it, with no line end. False
// when the file cannot be created, or the line not written in full.
bool WriteStartFile(const Scenario& scenario, const std::string& line) {
    const std::filesystem::path file = platform::HostPath(scenario.GameDirectory() + kStartFile);
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out)
        return false;
    bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    written = std::fclose(out) == 0 && written;
    return written;
}

// Tells the running game to open what start.dat names. The message is handled
// before the window is asked to come to the front, so the game has read
// start.dat by then.
void TellRunningGame(const platform::WindowHandle& game, int parameter) {
    platform::SendWindowMessage(game, gamehost::kOpenStartFileMessage, parameter, parameter);
    platform::ShowWindowRequest(game, platform::kShowRestore);
}

// Starts the game with its command line. The user is not told when that fails;
// the reason goes to standard error.
LaunchOutcome StartGame(const std::string& commandLine) {
    const platform::StartResult started = platform::StartDetached(commandLine);
    if (started)
        return LaunchOutcome::StartedGame;
    std::fprintf(stderr, "Plotwright: the game could not be started with \"%s\": %s\n",
                 platform::Cp1251ToUtf8(commandLine).c_str(),
                 platform::Cp1251ToUtf8(started.error).c_str());
    return LaunchOutcome::GameNotStarted;
}

} // namespace

std::string LaunchMapPath(const Scenario& scenario) {
    return scenario.MapDirectory() + scenario.MissionName() + ".m3d";
}

std::string DefaultMapEditorPath() {
    // The game's default map goes through the same line format as a mission's
    // map, which appends ".m3d" to the name; the game is told exactly that line.
    return std::string(kDefaultMapFolder) + kDefaultMapName + ".m3d";
}

std::string GameProgramPath(const Scenario& scenario) {
    return scenario.GameDirectory() + "\\korun.exe";
}

LaunchOutcome LaunchMission(ScenEditor& editor, const LaunchSave& save) {
    if (!editor.IsLoaded())
        return LaunchOutcome::Nothing;
    SaveBeforeLaunch(editor, save);

    const std::optional<platform::WindowHandle> game = FindGameWindow();
    EnterGameDirectory(editor);
    const std::string map = MapPathForGame(editor, LaunchMapPath(editor));
    if (game) {
        Check(WriteStartFile(editor, map), kNoStartFileError);
        TellRunningGame(*game, kPlayParameter);
        return LaunchOutcome::ToRunningGame;
    }
    return StartGame(GameProgramPath(editor) + kMissionSwitch + map);
}

LaunchOutcome LaunchMapEditor(ScenEditor& editor, const LaunchSave& save) {
    const bool loaded = editor.IsLoaded();
    if (loaded)
        SaveBeforeLaunch(editor, save);

    const std::optional<platform::WindowHandle> game = FindGameWindow();
    EnterGameDirectory(editor);
    if (game) {
        // The default map line is a path of the game's own, not a file the
        // editor opened: it goes to the game as it stands.
        const std::string line =
            loaded ? MapPathForGame(editor, LaunchMapPath(editor)) : DefaultMapEditorPath();
        if (!WriteStartFile(editor, line)) {
            platform::ShowMessageBox({kWarningCaption, Txt("txtNoStartDat"),
                                      platform::BoxButtons::Ok, platform::BoxIcon::Warning,
                                      platform::BoxResult::Ok});
            return LaunchOutcome::NoStartFile;
        }
        TellRunningGame(*game, kMapEditorParameter);
        return LaunchOutcome::ToRunningGame;
    }
    // With no scenario nothing follows the switch.
    const std::string map = loaded ? MapPathForGame(editor, LaunchMapPath(editor)) : "";
    return StartGame(GameProgramPath(editor) + kMapEditorSwitch + map);
}

} // namespace plotwright::editing
