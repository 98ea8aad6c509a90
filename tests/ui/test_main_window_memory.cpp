// What the main window remembers with its settings (a settings file in the
// test's folder): the "Zuletzt geöffnet" submenu of the recent missions, the
// mission of the command line, and the window's position.

#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/editor_settings.h"
#include "editor/ui/mission_select.h"
#include "editor/ui/ui_support.h"
#include "platform/host_path.h"
#include "test_main_window_support.h"

#include <QAbstractButton>
#include <QMenu>
#include <QScreen>

#include <algorithm>

using namespace wintest;

namespace {

// Plays several runs of the program against one settings file. A test stores entries or a position
// first, or lets a window store them, and then RestartWithSettings builds a window that takes them
// up. Results are read from the recent menu and the editor, or through a separate EditorSettings
// on the same path. Values stored beforehand have to be in place before the restart that is meant
// to show them.
const std::string kThornvaleMap = "Maps\\Thornvale.m3d";
const std::string kThornvaleTitle = "The Ford at Thornvale";

class WindowMemory : public MainWindowTest {
protected:
    bool KeepShippedMissions() const override { return true; }

    void SetUp() override {
        // The base goes first, as the lines below use root_ and the current directory as it leaves
        // them.
        MainWindowTest::SetUp();
        settingsFile_ = QString::fromStdString((root_ / "plotwright.conf").string());
        // Entries are tied to a game directory in this form, so stored entries must carry the same
        // text as those the window writes itself.
        gamePath_ = platform::GamePathFromHost(fs::current_path());
    }

    // A new window on the settings, as the application starts it.
    void RestartWithSettings() {
        // The old window goes first: it holds a plain pointer to the settings object that the next
        // line replaces and destroys.
        window.reset();
        settings_ = std::make_unique<EditorSettings>(settingsFile_);
        window = std::make_unique<CScenEditDlg>();
        window->Initialise();
        window->SetSettings(settings_.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }

    void Remember(const std::vector<RecentMission>& missions) {
        // The settings object lasts only for this statement, so a window learns of the entries
        // through the settings file and not through a shared object.
        EditorSettings(settingsFile_).SetRecentMissions(RecentMissions(missions));
    }

    QStringList RecentTexts() const {
        QStringList texts;
        for (QAction* action : window->RecentMenu()->actions())
            texts << action->text();
        return texts;
    }

    void ChooseRecent(int index) {
        // The index counts from 0, while the labels count from 1: ChooseRecent(0) triggers the
        // entry marked "&1".
        window->RecentMenu()->actions().at(index)->trigger();
        QCoreApplication::processEvents();
    }

    void OpenThornvaleWithTheDialog() {
        driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
            const auto& maps = dialog.MapPaths();
            // The mission is looked up by its map, so its place in the list doesn't matter; the
            // position found in MapPaths is also the row to select.
            const auto found = std::find(maps.begin(), maps.end(), kThornvaleMap);
            ASSERT_NE(found, maps.end());
            dialog.List()->SelectIndex(static_cast<int>(found - maps.begin()));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        Command(kCmdOpen);
    }

    QString settingsFile_;
    std::string gamePath_;
    std::unique_ptr<EditorSettings> settings_;
};

TEST_F(WindowMemory, RecentSubmenuStandsInDateiBelowOpen) {
    RestartWithSettings();
    // The menu is reached as the parent object of its action, so the cast gives null if the action
    // belongs to something else.
    QMenu* file = qobject_cast<QMenu*>(window->MenuAction(kCmdOpen)->parent());
    ASSERT_NE(file, nullptr);
    const QList<QAction*> items = file->actions();
    const int open = static_cast<int>(items.indexOf(window->MenuAction(kCmdOpen)));
    ASSERT_LT(open + 1, items.size());
    EXPECT_EQ(items[open + 1], window->RecentMenu()->menuAction());
    // Split after \xB6, since both letters of "ff" are hex digits and would be read as part of the
    // escape.
    EXPECT_EQ(window->RecentMenu()->title().toStdString(), "Zuletzt ge\xC3\xB6"
                                                           "ffnet");
    // Nothing opened yet: nothing to choose.
    EXPECT_FALSE(window->RecentMenu()->menuAction()->isEnabled());
}

TEST_F(WindowMemory, OpenedMissionIsListedWithItsTitleAndMapAndKeptForTheNextRun) {
    RestartWithSettings();
    OpenThornvaleWithTheDialog();
    ASSERT_TRUE(Editor().IsLoaded());
    // Gives "&1 The Ford at Thornvale (Maps\Thornvale.m3d)": number, title, then the map in
    // brackets.
    const QString expected = "&1 " + ToQt(kThornvaleTitle + " (" + kThornvaleMap + ")");
    EXPECT_EQ(RecentTexts(), QStringList{expected});
    EXPECT_TRUE(window->RecentMenu()->menuAction()->isEnabled());

    // Nothing is opened in this second window, so its entry can only come from the settings.
    RestartWithSettings();
    EXPECT_EQ(RecentTexts(), QStringList{expected});
    const std::vector<RecentMission> stored = EditorSettings(settingsFile_).RecentMissions().All();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], (RecentMission{gamePath_, kThornvaleTitle, kThornvaleMap}));
}

TEST_F(WindowMemory, ChosenEntryOpensItsMission) {
    Remember({{gamePath_, kThornvaleTitle, kThornvaleMap}});
    RestartWithSettings();
    ChooseRecent(0);
    EXPECT_TRUE(Editor().IsLoaded());
    EXPECT_EQ(Editor().MissionName(), "Thornvale");
    EXPECT_FALSE(TriggerNames().empty());
    EXPECT_EQ(window->windowTitle().toStdString(), CScenEditDlg::kScenarioCaption);
}

TEST_F(WindowMemory, ShowsTheLastEightOfThisGameDirectoryOnly) {
    std::vector<RecentMission> missions;
    // The stored order is the menu order: of M1 to M10, M1 is shown as "&1" and M8 as "&8", while
    // M9 and M10 are left out.
    for (int n = 1; n <= 10; ++n)
        missions.push_back(
            {gamePath_, "M" + std::to_string(n), "Maps\\M" + std::to_string(n) + ".m3d"});
    missions.push_back({"\\elsewhere", "Other", "Maps\\Other.m3d"});
    Remember(missions);
    RestartWithSettings();
    const QStringList texts = RecentTexts();
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts.front().toStdString(), "&1 M1 (Maps\\M1.m3d)");
    EXPECT_EQ(texts.back().toStdString(), "&8 M8 (Maps\\M8.m3d)");
}

TEST_F(WindowMemory, EntryWhoseMissionHasGoneIsTakenOffWithAMessage) {
    // The entry without a mission stands first, so index 0 chooses it and the Thornvale entry is
    // the one that must remain.
    Remember({{gamePath_, "Lost mission", "Maps\\Ashford.m3d"},
              {gamePath_, kThornvaleTitle, kThornvaleMap}});
    RestartWithSettings();
    ASSERT_EQ(RecentTexts().size(), 2);

    testing::internal::CaptureStderr();
    ChooseRecent(0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string(kPlotwrightCaption) +
                          ": The mission Lost mission (Maps\\Ashford.m3d) is no longer there; "
                          "it has been taken off the list."),
              std::string::npos)
        << errors;
    EXPECT_FALSE(Editor().IsLoaded());
    EXPECT_EQ(RecentTexts().size(), 1);
    // The entry must be gone from the stored list as well as from the menu, or it would be back
    // after the next start.
    EXPECT_EQ(EditorSettings(settingsFile_).RecentMissions().All(),
              (std::vector<RecentMission>{{gamePath_, kThornvaleTitle, kThornvaleMap}}));
}

TEST_F(WindowMemory, ChangesInHandAreNotDroppedUnasked) {
    Remember({{gamePath_, kThornvaleTitle, kThornvaleMap}});
    RestartWithSettings();
    ChooseRecent(0);
    ASSERT_TRUE(Editor().IsLoaded());
    Editor().SetModified(true);
    // Kept to show at the end that the mission does have triggers; without that, an empty list
    // would prove nothing.
    const std::vector<std::string> before = TriggerNames();
    // The emptied scenario serves as a marker: if choosing the entry loaded the mission again, its
    // triggers would be back.
    Editor().ResetObjects();

    ::unsetenv("VANTORRA_NO_DIALOGS");
    // The question has to come up as a real QMessageBox for the driver to press Cancel, whereas
    // the tests that look for an error text read it from stderr.
    InstallQtMessageBoxes();
    driver.Expect<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text().toStdString(), Txt("txtSaveScenario"));
        box.button(QMessageBox::Cancel)->click();
    });
    ChooseRecent(0);
    EXPECT_TRUE(TriggerNames().empty()) << "the changed scenario was replaced";
    EXPECT_TRUE(Editor().IsModified());
    // Takes the presenter installed above out again, so that it doesn't stay in place for later
    // tests in the same process.
    platform::SetMessageBoxPresenter({});
    EXPECT_FALSE(before.empty());
}

TEST_F(WindowMemory, MissionOfTheCommandLineIsOpenedByNameOrMap) {
    RestartWithSettings();
    // This is the mission's name, not its title, which is "The Ford at Thornvale".
    window->OpenStartMission("Thornvale", root_);
    EXPECT_TRUE(Editor().IsLoaded());
    EXPECT_EQ(Editor().MissionName(), "Thornvale");
    EXPECT_EQ(RecentTexts().size(), 1);

    // Closed first, so that the loaded state checked below comes from the second call, which gives
    // the full path of the map.
    Command(kCmdClose);
    window->OpenStartMission((game_ / "Maps" / "Thornvale.m3d").string(), root_);
    EXPECT_TRUE(Editor().IsLoaded());
}

TEST_F(WindowMemory, UnknownMissionOfTheCommandLineIsReported) {
    RestartWithSettings();
    testing::internal::CaptureStderr();
    window->OpenStartMission("Nowhere", root_);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string(kPlotwrightCaption) +
                          ": There is no mission Nowhere in the game directory"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(Editor().IsLoaded());
}

TEST_F(WindowMemory, PositionIsRememberedOnExitAndRestored) {
    RestartWithSettings();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Counted from the corner of the usable area, which need not be at 0,0: with a corner at 0,25
    // the window goes to 37,66.
    const QPoint placed = area.topLeft() + QPoint(37, 41);
    window->move(placed);
    QCoreApplication::processEvents();
    Command(kCmdExit);
    ASSERT_FALSE(window->isVisible());
    // Read before the restart, so a failure to store the position can be told from a failure to
    // restore it.
    EXPECT_EQ(EditorSettings(settingsFile_).WindowPosition(), std::optional<QPoint>(placed));

    RestartWithSettings();
    EXPECT_EQ(window->pos(), placed);
}

TEST_F(WindowMemory, PositionOffEveryScreenIsNotUsed) {
    // Far beyond the primary screen's area, so a window that took this position would fail the
    // check below, which asks for the window's centre to lie inside that area.
    EditorSettings(settingsFile_).SetWindowPosition(QPoint(100000, 100000));
    RestartWithSettings();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->geometry().center())) << window->x() << "," << window->y();
}

} // namespace
