/*
 * Translates a "|"-separated filter into Qt's form and runs a modal file dialog set up from a
 * request. The request's mode decides both the button's role and whether the file must already
 * exist.
 */
#include "editor/ui/file_dialogs.h"

#include "editor/ui/ui_support.h"

#include <QFileDialog>

#include <vector>

namespace plotwright::ui {

// Splits at each "|" and then reads the parts in pairs. "Text Files (*.txt)|*.txt||" gives "Text
// Files (*.txt)", "*.txt" and an empty part, hence one filter.
QStringList QtNameFilters(const std::string& filter) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty())
        parts.push_back(part);
    QStringList filters;
    // A last part without a partner is ignored, and an empty description ends the list.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        QString patterns = QString::fromStdString(parts[i + 1]);
        // Qt separates patterns by spaces, so "*.a;*.b" becomes "*.a *.b".
        patterns.replace(';', ' ');
        QString name = QString::fromStdString(parts[i]);
        // Qt reads the patterns from the parentheses of the name.
        if (!name.contains('('))
            name += " (" + patterns + ")";
        filters << name;
    }
    return filters;
}

std::optional<std::filesystem::path> RunFileDialog(QWidget* owner,
                                                   const FileDialogRequest& request) {
    // Lives until the function returns, so it covers the whole run of the dialog.
    ModalScope modal;
    QFileDialog dialog(owner);
    dialog.setAcceptMode(request.mode == FileDialogMode::Save ? QFileDialog::AcceptSave
                                                              : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening demands an existing file.
    dialog.setFileMode(request.mode == FileDialogMode::Save ? QFileDialog::AnyFile
                                                            : QFileDialog::ExistingFile);
    dialog.setNameFilters(QtNameFilters(request.filter));
    dialog.setDefaultSuffix(QString::fromLatin1(request.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Without a folder in the request the dialog starts in the process's current directory.
    dialog.setDirectory(request.initialFolder
                            ? QString::fromStdString(request.initialFolder->string())
                            : QDir::currentPath());
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

} // namespace plotwright::ui
