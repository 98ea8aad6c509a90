#pragma once
// The editor's start before its window: the game directory is chosen (by the
// order of editor/editing/game_directory_choice.h, from the command line, the
// settings, the current directory and the folder dialog) and made the current
// directory, since the editor's paths are taken from it.

#include <filesystem>
#include <optional>
#include <string>

namespace plotwright::ui {

class EditorSettings;

// Chooses the game directory and enters it. A line about a remembered folder
// that has gone is shown in a "Plotwright" box. Returns the folder entered, or
// none when none was chosen (the current directory stays, and the start fails
// on its strings file). Throws the text of a failure to copy the sample or to
// enter the folder.
std::optional<std::filesystem::path> EnterGameDirectory(const std::optional<std::string>& argument,
                                                        const EditorSettings& settings,
                                                        const std::filesystem::path& programFolder);

// The text of the start failure when the strings file cannot be opened: the
// file that was tried and how to choose the game directory.
std::string StringsFileFailure(const std::string& failure);

} // namespace plotwright::ui
