#include "platform/process.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The tools the recorder script runs, linked into a folder of their own.
fs::path ToolsFolder(const fs::path& base) {
    const fs::path tools = base / "tools";
    fs::create_directories(tools);
    for (const char* tool : {"cat", "ls", "mv", "tr"})
        if (const auto found = platform::FindOnPath(tool))
            fs::create_symlink(*found, tools / tool);
    return tools;
}

class ProcessTest : public ::testing::Test {
protected:
    // wine and winepath only where a test puts its stand-ins, whether or not
    // the machine has the real ones.
    void SetUp() override { platform::SetWineSearchPath((base / "bin").string()); }
    void TearDown() override { platform::SetWineSearchPath(std::nullopt); }

    // A program that writes what it received into `out` (one "key=value" a
    // line), renaming the file into place when complete.
    fs::path MakeRecorder(const fs::path& program, const fs::path& out) {
        fs::create_directories(program.parent_path());
        WriteExecutable(program, "#!/bin/sh\n"
                                 "out='" +
                                     out.string() +
                                     "'\n"
                                     "{\n"
                                     "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
                                     "  printf 'cmdline=%s\\n' \"$VANTORRA_COMMAND_LINE\"\n"
                                     "  printf 'pid=%s\\n' \"$$\"\n"
                                     "  printf 'cwd=%s\\n' \"$(pwd)\"\n"
                                     "  printf 'fds=%s\\n' \"$(ls /proc/$$/fd | tr '\\n' ' ')\"\n"
                                     "  printf 'stat=%s\\n' \"$(cat /proc/$$/stat)\"\n"
                                     "} > \"$out.tmp\"\n"
                                     "mv \"$out.tmp\" \"$out\"\n");
        return program;
    }

    // The lines of a recorder's output, waiting for it to appear.
    std::vector<std::string> WaitForRecord(const fs::path& out) {
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(out); })) << out;
        return Lines(ReadFileOrEmpty(out));
    }

    static std::string Value(const std::vector<std::string>& lines, const std::string& key) {
        for (const auto& line : lines)
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        return "<missing " + key + ">";
    }

    static std::vector<std::string> Args(const std::vector<std::string>& lines) {
        std::vector<std::string> args;
        for (const auto& line : lines)
            if (line.rfind("arg=", 0) == 0)
                args.push_back(line.substr(4));
        return args;
    }

    const TempFolder folder{"test_process"};
    const fs::path base = folder.Path();
    // A PATH without wine and winepath (the host may have them installed)
    // unless a test puts its own into bin.
    const ScopedEnv path{"PATH", (base / "bin").string() + ":" + ToolsFolder(base).string()};
};

struct SplitCase {
    const char* line;
    std::vector<std::string> parts;
};

// Printable in test names: bytes outside ASCII and control bytes as \xNN.
void PrintTo(const SplitCase& c, std::ostream* os) {
    static const char digits[] = "0123456789abcdef";
    *os << '[';
    for (unsigned char b : std::string(c.line)) {
        if (b < 0x20 || b >= 0x7f)
            *os << "\\x" << digits[b >> 4] << digits[b & 15];
        else
            *os << b;
    }
    *os << ']';
}

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

} // namespace

TEST_P(SplitCommandLineTest, SplitsByTheWindowsRules) {
    SCOPED_TRACE(GetParam().line);
    EXPECT_EQ(platform::SplitCommandLine(GetParam().line), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"", {}},
        SplitCase{"C:\\Games\\korun.exe /MISSION C:\\Games\\Maps\\Bay.m3d",
                  {"C:\\Games\\korun.exe", "/MISSION", "C:\\Games\\Maps\\Bay.m3d"}},
        SplitCase{"C:\\Games\\korun.exe /MAPEDITOR ", {"C:\\Games\\korun.exe", "/MAPEDITOR"}},
        SplitCase{"\"C:\\Program Files\\V\\korun.exe\" /MISSION x",
                  {"C:\\Program Files\\V\\korun.exe", "/MISSION", "x"}},
        // Quotes in the program name only group; backslashes there are plain.
        SplitCase{"C:\\a\"b c\"\\d.exe", {"C:\\ab c\\d.exe"}},
        SplitCase{"C:\\a\\\"b\\x.exe c", {"C:\\a\\b\\x.exe c"}}, SplitCase{" p", {"", "p"}},
        SplitCase{"p  a\t\tb ", {"p", "a", "b"}}, SplitCase{"p \"b c\" d", {"p", "b c", "d"}},
        SplitCase{"p \\\"b", {"p", "\"b"}}, SplitCase{"p \\\\\"b c\"", {"p", "\\b c"}},
        SplitCase{"p \\\\\\\"b", {"p", "\\\"b"}}, SplitCase{"p b\\c\\\\d\\", {"p", "b\\c\\\\d\\"}},
        SplitCase{"p \"\" x", {"p", "", "x"}}, SplitCase{"p \"x\"\"y\"", {"p", "x\"y"}},
        SplitCase{"p a\"b c\"d e", {"p", "ab cd", "e"}},
        SplitCase{"p \"open to the end", {"p", "open to the end"}},
        SplitCase{"p \"C:\\dir\\\\\" next", {"p", "C:\\dir\\", "next"}},
        SplitCase{"p \xC0\xE1\xE2", {"p", "\xC0\xE1\xE2"}}));

TEST_F(ProcessTest, StartsDetachedWithTheExactArguments) {
    fs::path out = base / "record";
    fs::path program = MakeRecorder(base / "Game Dir" / "korun.exe", out);
    (void)program;
    // A descriptor without close-on-exec that the program must not inherit.
    int leaked = dup2(open("/dev/null", O_RDONLY), 77);
    ASSERT_EQ(leaked, 77);

    const std::string dir = Backslashed(base / "game dir");
    const std::string line =
        "\"" + dir + "\\KORUN.EXE\" /MISSION C:\\Maps\\Bay.m3d \"two words\" \\\"q ";
    auto started = platform::StartDetached(line);
    close(leaked);
    ASSERT_TRUE(started) << started.error;
    EXPECT_TRUE(started.error.empty());

    auto record = WaitForRecord(out);
    // The folder and name differ in case only: the program was still found.
    EXPECT_EQ(Args(record),
              (std::vector<std::string>{"/MISSION", "C:\\Maps\\Bay.m3d", "two words", "\"q"}));
    EXPECT_EQ(Value(record, "cmdline"), line);
    EXPECT_EQ(Value(record, "pid"), std::to_string(started.pid));
    EXPECT_EQ(Value(record, "cwd"), fs::current_path().string());
    EXPECT_EQ(Value(record, "fds").find(" 77 "), std::string::npos) << Value(record, "fds");
    // Its own session, and not our child.
    std::string stat = Value(record, "stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string state;
    long ppid = 0, pgrp = 0, session = 0;
    fields >> state >> ppid >> pgrp >> session;
    EXPECT_NE(session, static_cast<long>(getsid(0)));
    EXPECT_EQ(waitpid(started.pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessTest, UnquotedProgramWithBlanksIsFoundAsWindowsFindsIt) {
    fs::create_directories(base / "Program Files" / "Vantorra");
    WriteExecutable(base / "Program Files" / "Vantorra" / "korun.exe", "#!/bin/sh\n");
    const std::string dir = Backslashed(base / "Program Files" / "Vantorra");
    struct Case {
        std::string line;
        std::vector<std::string> parts;
    };
    for (const Case& c :
         {// The arguments split by the plain rules: a map path with blanks is two.
          Case{dir + "\\korun.exe /MISSION " + dir + "\\Maps\\Bay.m3d",
               {dir + "\\korun.exe", "/MISSION", Backslashed(base / "Program"),
                "Files\\Vantorra\\Maps\\Bay.m3d"}},
          Case{dir + "\\korun.exe /MAPEDITOR ", {dir + "\\korun.exe", "/MAPEDITOR"}},
          Case{dir + "\\korun.exe", {dir + "\\korun.exe"}},
          Case{dir + "\\KORUN.EXE \"a b\"", {dir + "\\KORUN.EXE", "a b"}},
          // Nothing exists: the plain split, which StartDetached then reports.
          Case{dir + "\\missing.exe x",
               {Backslashed(base / "Program"), "Files\\Vantorra\\missing.exe", "x"}}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(platform::SplitProgramLine(c.line), c.parts);
    }
    // The shortest name that exists wins, as on Windows.
    WriteExecutable(base / "Program", "#!/bin/sh\n");
    EXPECT_EQ(platform::SplitProgramLine(dir + "\\korun.exe x"),
              (std::vector<std::string>{Backslashed(base / "Program"), "Files\\Vantorra\\korun.exe",
                                        "x"}));
    fs::remove(base / "Program");

    fs::path out = base / "record";
    MakeRecorder(base / "Program Files" / "Vantorra" / "korun.exe", out);
    std::string line = dir + "\\korun.exe /MAPEDITOR ";
    auto started = platform::StartDetached(line);
    ASSERT_TRUE(started) << started.error;
    auto record = WaitForRecord(out);
    EXPECT_EQ(Args(record), std::vector<std::string>{"/MAPEDITOR"});
    EXPECT_EQ(Value(record, "cmdline"), line);
}

TEST_F(ProcessTest, FailuresAreReportedWithTheirReason) {
    WriteFile(base / "plain.txt", "not a program");
    WriteExecutable(base / "broken", "#!/nonexistent/interpreter\n");
    struct Case {
        std::string line;
        std::string errorPart;
    };
    for (const Case& c :
         {Case{"", "names no program"}, Case{" /MISSION x", "names no program"},
          Case{(base / "missing.exe").string() + " /MISSION", "not found"},
          Case{(base / "plain.txt").string(), "Permission denied"},
          Case{(base / "broken").string(), "No such file"}, Case{base.string(), "not found"}}) {
        SCOPED_TRACE(c.line);
        auto started = platform::StartDetached(c.line);
        EXPECT_FALSE(started);
        EXPECT_EQ(started.pid, -1);
        EXPECT_NE(started.error.find(c.errorPart), std::string::npos) << started.error;
    }
}

TEST_F(ProcessTest, RecognisesWindowsExecutables) {
    struct Case {
        std::string bytes;
        bool windows;
    };
    for (const Case& c : {Case{std::string("MZ\x90\0\3\0", 6), true}, Case{"MZ", true},
                          Case{"M", false}, Case{"", false},
                          Case{"\x7f"
                               "ELF",
                               false},
                          Case{"mz", false}, Case{"ZM", false}}) {
        SCOPED_TRACE(c.bytes);
        WriteExecutable(base / "file", c.bytes);
        EXPECT_EQ(platform::IsWindowsExecutable(base / "file"), c.windows);
    }
    EXPECT_FALSE(platform::IsWindowsExecutable(base / "missing"));
    EXPECT_FALSE(platform::IsWindowsExecutable(base)); // a folder
}

TEST_F(ProcessTest, FindsProgramsOnThePath) {
    WriteExecutable(base / "bin" / "tool", "#!/bin/sh\n");
    WriteFile(base / "bin" / "data", "");
    EXPECT_EQ(platform::FindOnPath("tool"), base / "bin" / "tool");
    EXPECT_FALSE(platform::FindOnPath("data").has_value()); // not executable
    EXPECT_FALSE(platform::FindOnPath("").has_value());
    EXPECT_FALSE(platform::FindOnPath("bin/tool").has_value());
    EXPECT_FALSE(platform::FindOnPath("no-such-program-here").has_value());
    // In given folders: the first that has it; empty entries are skipped.
    fs::create_directories(base / "other");
    WriteExecutable(base / "other" / "tool", "#!/bin/sh\n");
    const std::string folders = "::" + (base / "other").string() + ":" + (base / "bin").string();
    EXPECT_EQ(platform::FindOnPath("tool", folders), base / "other" / "tool");
    EXPECT_FALSE(platform::FindOnPath("tool", "").has_value());
}

TEST_F(ProcessTest, WineIsLookedForOnThePathUnlessASearchPathIsSet) {
    fs::path exe = base / "korun.exe";
    WriteExecutable(exe, "MZ");
    fs::create_directories(base / "wine-bin");
    WriteExecutable(base / "wine-bin" / "wine", "#!/bin/sh\n");
    setenv("PATH", ((base / "wine-bin").string() + ":/usr/bin:/bin").c_str(), 1);

    // The set search path holds no wine; the one on $PATH is not taken.
    EXPECT_FALSE(platform::FindWineProgram("wine").has_value());
    EXPECT_FALSE(platform::StartsThroughWine(exe));

    platform::SetWineSearchPath(std::nullopt);
    EXPECT_EQ(platform::FindWineProgram("wine"), base / "wine-bin" / "wine");
    EXPECT_TRUE(platform::StartsThroughWine(exe));

    platform::SetWineSearchPath((base / "wine-bin").string());
    EXPECT_TRUE(platform::StartsThroughWine(exe));
}

TEST_F(ProcessTest, WindowsProgramStartsThroughWineWhenWineIsOnThePath) {
    fs::path exe = base / "korun.exe";
    WriteExecutable(exe, "MZ fake windows program");

    // Without wine the file cannot be run, and the reason says so.
    EXPECT_FALSE(platform::StartsThroughWine(exe));
    auto failed = platform::StartDetached(exe.string() + " /MAPEDITOR ");
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.error.find("wine is not on the path"), std::string::npos) << failed.error;

    fs::path out = base / "record";
    MakeRecorder(base / "bin" / "wine", out);
    EXPECT_TRUE(platform::StartsThroughWine(exe));
    std::string line = Backslashed(exe) + " /MISSION Maps\\Bay.m3d";
    auto started = platform::StartDetached(line);
    ASSERT_TRUE(started) << started.error;
    auto record = WaitForRecord(out);
    EXPECT_EQ(Args(record), (std::vector<std::string>{exe.string(), "/MISSION", "Maps\\Bay.m3d"}));
    EXPECT_EQ(Value(record, "cmdline"), line);

    // A native program never goes through wine.
    fs::path native = base / "native";
    MakeRecorder(native, base / "native_record");
    EXPECT_FALSE(platform::StartsThroughWine(native));
    ASSERT_TRUE(platform::StartDetached(native.string() + " x"));
    EXPECT_EQ(Args(WaitForRecord(base / "native_record")), std::vector<std::string>{"x"});
}

TEST_F(ProcessTest, GamePathsAreConvertedOnlyForWinePrograms) {
    fs::path exe = base / "korun.exe";
    WriteExecutable(exe, "MZ");
    fs::path native = base / "native";
    WriteExecutable(native, "#!/bin/sh\n");
    fs::create_directories(base / "Maps");
    const std::string gamePath = Backslashed(base / "maps") + "\\Bay.m3d";

    // No winepath: nothing to convert with.
    EXPECT_FALSE(platform::WinePathToWindows(base).has_value());

    // winepath -w prints the Windows form of the host path it is given.
    WriteExecutable(
        base / "bin" / "winepath",
        "#!/bin/sh\n[ \"$1\" = -w ] || exit 3\nprintf 'Z:%s\\r\\n' \"$2\" | tr / '\\\\'\n");
    EXPECT_EQ(platform::WinePathToWindows("/a/b"), "Z:\\a\\b");

    // No wine on the path: the exe would not start through wine, so no change.
    EXPECT_EQ(platform::GamePathForProgram(exe, gamePath), gamePath);
    WriteExecutable(base / "bin" / "wine", "#!/bin/sh\n");
    // Through wine: the host path (with its real letter case) in Windows form.
    EXPECT_EQ(platform::GamePathForProgram(exe, gamePath),
              "Z:" + Backslashed(base / "Maps" / "Bay.m3d"));
    EXPECT_EQ(platform::GamePathForProgram(native, gamePath), gamePath);

    // A failing winepath leaves the path as it is.
    WriteExecutable(base / "bin" / "winepath", "#!/bin/sh\nexit 1\n");
    EXPECT_FALSE(platform::WinePathToWindows("/a/b").has_value());
    EXPECT_EQ(platform::GamePathForProgram(exe, gamePath), gamePath);
}
