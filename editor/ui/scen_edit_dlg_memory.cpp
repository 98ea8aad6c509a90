// What the main window remembers between runs: the "Zuletzt geöffnet" submenu
// of the recent missions, the mission of the command line, and the window's
// position. The settings are the application's; without them the list lives
// as long as the window.

#include "editor/editing/game_launcher.h"
#include "editor/editing/scen_editor.h"
#include "editor/editing/start_mission.h"
#include "editor/model/string_table.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/editor_settings.h"
#include "editor/ui/scen_edit_dlg.h"
#include "editor/ui/ui_support.h"
#include "platform/cp1251.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

using namespace plotwright::model;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

constexpr const char* kRecentMenuTitle = "Zuletzt ge\xC3\xB6"
                                         "ffnet";

// A menu text shows "&" only when it is doubled.
QString MenuText(int number, const RecentMission& mission) {
    QString label = ToQt(RecentMissionLabel(mission));
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(label);
}

} // namespace

void CScenEditDlg::BuildRecentMenu() {
    QAction* close = MenuAction(kCmdClose);
    QMenu* file = close ? qobject_cast<QMenu*>(close->parent()) : nullptr;
    if (!file)
        return;
    recentMenu_ = new QMenu(QString::fromUtf8(kRecentMenuTitle), file);
    // Below "Offnen...", the other way of opening a mission.
    file->insertMenu(close, recentMenu_);
    FillRecentMenu();
}

void CScenEditDlg::FillRecentMenu() {
    if (!recentMenu_)
        return;
    recentMenu_->clear();
    const std::vector<RecentMission> shown =
        editor_ ? recent_.Of(editor_->GameDirectory()) : std::vector<RecentMission>{};
    for (size_t i = 0; i < shown.size(); ++i) {
        const int command = kCmdRecentMission1 + static_cast<int>(i);
        QAction* action = recentMenu_->addAction(MenuText(static_cast<int>(i) + 1, shown[i]));
        action->setData(command);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
    recentMenu_->menuAction()->setEnabled(!shown.empty());
}

void CScenEditDlg::SetSettings(EditorSettings* settings) {
    settings_ = settings;
    recent_ = settings_ ? settings_->RecentMissions() : RecentMissions();
    FillRecentMenu();
}

void CScenEditDlg::RememberRecentMission() {
    if (!editor_ || !editor_->IsLoaded() || editor_->MissionName().empty())
        return;
    recent_.Add({editor_->GameDirectory(), editor_->Title(), LaunchMapPath(*editor_)});
    if (settings_)
        settings_->SetRecentMissions(recent_);
    FillRecentMenu();
}

void CScenEditDlg::OpenRecentMission(int index) {
    if (!editor_)
        return;
    const std::vector<RecentMission> shown = recent_.Of(editor_->GameDirectory());
    if (index < 0 || index >= static_cast<int>(shown.size()))
        return;
    const RecentMission mission = shown[static_cast<size_t>(index)];
    if (!MissionOnDisk(mission.gameDirectory, mission.map)) {
        recent_.Remove(mission.gameDirectory, mission.map);
        if (settings_)
            settings_->SetRecentMissions(recent_);
        FillRecentMenu();
        WarnPlotwright(
            FillPlaces(TxtOr("txtRecentMissionGone", "The mission %s (%s) is no longer there; it "
                                                     "has been taken off the list."),
                       {mission.title, mission.map}));
        return;
    }
    // Unlike Open, whose list only offers what is saved, a recent entry is
    // chosen in passing: the changes of the mission in hand are not dropped
    // unasked.
    if (!AskToSave(true, false))
        return;
    OpenChosenMission(mission.map);
}

void CScenEditDlg::OpenStartMission(const std::string& argument,
                                    const std::filesystem::path& startFolder) {
    if (!editor_)
        return;
    const std::optional<std::string> map =
        StartMissionMap(argument, startFolder, editor_->GameDirectory());
    if (!map) {
        WarnPlotwright(
            FillPlaces(TxtOr("txtNoStartMission", "There is no mission %s in the game directory: "
                                                  "name its map (.m3d), its add file (.add) or "
                                                  "its name."),
                       {platform::Utf8ToCp1251(argument)}));
        return;
    }
    RunGuarded([this, &map] { OpenChosenMission(*map); });
}

bool CScenEditDlg::RestoreWindowPosition() {
    const std::optional<QPoint> position =
        settings_ ? settings_->WindowPosition() : std::optional<QPoint>();
    if (!position)
        return false;
    // A position on a screen that is no longer there would hide the window.
    const QRect placed(*position, size());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(placed)) {
            move(*position);
            return true;
        }
    return false;
}

void CScenEditDlg::RememberWindowPosition() {
    if (settings_ && isVisible())
        settings_->SetWindowPosition(pos());
}

} // namespace plotwright::ui
