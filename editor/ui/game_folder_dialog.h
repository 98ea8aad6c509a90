#pragma once
// The folder dialog of the editor's start, shown when no game directory can
// be found otherwise. With VANTORRA_NO_DIALOGS set no dialog is shown: the
// request is printed to standard error and the offered folder is the answer,
// as a message box's default button is.

#include <filesystem>
#include <optional>

namespace plotwright::ui {

// Asks for the game directory, starting at `offered` (the sample game
// directory) and listing it beside the user's places. The chosen folder, or
// none when the dialog is cancelled.
std::optional<std::filesystem::path>
AskGameFolder(const std::optional<std::filesystem::path>& offered);

} // namespace plotwright::ui
