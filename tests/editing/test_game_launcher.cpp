// The game launcher against the stand-in game: korun-sim running as the game
// window of a temporary copy of the sample game directory, and korun-sim copied
// into that directory as the korun.exe that the launcher starts when no game
// runs. The game logs what it receives (KORUN_SIM_LOG), which is what the tests
// compare.

#include "editor/control/control_table.h"
#include "editor/editing/game_launcher.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/map_scenario.h"
#include "editor/files/mission_export.h"
#include "editor/model/check.h"
#include "editor/model/string_table.h"
#include "gamehost/game_window.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/window.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"
#include "tests/support/game_log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wait_until.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::control;
using namespace plotwright::editing;

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

using gamehost::kWindowClass;
using gamehost::kWindowTitle;

bool ProcessGone(int pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

enum class LaunchKind { Play, MapEditor };

LaunchOutcome Launch(LaunchKind command, ScenEditor& editor, const LaunchSave& save) {
    return command == LaunchKind::Play ? LaunchMission(editor, save)
                                       : LaunchMapEditor(editor, save);
}

class GameLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.CopySample({"Data", "Maps"});
        fs::create_directories(game / "UserMissions");
        ASSERT_TRUE(fs::exists(KORUN_EXE)) << KORUN_EXE;
        fs::copy_file(KORUN_EXE, game / "korun.exe");

        oldCwd = fs::current_path();
        // The editor runs in the game directory.
        fs::current_path(game);
        StringTable::Load(platform::GamePathFromHost(game));
        editor = std::make_unique<ScenEditor>(table, game);
        ASSERT_EQ(editor->GameDirectory(), Backslashed(game));
    }

    void TearDown() override {
        editor.reset();
        // Every game this test started, directly or through the launcher.
        games.KillGames();
        platform::SetMessageBoxPresenter({});
        ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
        fs::current_path(oldCwd);
    }

    // Opens a sample map as "New scenario" does.
    void OpenMap(const std::string& name) {
        ASSERT_TRUE(LoadMap(*editor, MapPath(name)));
        editor->SetTitle(editor->MissionName());
        editor->SetLoaded(true);
        editor->ResetObjects();
        editor->SetModified(true);
    }
    // The map as the editor holds it after opening it from its file dialog.
    std::string MapPath(const std::string& name) const {
        return Backslashed(game) + "\\Maps\\" + name + ".m3d";
    }
    std::string Program() const { return Backslashed(game) + "\\korun.exe"; }
    fs::path StartFile() const { return game / "UserMissions" / "start.dat"; }
    bool Saved(const std::string& name) const {
        return fs::exists(game / "UserMissions" / (name + ".add")) &&
               fs::exists(game / "UserMissions" / name / (name + ".cms"));
    }

    std::vector<std::string> Lines() const { return games.Lines(); }
    bool HasLine(const std::string& wanted) const { return games.HasLine(wanted); }
    std::vector<int> GamePids() const { return games.GamePids(); }
    // What the running game received after its window opened.
    std::vector<std::string> Events() const { return games.Events(); }

    // The game, already running with its window, started by the test.
    int StartRunningGame() {
        auto started = platform::StartDetached(Program());
        EXPECT_TRUE(started) << started.error;
        if (!started)
            return -1;
        const std::string ready = "ready " + std::to_string(started.pid);
        EXPECT_TRUE(WaitUntil([&] { return HasLine(ready); })) << ready;
        return started.pid;
    }
    // The one game the launcher started, once its window is open.
    int StartedGame() {
        EXPECT_TRUE(WaitUntil([&] { return !GamePids().empty(); })) << "no game started";
        auto pids = GamePids();
        EXPECT_EQ(pids.size(), 1u);
        return pids.empty() ? -1 : pids.front();
    }

    // The save the main window hands over, noting what the game had received
    // by then.
    LaunchSave CountingSave() {
        return [this] {
            ++saves;
            eventsAtSave = Events().size();
            ExportMission(*editor);
        };
    }

    // A game folder with a blank, as "C:\Program Files\..." has: the
    // command line holds it unquoted.
    const GameFolder folder{"test_game_launcher", "Vantorra Game"};
    const fs::path base = folder.Root();
    const fs::path game = folder.Game();
    const fs::path log = base / "game.log";
    const GameLog games{log};
    const ScopedEnv logVariable{"KORUN_SIM_LOG", log.string()};
    fs::path oldCwd;
    ControlTable table;
    std::unique_ptr<ScenEditor> editor;
    int saves = 0;
    std::size_t eventsAtSave = 0;
};

// --- the game runs: start.dat, message 43981, restore

struct RunningCase {
    const char* name;
    LaunchKind command;
    bool loaded;
    int parameter;         // wParam and lParam of 43981
    const char* opened;    // what the game opens: "mission" or "mapeditor"
    std::string startFile; // start.dat's bytes; <map> stands for the map path
};

void PrintTo(const RunningCase& c, std::ostream* os) {
    *os << c.name;
}

class RunningGameTest : public GameLauncherTest,
                        public ::testing::WithParamInterface<RunningCase> {};

std::string WithMap(std::string text, const std::string& map) {
    for (std::size_t at; (at = text.find("<map>")) != std::string::npos;)
        text.replace(at, 5, map);
    return text;
}

} // namespace

TEST_P(RunningGameTest, SavesWritesStartDatSendsTheMessageThenRestores) {
    const RunningCase& c = GetParam();
    ASSERT_GT(StartRunningGame(), 0);
    if (c.loaded)
        OpenMap("Ashford");
    // The launch works from the game directory whatever the current one is.
    fs::current_path(base);

    EXPECT_EQ(Launch(c.command, *editor, CountingSave()), LaunchOutcome::ToRunningGame);

    const std::string map = WithMap(c.startFile, MapPath("Ashford"));
    EXPECT_EQ(ReadFile(StartFile()), map); // exactly the line, no line end
    ASSERT_TRUE(WaitUntil([&] { return HasLine("show 9"); }));
    const std::string parameters = std::to_string(c.parameter) + " " + std::to_string(c.parameter);
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "send 43981 " + parameters,
                            "startdat " + map,
                            std::string("open ") + c.opened + " " + map,
                            "show 9",
                        }));
    EXPECT_EQ(fs::current_path(), game);
    if (c.loaded) {
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(eventsAtSave, 0u) << "saved after the game was told";
        EXPECT_TRUE(Saved("Ashford"));
        EXPECT_FALSE(editor->IsModified());
    } else {
        EXPECT_EQ(saves, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RunningGameTest,
    ::testing::Values(RunningCase{"Play", LaunchKind::Play, true, 0, "mission", "<map>"},
                      RunningCase{"MapEditor", LaunchKind::MapEditor, true, 1, "mapeditor",
                                  "<map>"},
                      RunningCase{"MapEditorNoScenario", LaunchKind::MapEditor, false, 1,
                                  "mapeditor", "\\Data\\standart.m3d.m3d"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GameLauncherTest, SecondLaunchReplacesStartDat) {
    ASSERT_GT(StartRunningGame(), 0);
    OpenMap("Ashford");
    EXPECT_EQ(LaunchMission(*editor), LaunchOutcome::ToRunningGame);
    OpenMap("Greywater");
    EXPECT_EQ(LaunchMission(*editor), LaunchOutcome::ToRunningGame);

    EXPECT_EQ(ReadFile(StartFile()), MapPath("Greywater"));
    ASSERT_TRUE(WaitUntil([&] { return Events().size() >= 8; }));
    EXPECT_EQ(Events()[6], "open mission " + MapPath("Greywater"));
    EXPECT_TRUE(Saved("Ashford"));
    EXPECT_TRUE(Saved("Greywater"));
}

// --- no game runs: korun.exe is started with the command line

namespace {

struct CommandLineCase {
    const char* name;
    LaunchKind command;
    bool loaded;
    std::string tail;  // after game directory + "\korun.exe"; <map> is the map path
    std::string event; // what the game starts with
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class NoGameTest : public GameLauncherTest,
                   public ::testing::WithParamInterface<CommandLineCase> {};

} // namespace

TEST_P(NoGameTest, StartsKorunExeWithTheExactCommandLine) {
    const CommandLineCase& c = GetParam();
    if (c.loaded)
        OpenMap("Ashford");
    fs::current_path(base);

    EXPECT_EQ(Launch(c.command, *editor, CountingSave()), LaunchOutcome::StartedGame);

    const int pid = StartedGame();
    ASSERT_GT(pid, 0);
    const std::string map = MapPath("Ashford");
    auto lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "cmdline " + Program() + WithMap(c.tail, map));
    EXPECT_EQ(lines[1], WithMap(c.event, map));
    // Started from the game directory.
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd"), fs::canonical(game));
    EXPECT_FALSE(fs::exists(StartFile()));
    EXPECT_EQ(saves, c.loaded ? 1 : 0);
    EXPECT_EQ(Saved("Ashford"), c.loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoGameTest,
    ::testing::Values(CommandLineCase{"Play", LaunchKind::Play, true, " /MISSION <map>",
                                      "mission <map>"},
                      CommandLineCase{"MapEditor", LaunchKind::MapEditor, true, " /MAPEDITOR <map>",
                                      "mapeditor <map>"},
                      // Nothing follows the switch, not even a quoted empty map.
                      CommandLineCase{"MapEditorNoScenario", LaunchKind::MapEditor, false,
                                      " /MAPEDITOR ", "mapeditor"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GameLauncherTest, StaleWindowSocketCountsAsNoGame) {
    // A game that died without closing its window leaves its socket file.
    const int dead = StartRunningGame();
    ASSERT_GT(dead, 0);
    ::kill(dead, SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return ProcessGone(dead); }));
    ASSERT_TRUE(fs::exists(platform::WindowSocketPath(kWindowClass, kWindowTitle)));
    fs::remove(log);

    OpenMap("Ashford");
    EXPECT_EQ(LaunchMission(*editor), LaunchOutcome::StartedGame);

    ASSERT_GT(StartedGame(), 0);
    EXPECT_EQ(Lines().front(), "cmdline " + Program() + " /MISSION " + MapPath("Ashford"));
    EXPECT_FALSE(fs::exists(StartFile()));
    // The new game took the window over.
    EXPECT_TRUE(platform::WindowExists(kWindowClass, kWindowTitle));
}

TEST_F(GameLauncherTest, PlayWithNoScenarioDoesNothingNotEvenAWindowSearch) {
    // The test itself is the game window: a search would be a connection.
    platform::OwnedWindow window(kWindowClass, kWindowTitle);
    const auto ignore = [](const platform::WindowRequest&) -> std::int64_t { return 0; };
    fs::current_path(base);

    EXPECT_EQ(LaunchMission(*editor, CountingSave()), LaunchOutcome::Nothing);

    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(window.Serve(0, ignore)) << "the game window was searched for";
    EXPECT_FALSE(fs::exists(StartFile()));
    EXPECT_EQ(fs::current_path(), base);
    EXPECT_TRUE(Lines().empty()) << "a game was started";
    // A search does show as a connection.
    EXPECT_TRUE(platform::FindWindow(kWindowClass, kWindowTitle).has_value());
    EXPECT_TRUE(window.Serve(0, ignore));
}

// --- start.dat cannot be created

TEST_F(GameLauncherTest, StartDatThatCannotBeCreatedEndsPlayAndWarnsInTheMapEditor) {
    ASSERT_GT(StartRunningGame(), 0);
    // A folder where the file belongs cannot be opened as a file.
    fs::create_directories(StartFile());
    OpenMap("Ashford");

    try {
        LaunchMission(*editor);
        ADD_FAILURE() << "play went on without start.dat";
    } catch (const EditorError& error) {
        EXPECT_STREQ(error.what(), "Cannot find start.dat file");
    }
    EXPECT_TRUE(Saved("Ashford"));

    // The map editor shows the warning box and the editor goes on.
    ::unsetenv("VANTORRA_NO_DIALOGS");
    std::vector<platform::MessageBoxRequest> boxes;
    platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return platform::BoxResult::Ok;
    });
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "scenario loaded" : "no scenario");
        editor->SetLoaded(loaded);
        boxes.clear();
        EXPECT_EQ(LaunchMapEditor(*editor), LaunchOutcome::NoStartFile);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Plotwright");
        EXPECT_EQ(boxes[0].text, Txt("txtNoStartDat"));
        EXPECT_FALSE(boxes[0].text.empty());
        EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
        EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::Ok);
    }
    // The game was told nothing.
    EXPECT_TRUE(Events().empty());

    // Once start.dat can be written again, the same commands work.
    fs::remove(StartFile());
    EXPECT_EQ(LaunchMapEditor(*editor), LaunchOutcome::ToRunningGame);
    EXPECT_EQ(ReadFile(StartFile()), "\\Data\\standart.m3d.m3d");
}

TEST_F(GameLauncherTest, FailedSaveStopsTheLaunch) {
    ASSERT_GT(StartRunningGame(), 0);
    OpenMap("Ashford");
    editor->SetModified(false);
    const LaunchSave failing = [] { throw EditorError("Couldn't create .add file."); };
    for (LaunchKind command : {LaunchKind::Play, LaunchKind::MapEditor}) {
        SCOPED_TRACE(command == LaunchKind::Play ? "play" : "map editor");
        EXPECT_THROW(Launch(command, *editor, failing), EditorError);
        EXPECT_TRUE(editor->IsModified());
    }
    EXPECT_FALSE(fs::exists(StartFile()));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(GamePids().size(), 1u);
}

// --- a game that runs through wine gets Windows paths

namespace {

struct WineCase {
    const char* name;
    bool gameRunning;
};

void PrintTo(const WineCase& c, std::ostream* os) {
    *os << c.name;
}

class WineGameTest : public GameLauncherTest, public ::testing::WithParamInterface<WineCase> {
protected:
    void SetUp() override {
        GameLauncherTest::SetUp();
        // korun.exe a Windows program; "wine" runs the stand-in game in its place,
        // and winepath gives the Windows form of a host path on drive Z:.
        fs::remove(game / "korun.exe");
        WriteExecutable(game / "korun.exe", "MZ");
        WriteExecutable(base / "bin" / "wine",
                        "#!/bin/sh\nshift\nexec '" + std::string(KORUN_EXE) + "' \"$@\"\n");
        WriteExecutable(
            base / "bin" / "winepath",
            "#!/bin/sh\n[ \"$1\" = -w ] || exit 3\nprintf 'Z:%s\\r\\n' \"$2\" | tr / '\\\\'\n");
        const char* path = std::getenv("PATH");
        binOnPath.emplace("PATH", (base / "bin").string() + ":" + (path ? path : ""));
    }
    std::optional<ScopedEnv> binOnPath;
};

} // namespace

TEST_P(WineGameTest, MapPathGoesToTheGameInWindowsForm) {
    if (GetParam().gameRunning) {
        // The running game window; which program it is does not matter.
        auto started = platform::StartDetached(std::string(KORUN_EXE));
        ASSERT_TRUE(started) << started.error;
        ASSERT_TRUE(WaitUntil([&] { return HasLine("ready " + std::to_string(started.pid)); }));
    }
    OpenMap("Ashford");
    const std::string windowsMap = "Z:" + MapPath("Ashford");

    const LaunchOutcome outcome = LaunchMission(*editor);

    if (GetParam().gameRunning) {
        EXPECT_EQ(outcome, LaunchOutcome::ToRunningGame);
        EXPECT_EQ(ReadFile(StartFile()), windowsMap);
    } else {
        EXPECT_EQ(outcome, LaunchOutcome::StartedGame);
        ASSERT_GT(StartedGame(), 0);
        // The program stays as the editor writes it; only the map is converted.
        EXPECT_EQ(Lines().front(), "cmdline " + Program() + " /MISSION " + windowsMap);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, WineGameTest,
                         ::testing::Values(WineCase{"StartDat", true},
                                           WineCase{"CommandLine", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });
