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

#include <QAbstractButton>
#include <QAction>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

using namespace plotwright::model;
using namespace plotwright::ui;

using namespace wintest;

namespace {

std::string Backslashed(const fs::path& path) {
    std::string text = path.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class LauncherWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The runtime folder of this test alone: no other test's game window.
        fs::create_directories(root_ / "runtime");
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        log_ = root_ / "game.log";
        ::setenv("KORUN_SIM_LOG", log_.c_str(), 1);
        ASSERT_TRUE(fs::exists(KORUN_EXE)) << KORUN_EXE;
        fs::copy_file(KORUN_EXE, game_ / "korun.exe");
    }
    void TearDown() override {
        for (int pid : GamePids())
            ::kill(pid, SIGKILL);
        platform::SetMessageBoxPresenter({});
        ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
        MainWindowTest::TearDown();
    }

    void NewOn(const std::string& map) {
        driver.Expect<QFileDialog>(
            [this, map](QFileDialog& dialog) { ChooseFile(dialog, game_ / "Maps" / map); });
        Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(Editor().IsLoaded());
    }
    std::string MapPath(const std::string& name) const {
        return Backslashed(game_) + "\\Maps\\" + name + ".m3d";
    }
    fs::path StartFile() const { return game_ / "UserMissions" / "start.dat"; }

    std::vector<std::string> Lines() const {
        std::ifstream in(log_, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    bool HasLine(const std::string& wanted) const {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), wanted) != lines.end();
    }
    std::vector<int> GamePids() const {
        std::vector<int> pids;
        for (const auto& line : Lines())
            if (line.rfind("ready ", 0) == 0)
                pids.push_back(std::atoi(line.c_str() + 6));
        return pids;
    }
    std::vector<std::string> Events() const {
        auto lines = Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("ready ", 0) == 0)
                return std::vector<std::string>(lines.begin() + i + 1, lines.end());
        return {};
    }
    void StartRunningGame() {
        auto started = platform::StartDetached(Backslashed(game_) + "\\korun.exe");
        ASSERT_TRUE(started) << started.error;
        ASSERT_TRUE(WaitUntil([&] { return HasLine("ready " + std::to_string(started.pid)); }));
    }

    fs::path log_;
};

} // namespace

TEST_F(LauncherWindow, F9SavesWithoutReportAndTellsTheRunningGame) {
    NewOn("Ashford.m3d");
    StartRunningGame();

    Key(Qt::Key_F9); // a report dialog would be seen by the driver

    EXPECT_TRUE(fs::exists(game_ / "UserMissions" / "Ashford.add"));
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_EQ(ReadBytes(StartFile()), MapPath("Ashford"));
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
    fs::create_directories(StartFile());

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
    EXPECT_TRUE(Events().empty());
}
