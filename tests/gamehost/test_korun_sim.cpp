// korun-sim started as korun.exe from a game directory, the way the editor
// starts the game, and spoken to through its window socket.
#include "gamehost/game_window.h"
#include "gamehost/sim/start_file.h"
#include "platform/process.h"
#include "platform/window.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"
#include "tests/support/game_log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wait_until.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

using gamehost::kWindowClass;
using gamehost::kWindowTitle;

// Runs the simulated game as a real process in a private game folder and judges it by the log it
// writes and the answers from its window. KORUN_SIM_LOG is set by a member, before any test body
// runs, so a game started later can inherit it. The path members initialise one another in
// declaration order, folder, base, game, log, logVariable, and must keep that order.
class KorunSimTest : public ::testing::Test {
protected:
    // The existence check names the missing program; without it the copy would throw a less direct
    // filesystem error.
    void SetUp() override {
        fs::create_directories(game / "UserMissions");
        ASSERT_TRUE(fs::exists(KORUN_EXE)) << KORUN_EXE;
        fs::copy_file(KORUN_EXE, game / "korun.exe");
        // Saved before the change, so that TearDown can go back.
        oldCwd = fs::current_path();
        fs::current_path(game); // the editor starts the game from the game directory
    }
    // The games run detached and would outlive the test, so every recorded pid is killed, whether
    // or not its game has already ended.
    void TearDown() override {
        for (int pid : pids)
            ::kill(pid, SIGKILL);
        // The working directory belongs to the whole process, so later tests would inherit this
        // one.
        fs::current_path(oldCwd);
    }

    // The path has a blank and no quotes, so whoever runs the command line must work out where the
    // program ends and its arguments begin.
    std::string GameProgram() const { return Backslashed(game) + "\\korun.exe"; }

    // Starts the game with this text after the program, and waits for its window.
    int StartGame(const std::string& tail) {
        // The tail is appended as it is, so it has to bring its own leading blank, as " /MISSION
        // x" does.
        auto started = platform::StartDetached(GameProgram() + tail);
        EXPECT_TRUE(started) << started.error;
        if (!started)
            return -1;
        // Recorded before the wait, so that a game that never becomes ready is still killed in
        // TearDown.
        pids.push_back(started.pid);
        // The pid in the line keeps a test that starts two games from taking the first one's ready
        // line for the second's.
        const std::string ready = "ready " + std::to_string(started.pid);
        // A timeout marks the test failed but still returns the pid; only a failed start gives -1,
        // which callers rule out with ASSERT_GT.
        EXPECT_TRUE(WaitUntil([&] { return HasLine(ready); })) << ready;
        return started.pid;
    }

    bool HasLine(const std::string& wanted) const { return log.HasLine(wanted); }
    std::vector<std::string> Lines() const { return log.Lines(); }
    std::vector<std::string> Events() const { return log.Events(); }

    void WriteStartDat(const std::string& content) {
        WriteFile(game / "UserMissions" / "start.dat", content);
    }

    platform::WindowHandle Window() {
        auto window = platform::FindWindow(kWindowClass, kWindowTitle);
        EXPECT_TRUE(window.has_value());
        // An absent window has already failed the test; the default handle avoids reading an empty
        // optional.
        return window.value_or(platform::WindowHandle{});
    }

    // A game folder with a blank, as "C:\Program Files\..." has: the editor
    // writes the game's command line without quotes.
    const GameFolder folder{"test_korun_sim", "Vantorra Game"};
    const fs::path base = folder.Root();
    const fs::path game = folder.Game();
    const GameLog log{base / "game.log"};
    const ScopedEnv logVariable{"KORUN_SIM_LOG", log.File().string()};
    fs::path oldCwd;
    std::vector<int> pids;
};

struct CommandLineCase {
    const char* name;
    std::string tail;  // after game directory + "\korun.exe"; <map> stands for the map path
    std::string event; // the log line of what the game starts with
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandLineCase.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class KorunSimCommandLineTest : public KorunSimTest,
                                public ::testing::WithParamInterface<CommandLineCase> {};

std::string WithMap(std::string text, const std::string& map) {
    // Each search begins again at the front, so the map path must not contain "<map>" itself. A
    // text without the mark, such as "mapeditor", comes back unchanged.
    for (std::size_t at; (at = text.find("<map>")) != std::string::npos;)
        text.replace(at, 5, map);
    return text;
}

} // namespace

TEST_P(KorunSimCommandLineTest, ReceivesTheExactCommandLine) {
    const std::string map = Backslashed(game) + "\\Maps\\Bay.m3d";
    const std::string tail = WithMap(GetParam().tail, map);
    int pid = StartGame(tail);
    ASSERT_GT(pid, 0);
    auto lines = Lines();
    // Fatal, because the next lines index the first three entries.
    ASSERT_GE(lines.size(), 3u);
    // The comparison is exact, so a lost trailing blank or an added quote fails it.
    EXPECT_EQ(lines[0], "cmdline " + GameProgram() + tail);
    EXPECT_EQ(lines[1], WithMap(GetParam().event, map));
    EXPECT_EQ(lines[2], "ready " + std::to_string(pid));
}

// MapEditorNoMap ends in a blank with no path after it, and its event must be "mapeditor" with no
// blank left over. MapWithBlanks writes its path out to show that everything after the switch is
// one path.
INSTANTIATE_TEST_SUITE_P(
    Table, KorunSimCommandLineTest,
    ::testing::Values(CommandLineCase{"Mission", " /MISSION <map>", "mission <map>"},
                      CommandLineCase{"MapEditor", " /MAPEDITOR <map>", "mapeditor <map>"},
                      CommandLineCase{"MapEditorNoMap", " /MAPEDITOR ", "mapeditor"},
                      CommandLineCase{"MapWithBlanks", " /MISSION C:\\My Maps\\Bay.m3d",
                                      "mission C:\\My Maps\\Bay.m3d"},
                      CommandLineCase{"Menu", "", "menu"},
                      CommandLineCase{"Other", " -windowed", "unknown -windowed"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(KorunSimTest, AnswersTheOpenMessageFromStartDatThenLogsTheRestore) {
    ASSERT_GT(StartGame(""), 0);
    auto window = Window();

    WriteStartDat("C:\\Maps\\Bay.m3d");
    EXPECT_EQ(platform::SendWindowMessage(window, gamehost::kOpenStartFileMessage, 0, 0), 1);
    EXPECT_TRUE(platform::ShowWindowRequest(window, platform::kShowRestore));
    // Waiting here fixes the place of "show 9" in the log before the next message is sent; the
    // full event list below depends on it.
    ASSERT_TRUE(WaitUntil([&] { return HasLine("show 9"); }));

    // A second launch overwrites start.dat; a line end would show.
    WriteStartDat("\\Data\\standart.m3d.m3d\r\n");
    // The first parameter picks what is opened: 0 a mission, 1 the map editor. The 2 sent next is
    // logged as unknown, yet still answered with 1 because start.dat was read.
    EXPECT_EQ(platform::SendWindowMessage(window, gamehost::kOpenStartFileMessage, 1, 1), 1);
    EXPECT_EQ(platform::SendWindowMessage(window, gamehost::kOpenStartFileMessage, 2, 0), 1);

    // With the file gone the same message is answered with 0.
    fs::remove(game / "UserMissions" / "start.dat");
    EXPECT_EQ(platform::SendWindowMessage(window, gamehost::kOpenStartFileMessage, 0, 0), 0);
    EXPECT_EQ(platform::SendWindowMessage(window, 1234, 5, 6), 0);
    EXPECT_TRUE(platform::PostWindowMessage(window, 1234, 7, 8));
    // A posted message brings no answer to wait for, so the log line is the only sign that it
    // arrived.
    ASSERT_TRUE(WaitUntil([&] { return HasLine("post 1234 7 8"); }));

    // The startdat lines show the line end as <CR><LF>, while the open lines show the path with it
    // cut off.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "send 43981 0 0",
                            "startdat C:\\Maps\\Bay.m3d",
                            "open mission C:\\Maps\\Bay.m3d",
                            "show 9",
                            "send 43981 1 1",
                            "startdat \\Data\\standart.m3d.m3d<CR><LF>",
                            "open mapeditor \\Data\\standart.m3d.m3d",
                            "send 43981 2 0",
                            "startdat \\Data\\standart.m3d.m3d<CR><LF>",
                            "open unknown 2 0",
                            "send 43981 0 0",
                            "startdat missing",
                            "send 1234 5 6",
                            "post 1234 7 8",
                        }));
}

TEST_F(KorunSimTest, OnlyTheStartOfAHugeStartDatIsRead) {
    ASSERT_GT(StartGame(""), 0);
    const std::string map = "C:\\Maps\\Bay.m3d\r\n";
    // 4 << 20 is 4194304 filler bytes after a first line of 17 bytes.
    WriteStartDat(map + std::string(4 << 20, 'x'));
    EXPECT_EQ(platform::SendWindowMessage(Window(), gamehost::kOpenStartFileMessage, 0, 0), 1);
    // The open line is logged after the startdat line, so once it is there events[1] can be read.
    ASSERT_TRUE(WaitUntil([&] { return HasLine("open mission C:\\Maps\\Bay.m3d"); }));
    const std::vector<std::string> events = Events();
    ASSERT_GE(events.size(), 2u);
    // The limit counts the first line with its CR LF, so kMaxStartFileBytes - 17 fillers remain.
    EXPECT_EQ(events[1], "startdat C:\\Maps\\Bay.m3d<CR><LF>" +
                             std::string(korunsim::kMaxStartFileBytes - map.size(), 'x'));
}

TEST_F(KorunSimTest, QuitMessageAndSignalEndTheGameAndRemoveItsWindow) {
    const fs::path socket = platform::WindowSocketPath(kWindowClass, kWindowTitle);

    ASSERT_GT(StartGame(""), 0);
    EXPECT_TRUE(platform::PostWindowMessage(Window(), 16, 0, 0));
    // The quit line is checked without a wait, so the game has to log it before it removes the
    // socket. symlink_status looks at the directory entry itself.
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(fs::symlink_status(socket)); }));
    EXPECT_TRUE(HasLine("quit message 16"));
    EXPECT_FALSE(platform::WindowExists(kWindowClass, kWindowTitle));

    int pid = StartGame(" /MAPEDITOR ");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(fs::symlink_status(socket)); }));
    EXPECT_TRUE(HasLine("quit signal 15"));
}

TEST_F(KorunSimTest, SecondGameIsRefusedWhileTheFirstRuns) {
    ASSERT_GT(StartGame(""), 0);
    const fs::path secondLog = base / "second.log";
    // The first game already has its own environment and keeps its log; only the second sees this
    // value.
    setenv("KORUN_SIM_LOG", secondLog.c_str(), 1);
    // StartGame would wait for a ready line that a refused game does not write. The process itself
    // does start, so the refusal shows only in its log.
    auto second = platform::StartDetached(GameProgram() + " /MISSION x");
    ASSERT_TRUE(second) << second.error;
    pids.push_back(second.pid);
    auto secondFailed = [&] {
        // The leading line break means the error must follow an earlier log line.
        return ReadFileOrEmpty(secondLog).find("\nerror ") != std::string::npos;
    };
    EXPECT_TRUE(WaitUntil(secondFailed));
    // The first game still has its window.
    EXPECT_EQ(platform::SendWindowMessage(Window(), 1, 0, 0), 0);
}

TEST_F(KorunSimTest, KilledGameLeavesAStaleSocketThatCountsAsNoGame) {
    int pid = StartGame("");
    ASSERT_GT(pid, 0);
    const fs::path socket = platform::WindowSocketPath(kWindowClass, kWindowTitle);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // SIGKILL gives the game no chance to clean up, so the wait asks whether a window answers, not
    // whether the file is gone.
    ASSERT_TRUE(WaitUntil([] { return !platform::WindowExists(kWindowClass, kWindowTitle); }));
    EXPECT_TRUE(fs::exists(fs::symlink_status(socket))); // left behind, nobody listens

    // A new game replaces it.
    int next = StartGame(" /MISSION x");
    ASSERT_GT(next, 0);
    WriteStartDat("y");
    EXPECT_EQ(platform::SendWindowMessage(Window(), gamehost::kOpenStartFileMessage, 0, 0), 1);
    // No wait is needed: the game logs the line before it answers the message.
    EXPECT_TRUE(HasLine("open mission y"));
}
