#pragma once
// Which game directory the editor works in. The folder given on the command
// line comes first; without one the editor takes the game directory it used
// last, else the current directory when it holds Data/str, else it asks with a
// folder dialog that offers the sample game directory installed with the kit.
// A remembered folder that has gone is reported in one line, and the search
// goes on.
//
// The installed sample is never worked in: the first time it is chosen it is
// copied to the user's data folder (XDG_DATA_HOME/vantorra/gamedata), and that
// copy is used from then on, so that editing the sample never writes into the
// system's folders and keeps the user's changes.
//
// No Qt: the window hands in what its settings hold and runs the dialog for it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace plotwright::editing {

struct GameDirectorySources {
    std::optional<std::filesystem::path> argument;   // --game-dir, as given
    std::optional<std::filesystem::path> remembered; // the game directory used last
    std::filesystem::path currentDirectory;          // relative folders are taken from it
    // The sample installed with the kit, when there is one (InstalledSampleFolder).
    std::optional<std::filesystem::path> installedSample;
    // Where the sample is copied for use (SampleCopyFolder).
    std::filesystem::path sampleCopy;
};

enum class GameDirectorySource { Argument, Remembered, CurrentDirectory, Dialog, None };

struct GameDirectoryChoice {
    std::filesystem::path folder; // absolute; empty with None
    GameDirectorySource source = GameDirectorySource::None;
};

// Runs the folder dialog, starting at `offered` (none: there is no sample to
// offer). The chosen folder, or none when the dialog was cancelled.
using AskForGameFolder = std::function<std::optional<std::filesystem::path>(
    const std::optional<std::filesystem::path>& offered)>;
// Tells the user one line (UTF-8; in a box, and on standard error).
using ReportLine = std::function<void(const std::string& line)>;

// The game directory by the order above. Throws std::runtime_error with a
// message naming both folders when the sample cannot be copied.
GameDirectoryChoice ChooseGameDirectory(const GameDirectorySources& sources,
                                        const AskForGameFolder& ask, const ReportLine& report);

// True when folder holds the strings file Data/str (letter case ignored, as in
// the editor's own paths).
bool HoldsStringsFile(const std::filesystem::path& folder);

// The sample installed beside the program, programFolder/../share/vantorra/
// gamedata, when it holds Data/str; found from the program's own place, so an
// installed program names no folder of the build.
std::optional<std::filesystem::path>
InstalledSampleFolder(const std::filesystem::path& programFolder);

// ${XDG_DATA_HOME:-$HOME/.local/share}/vantorra/gamedata.
std::filesystem::path SampleCopyFolder();

// The copy of the installed sample, made when it is not there yet. It is made
// beside its place and renamed into it, so an interrupted copy never passes for
// a finished one, and its files are writable by the user.
std::filesystem::path CopySampleOnFirstUse(const std::filesystem::path& installed,
                                           const std::filesystem::path& copy);

} // namespace plotwright::editing
