// F9 and F4 on the real main window, offscreen, in a temporary copy of the
// sample game directory with korun-sim copied in as korun.exe: the keys reach
// the launcher through the accelerator table, the save before the launch shows
// no report, and the launcher's failures show their boxes while the editor
// goes on.

#include "test_main_window_support.h"

#include "editor/model/string_table.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/ui_support.h"
#include "gamehost/game_window.h"
#include "platform/process.h"
#include "platform/window.h"
#include "tests/support/files.h"
#include "tests/support/game_log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wait_until.h"

#include <QAbstractButton>
#include <QAction>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

using namespace plotwright::model;
using namespace plotwright::ui;

using namespace wintest;
using namespace testsupport;

namespace {

// The simulated game reports what it does in a log file, and the tests read that log to see what a
// key press made it do. Launches are asynchronous, so log lines are waited for before they are
// compared.
class LauncherWindow : public MainWindowTest {
protected:
    void SetUp() override {
        // The game folder's runtime folder is this test's alone: no other
        // test's game window.
        MainWindowTest::SetUp();
        ASSERT_TRUE(fs::exists(KORUN_EXE)) << KORUN_EXE;
        // game_ is the base fixture's folder, so the copy has to follow its SetUp().
        fs::copy_file(KORUN_EXE, game_ / "korun.exe");
    }
    void TearDown() override {
        games_.KillGames();
        // Undoes the switch to real message boxes here rather than in the test, so that it also
        // happens when an assertion ends the test early.
        platform::SetMessageBoxPresenter({});
        ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
        MainWindowTest::TearDown();
    }

    void NewOn(const std::string& map) {
        // The answer is registered before the key is sent, because the file dialog runs inside the
        // key's handling.
        driver.Expect<QFileDialog>(
            [this, map](QFileDialog& dialog) { ChooseFile(dialog, game_ / "Maps" / map); });
        Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(Editor().IsLoaded());
    }
    // Takes the name without its extension, unlike NewOn(): "Ashford" gives the game folder in
    // backslash form followed by \Maps\Ashford.m3d.
    std::string MapPath(const std::string& name) const {
        return Backslashed(game_) + "\\Maps\\" + name + ".m3d";
    }
    fs::path StartFile() const { return game_ / "UserMissions" / "start.dat"; }

    std::vector<std::string> Lines() const { return games_.Lines(); }
    bool HasLine(const std::string& wanted) const { return games_.HasLine(wanted); }
    std::vector<int> GamePids() const { return games_.GamePids(); }
    std::vector<std::string> Events() const { return games_.Events(); }
    void StartRunningGame() {
        auto started = platform::StartDetached(Backslashed(game_) + "\\korun.exe");
        ASSERT_TRUE(started) << started.error;
        // Waits for the line with this process's own pid, so that the game is up before a test
        // presses a key.
        ASSERT_TRUE(WaitUntil([&] { return HasLine("ready " + std::to_string(started.pid)); }));
    }

    // The log comes first because the variable below is set from its path. Both are set up at
    // construction, before SetUp(), and a game started later inherits the variable.
    const GameLog games_{root_ / "game.log"};
    const ScopedEnv logVariable_{"KORUN_SIM_LOG", games_.File().string()};
};

} // namespace

TEST_F(LauncherWindow, F9SavesWithoutReportAndTellsTheRunningGame) {
    NewOn("Ashford.m3d");
    StartRunningGame();

    Key(Qt::Key_F9); // a report dialog would be seen by the driver

    EXPECT_TRUE(fs::exists(game_ / "UserMissions" / "Ashford.add"));
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_EQ(ReadFile(StartFile()), MapPath("Ashford"));
    // "show 9" is the last of the expected events; waiting for it keeps the comparison below from
    // reading a half-written sequence.
    ASSERT_TRUE(WaitUntil([&] { return HasLine("show 9"); }));
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"send 43981 0 0", "startdat " + MapPath("Ashford"),
                                        "open mission " + MapPath("Ashford"), "show 9"}));
}

TEST_F(LauncherWindow, F4WithNoScenarioStartsTheMapEditor) {
    EXPECT_FALSE(Editor().IsLoaded());
    Key(Qt::Key_F4);
    ASSERT_TRUE(WaitUntil([&] { return !GamePids().empty(); }));
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "cmdline " + Backslashed(game_) + "\\korun.exe /MAPEDITOR ");
    EXPECT_EQ(lines[1], "mapeditor");
}

TEST_F(LauncherWindow, StartDatThatCannotBeCreatedShowsTheBoxesAndTheEditorGoesOn) {
    NewOn("Ashford.m3d");
    StartRunningGame();
    // A directory in the place of start.dat makes creating the file fail.
    fs::create_directories(StartFile());

    // While VANTORRA_NO_DIALOGS is set, the box's text goes to stderr instead of the screen.
    testing::internal::CaptureStderr();
    Key(Qt::Key_F9);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string(kErrorCaption) + ": Cannot find start.dat file"),
              std::string::npos)
        << errors;

    ::unsetenv("VANTORRA_NO_DIALOGS");
    InstallQtMessageBoxes();
    driver.Expect<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), kPlotwrightCaption);
        EXPECT_EQ(box.text().toStdString(), Txt("txtNoStartDat"));
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        box.button(QMessageBox::Ok)->click();
    });
    Key(Qt::Key_F4);

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Editor().IsLoaded());
    // The running game was told nothing by either key, since both stop at start.dat.
    EXPECT_TRUE(Events().empty());
}
