#pragma once
// The game launcher: the main window's "play the mission" (F9) and "go to the
// map editor" (F4) hand the current work to the game executable korun.exe of
// the game directory. Both save the mission first. Then, when the game window
// (class "HVX_KERNEL", title "Vantorra") exists, the map path goes into
// UserMissions\start.dat, message 43981 is sent to the window (0,0: play the
// mission, 1,1: open the map editor) and, once it has been handled, the window
// is asked to restore itself. Without a game window the game is started:
//
//   game directory\korun.exe /MISSION map directory\NAME.m3d
//   game directory\korun.exe /MAPEDITOR map directory\NAME.m3d
//   game directory\korun.exe /MAPEDITOR            (no scenario loaded)
//
// When korun.exe is a Windows program that runs through wine, the map path the
// game receives (in start.dat or on the command line) is given in wine's
// Windows form; otherwise it is written as the editor holds it.
//
// A launch makes the game directory the current directory. No Qt: the one
// warning goes through platform::ShowMessageBox, which the window's presenter
// shows.

#include <functional>
#include <string>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::editing {

class ScenEditor;

// The file a running game reads when it gets message 43981, under the game
// directory.
inline constexpr const char* kStartFile = "\\UserMissions\\start.dat";
// The error that ends "play the mission" when start.dat cannot be written.
inline constexpr const char* kNoStartFileError = "Cannot find start.dat file";
// The map the game's map editor is sent to when no scenario is loaded.
inline constexpr const char* kDefaultMapFolder = "\\Data\\";
inline constexpr const char* kDefaultMapName = "standart.m3d";

// The save before a launch: the mission export and the mission picture, with no
// report dialog. Throws the message text of a failure.
using LaunchSave = std::function<void()>;

// How a launch ended.
enum class LaunchOutcome {
    Nothing,        // no scenario loaded (play only): nothing was done
    NoStartFile,    // the game runs but start.dat could not be written (map editor only)
    ToRunningGame,  // start.dat written, message 43981 sent, restore requested
    StartedGame,    // korun.exe started with its command line
    GameNotStarted, // korun.exe could not be started (not reported to the user)
};

// F9. With no scenario loaded nothing happens at all, not even a search for the
// game window. Otherwise `save` runs (an empty one: ExportMission); a save that
// throws leaves the scenario modified and ends the command with its error,
// before the game is looked for; a save that finishes clears the modified flag.
// Throws EditorError(kNoStartFileError) when the game runs and start.dat cannot
// be created or written; the game is then not told anything.
LaunchOutcome LaunchMission(ScenEditor& editor, const LaunchSave& save = {});

// F4. Saves as LaunchMission does when a scenario is loaded, and nothing
// otherwise. When the game runs and start.dat cannot be created or written, the
// warning box with the localized txtNoStartDat (caption "Plotwright", warning
// icon) is shown and the command ends; the editor goes on.
LaunchOutcome LaunchMapEditor(ScenEditor& editor, const LaunchSave& save = {});

// The parts of a launch, for the window and the tests.
// The scenario's map as the game is given it: map directory + mission name +
// ".m3d" (the format "%s%s.m3d").
std::string LaunchMapPath(const model::Scenario& scenario);
// The map line the map editor is given when no scenario is loaded:
// kDefaultMapFolder + kDefaultMapName + ".m3d".
std::string DefaultMapEditorPath();
// game directory + "\korun.exe".
std::string GameProgramPath(const model::Scenario& scenario);

} // namespace plotwright::editing
