#pragma once
// What the editor remembers between runs: the game directory it used last,
// the window's position and the recent missions. They are kept with QSettings
// in the user's config folder, beside the kit's registry file:
// ${XDG_CONFIG_HOME:-~/.config}/vantorra/plotwright.conf. Every change is
// written at once, so a run that ends abruptly keeps what it had set.

#include "editor/editing/recent_missions.h"

#include <QPoint>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

class QSettings;

namespace plotwright::ui {

class EditorSettings {
public:
    // The user's settings file.
    EditorSettings();
    // The settings of the file `path` (an INI file).
    explicit EditorSettings(const QString& path);
    ~EditorSettings();
    EditorSettings(const EditorSettings&) = delete;
    EditorSettings& operator=(const EditorSettings&) = delete;

    QString FileName() const;

    std::optional<std::filesystem::path> GameDirectory() const;
    void SetGameDirectory(const std::filesystem::path& folder);

    std::optional<QPoint> WindowPosition() const;
    void SetWindowPosition(const QPoint& position);

    editing::RecentMissions RecentMissions() const;
    void SetRecentMissions(const editing::RecentMissions& missions);

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace plotwright::ui
