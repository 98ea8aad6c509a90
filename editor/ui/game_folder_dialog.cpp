/*
 * Asks for a directory with Qt's dialog, starting at the offered folder if there is one. When
 * dialogs are suppressed it answers by itself, so a run without a user does not block.
 */
#include "editor/ui/game_folder_dialog.h"

#include "editor/ui/ui_support.h"
#include "platform/message_box.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

#include <cstdio>

namespace plotwright::ui {

namespace {

// Shown before any strings file is read, so it has no key of its own.
constexpr const char* kTitle = "Choose the game directory (the folder that holds Data/str)";

} // namespace

std::optional<std::filesystem::path>
AskGameFolder(const std::optional<std::filesystem::path>& offered) {
    // The offered folder is returned as if it had been chosen, and the question goes to stderr;
    // with nothing offered the result is none.
    if (platform::DialogsSuppressed()) {
        std::fprintf(stderr, "%s: %s: %s\n", kPlotwrightCaption, kTitle,
                     offered ? offered->c_str() : "(nothing offered)");
        return offered;
    }
    ModalScope modal;
    EnsureApplicationIcon();
    QFileDialog dialog(nullptr, QString::fromUtf8(kTitle));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Falls back to the home directory when nothing is offered.
    const QString start = offered ? QString::fromStdString(offered->string()) : QDir::homePath();
    dialog.setDirectory(start);
    if (offered) {
        // Puts the offered folder at the top of the sidebar and keeps the usual places below it,
        // so the user can get back to it after browsing elsewhere.
        QList<QUrl> places = dialog.sidebarUrls();
        places.prepend(QUrl::fromLocalFile(start));
        dialog.setSidebarUrls(places);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

} // namespace plotwright::ui
