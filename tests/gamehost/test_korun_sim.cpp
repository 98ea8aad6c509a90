// korun-sim started as korun.exe from a game directory, the way the editor
// starts the game, and spoken to through its window socket.
#include "gamehost/game_window.h"
#include "gamehost/sim/start_file.h"
#include "platform/process.h"
#include "platform/window.h"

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

namespace {

using gamehost::kWindowClass;
using gamehost::kWindowTitle;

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

class KorunSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "test_korun_sim_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        base = templ;
        // A folder name with a blank, as "C:\Program Files\..." has: the editor
        // writes the game's command line without quotes.
        game = base / "Vantorra Game";
        fs::create_directories(game / "UserMissions");
        fs::create_directories(base / "runtime");
        setenv("XDG_RUNTIME_DIR", (base / "runtime").c_str(), 1);
        log = base / "game.log";
        setenv("KORUN_SIM_LOG", log.c_str(), 1);
        ASSERT_TRUE(fs::exists(KORUN_EXE)) << KORUN_EXE;
        fs::copy_file(KORUN_EXE, game / "korun.exe");
        oldCwd = fs::current_path();
        fs::current_path(game); // the editor starts the game from the game directory
    }
    void TearDown() override {
        for (int pid : pids)
            ::kill(pid, SIGKILL);
        fs::current_path(oldCwd);
        fs::remove_all(base);
    }

    std::string GameProgram() const { return Backslashed(game) + "\\korun.exe"; }

    // Starts the game with this text after the program, and waits for its window.
    int StartGame(const std::string& tail) {
        auto started = platform::StartDetached(GameProgram() + tail);
        EXPECT_TRUE(started) << started.error;
        if (!started)
            return -1;
        pids.push_back(started.pid);
        const std::string ready = "ready " + std::to_string(started.pid);
        EXPECT_TRUE(WaitUntil([&] { return HasLine(ready); })) << ready;
        return started.pid;
    }

    std::vector<std::string> Lines() const {
        std::ifstream in(log, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    bool HasLine(const std::string& wanted) const {
        for (const auto& line : Lines())
            if (line == wanted)
                return true;
        return false;
    }
    // The lines after "ready ...", where the window's events begin.
    std::vector<std::string> Events() const {
        auto lines = Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("ready ", 0) == 0)
                return std::vector<std::string>(lines.begin() + i + 1, lines.end());
        return {};
    }

    void WriteStartDat(const std::string& content) {
        std::ofstream(game / "UserMissions" / "start.dat", std::ios::binary) << content;
    }

    platform::WindowHandle Window() {
        auto window = platform::FindWindow(kWindowClass, kWindowTitle);
        EXPECT_TRUE(window.has_value());
        return window.value_or(platform::WindowHandle{});
    }

    fs::path base, game, log, oldCwd;
    std::vector<int> pids;
};

struct CommandLineCase {
    const char* name;
    std::string tail;  // after game directory + "\korun.exe"; <map> stands for the map path
    std::string event; // the log line of what the game starts with
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class KorunSimCommandLineTest : public KorunSimTest,
                                public ::testing::WithParamInterface<CommandLineCase> {};

std::string WithMap(std::string text, const std::string& map) {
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
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "cmdline " + GameProgram() + tail);
    EXPECT_EQ(lines[1], WithMap(GetParam().event, map));
    EXPECT_EQ(lines[2], "ready " + std::to_string(pid));
}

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
    ASSERT_TRUE(WaitUntil([&] { return HasLine("show 9"); }));

    // A second launch overwrites start.dat; a line end would show.
    WriteStartDat("\\Data\\standart.m3d.m3d\r\n");
    EXPECT_EQ(platform::SendWindowMessage(window, gamehost::kOpenStartFileMessage, 1, 1), 1);
    EXPECT_EQ(platform::SendWindowMessage(window, gamehost::kOpenStartFileMessage, 2, 0), 1);

    fs::remove(game / "UserMissions" / "start.dat");
    EXPECT_EQ(platform::SendWindowMessage(window, gamehost::kOpenStartFileMessage, 0, 0), 0);
    EXPECT_EQ(platform::SendWindowMessage(window, 1234, 5, 6), 0);
    EXPECT_TRUE(platform::PostWindowMessage(window, 1234, 7, 8));
    ASSERT_TRUE(WaitUntil([&] { return HasLine("post 1234 7 8"); }));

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
    WriteStartDat(map + std::string(4 << 20, 'x'));
    EXPECT_EQ(platform::SendWindowMessage(Window(), gamehost::kOpenStartFileMessage, 0, 0), 1);
    ASSERT_TRUE(WaitUntil([&] { return HasLine("open mission C:\\Maps\\Bay.m3d"); }));
    const std::vector<std::string> events = Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1], "startdat C:\\Maps\\Bay.m3d<CR><LF>" +
                             std::string(korunsim::kMaxStartFileBytes - map.size(), 'x'));
}

TEST_F(KorunSimTest, QuitMessageAndSignalEndTheGameAndRemoveItsWindow) {
    const fs::path socket = platform::WindowSocketPath(kWindowClass, kWindowTitle);

    ASSERT_GT(StartGame(""), 0);
    EXPECT_TRUE(platform::PostWindowMessage(Window(), 16, 0, 0));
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
    setenv("KORUN_SIM_LOG", secondLog.c_str(), 1);
    auto second = platform::StartDetached(GameProgram() + " /MISSION x");
    ASSERT_TRUE(second) << second.error;
    pids.push_back(second.pid);
    auto secondFailed = [&] {
        std::ifstream in(secondLog);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("\nerror ") != std::string::npos;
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
    ASSERT_TRUE(WaitUntil([] { return !platform::WindowExists(kWindowClass, kWindowTitle); }));
    EXPECT_TRUE(fs::exists(fs::symlink_status(socket))); // left behind, nobody listens

    // A new game replaces it.
    int next = StartGame(" /MISSION x");
    ASSERT_GT(next, 0);
    WriteStartDat("y");
    EXPECT_EQ(platform::SendWindowMessage(Window(), gamehost::kOpenStartFileMessage, 0, 0), 1);
    EXPECT_TRUE(HasLine("open mission y"));
}
