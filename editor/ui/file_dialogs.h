#pragma once
// The editor's file dialogs: Qt's file dialog with a filter written in the
// "Name (*.ext)|*.ext||" form and a default extension. They start with an
// empty file name; a save dialog asks nothing before overwriting.

#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace plotwright::ui {

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    const char* defaultExtension = ""; // without the dot
    const char* filter = "";           // "Text Files (*.txt)|*.txt||"
    std::optional<std::filesystem::path> initialFolder;
};

inline const FileDialogRequest kTextFileDialog{
    FileDialogMode::Save, "txt", "Text Files (*.txt)|*.txt||", {}};
inline const FileDialogRequest kDumpSaveDialog{
    FileDialogMode::Save, "dmp", "Dmp Files (*.dmp)|*.dmp||", {}};
inline const FileDialogRequest kDumpOpenDialog{
    FileDialogMode::Open, "dmp", "Dmp Files (*.dmp)|*.dmp||", {}};
inline constexpr const char* kMapFilter = "Mission Map Files (*.m3d)|*.m3d||";

// The Qt name filters of a "|"-separated filter: one per description and
// pattern pair, named by the description.
QStringList QtNameFilters(const std::string& filter);

// Runs the dialog; the chosen file, or none when it was cancelled.
std::optional<std::filesystem::path> RunFileDialog(QWidget* owner,
                                                   const FileDialogRequest& request);

} // namespace plotwright::ui
