/*
 * Keeps a few values in a QSettings store and turns them into the editor's own types and back.
 * Each setter ends with sync(), so a change reaches the file before the call returns, and a getter
 * reads the store anew and holds no copy. A value that is absent or cannot be used comes back as
 * nothing, or is left out of the list, so callers need no separate check for a first run.
 */
#include "editor/ui/editor_settings.h"

#include "editor/skin/skin_resources.h"

#include <QSettings>

namespace plotwright::ui {

namespace {

constexpr const char* kGameDirectoryKey = "gameDirectory";
constexpr const char* kWindowPositionKey = "window/position";
constexpr const char* kRecentKey = "recentMissions";
// The keys from here on are relative to one entry of the recent missions array, so this one does
// not clash with the top-level key of the same text.
constexpr const char* kRecentGameDirectory = "gameDirectory";
constexpr const char* kRecentTitle = "title";
constexpr const char* kRecentMap = "map";

} // namespace

EditorSettings::EditorSettings()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("vantorra"),
                                            QStringLiteral("plotwright"))) {}

EditorSettings::EditorSettings(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

EditorSettings::~EditorSettings() = default;

QString EditorSettings::FileName() const {
    return settings_->fileName();
}

std::optional<std::filesystem::path> EditorSettings::GameDirectory() const {
    const QString folder = settings_->value(kGameDirectoryKey).toString();
    // A missing key reads as an empty string, so a folder never set and one stored empty both
    // count as none.
    if (folder.isEmpty())
        return std::nullopt;
    return std::filesystem::path(folder.toStdString());
}

void EditorSettings::SetGameDirectory(const std::filesystem::path& folder) {
    const QString value = QString::fromStdString(folder.string());
    if (settings_->value(kGameDirectoryKey).toString() == value)
        return; // remembered at every start: written only when it changed
    settings_->setValue(kGameDirectoryKey, value);
    settings_->sync();
}

std::optional<QPoint> EditorSettings::WindowPosition() const {
    const QVariant position = settings_->value(kWindowPositionKey);
    // A missing key gives an invalid QVariant, which converts to nothing; without this test
    // toPoint() would return (0, 0), which looks like a real position.
    if (!position.canConvert<QPoint>())
        return std::nullopt;
    return position.toPoint();
}

void EditorSettings::SetWindowPosition(const QPoint& position) {
    settings_->setValue(kWindowPositionKey, position);
    settings_->sync();
}

editing::RecentMissions EditorSettings::RecentMissions() const {
    std::vector<editing::RecentMission> entries;
    // Returns 0 when the array was never written, and the loop is then skipped. The calls up to
    // endArray() move the store's current group, which a const method may do because settings_ is
    // only a pointer to it.
    const int count = settings_->beginReadArray(kRecentKey);
    for (int i = 0; i < count; ++i) {
        settings_->setArrayIndex(i);
        entries.push_back({skin::FromQt(settings_->value(kRecentGameDirectory).toString()),
                           skin::FromQt(settings_->value(kRecentTitle).toString()),
                           skin::FromQt(settings_->value(kRecentMap).toString())});
    }
    // Must pair with beginReadArray; otherwise later keys would be looked up inside the array.
    settings_->endArray();
    // An entry without its game directory or its map is dropped, while an empty title is kept.
    std::erase_if(entries, [](const editing::RecentMission& entry) {
        return entry.gameDirectory.empty() || entry.map.empty();
    });
    return editing::RecentMissions(std::move(entries));
}

void EditorSettings::SetRecentMissions(const editing::RecentMissions& missions) {
    // Removes the whole old array first. Going from three missions to one would otherwise leave
    // the keys of the second and third in the file, hidden only by the smaller size.
    settings_->remove(kRecentKey);
    // The size is written here, so an empty list is stored as an array of size 0.
    settings_->beginWriteArray(kRecentKey, static_cast<int>(missions.All().size()));
    int i = 0;
    for (const editing::RecentMission& entry : missions.All()) {
        settings_->setArrayIndex(i++);
        settings_->setValue(kRecentGameDirectory, skin::ToQt(entry.gameDirectory));
        settings_->setValue(kRecentTitle, skin::ToQt(entry.title));
        settings_->setValue(kRecentMap, skin::ToQt(entry.map));
    }
    settings_->endArray();
    settings_->sync();
}

} // namespace plotwright::ui
