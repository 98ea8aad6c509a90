/*
 * Settles which directory the editor works in and makes it the process's current directory, before
 * paths relative to it are used. EnterGameDirectory collects the candidate folders, lets
 * ChooseGameDirectory pick one and then changes to it. Text for the user is built as UTF-8 and
 * converted to CP1251 on its way to a message or an EditorError.
 */
#include "editor/ui/editor_start.h"

#include "editor/editing/game_directory_choice.h"
#include "editor/model/check.h"
#include "editor/ui/editor_settings.h"
#include "editor/ui/game_folder_dialog.h"
#include "editor/ui/ui_support.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <stdexcept>
#include <system_error>

namespace plotwright::ui {

namespace fs = std::filesystem;

namespace {

// The text the string table fails with.
constexpr const char* kStringsFileError = "Error opening strings file";

} // namespace

std::optional<fs::path> EnterGameDirectory(const std::optional<std::string>& argument,
                                           const EditorSettings& settings,
                                           const fs::path& programFolder) {
    editing::GameDirectorySources sources;
    if (argument)
        sources.argument = fs::path(*argument);
    sources.remembered = settings.GameDirectory();
    // Taken before the directory changes, so it is the folder the editor was started in.
    sources.currentDirectory = fs::current_path();
    sources.installedSample = editing::InstalledSampleFolder(programFolder);
    sources.sampleCopy = editing::SampleCopyFolder();
    editing::GameDirectoryChoice choice;
    try {
        choice = editing::ChooseGameDirectory(sources, AskGameFolder, [](const std::string& line) {
            WarnPlotwright(platform::Utf8ToCp1251(line));
        });
    } catch (const std::runtime_error& error) {
        // Errors of std::filesystem derive from std::runtime_error, so a failed file operation
        // during the choice is rethrown here as an EditorError too.
        throw model::EditorError(platform::Utf8ToCp1251(error.what()));
    }
    if (choice.source == editing::GameDirectorySource::None)
        return std::nullopt;
    std::error_code ec;
    // The error_code form does not throw, so the message can name the folder along with the
    // system's reason.
    fs::current_path(choice.folder, ec);
    if (ec)
        throw model::EditorError(platform::Utf8ToCp1251("Cannot enter the game directory " +
                                                        choice.folder.string() + ": " +
                                                        ec.message() + "."));
    return choice.folder;
}

std::string StringsFileFailure(const std::string& failure) {
    // Matched by its exact text; any other failure is returned unchanged.
    if (failure != kStringsFileError)
        return failure;
    std::error_code ec;
    // Made absolute against the current directory, so the message shows the full path of the place
    // that was tried.
    const fs::path tried = fs::absolute(platform::HostPath("Data\\str"), ec);
    return failure + " " + platform::Utf8ToCp1251(tried.string()) +
           ". Choose the game directory, the folder that holds Data/str: start the editor "
           "with plotwright --game-dir DIR, or start it in that folder.";
}

} // namespace plotwright::ui
