// velmora.dll in a Windows loader: the Windows korun.exe loads it under Wine
// (its static set-up, then OnInit from the library entry, its imports bound by
// name to korun.exe) and runs the golden cases; the call log and the state
// must be line for line those of korun-sim with velmora.so.
#include "tests/missionmodule/module_run.h"
#include "tests/missionmodule/wine_peer.h"

#include <iostream>

using namespace moduletest;

namespace {

class WineModuleTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        if (std::string(KORUN_WINDOWS_EXE).empty() || std::string(VELMORA_DLL).empty())
            GTEST_SKIP() << "the mingw-w64 cross compiler (g++-mingw-w64-i686) is not installed";
        WinePeer& wine = WinePeer::Get();
        if (!wine.WhyNot().empty())
            GTEST_SKIP() << "Wine cannot run 32-bit Windows programs here: " << wine.WhyNot();
        std::cout << "Wine version: " << wine.Version() << std::endl;
        const std::string failure = wine.MakePrefix();
        ASSERT_EQ(failure, "") << "the Wine prefix could not be made";
        fs::copy_file(KORUN_WINDOWS_EXE, dir / "korun.exe");
        fs::copy_file(VELMORA_DLL, dir / "velmora.dll");
    }

    // wine korun.exe module MODULE world.txt --passes N --thread-passes M
    //     --log windows.log --state windows-state.txt, in the test's folder.
    RunResult RunWindowsModule(const fs::path& world, int passes, int threadPasses = 0,
                               const std::string& module = "velmora.dll") {
        if (world != dir / "world.txt")
            fs::copy_file(world, dir / "world.txt", fs::copy_options::overwrite_existing);
        RunResult result;
        result.exitCode = WinePeer::Get().Run(
            {"korun.exe", "module", module, "world.txt", "--passes", std::to_string(passes),
             "--thread-passes", std::to_string(threadPasses), "--log", "windows.log", "--state",
             "windows-state.txt"},
            dir, dir / "windows-out.txt", dir / "windows-err.txt");
        result.log = SplitLines(ReadText(dir / "windows.log"));
        result.state = SplitLines(ReadText(dir / "windows-state.txt"));
        result.errors = ReadText(dir / "windows-err.txt");
        return result;
    }
};

class WindowsGoldenTest : public WineModuleTest,
                          public ::testing::WithParamInterface<std::string> {};

TEST_P(WindowsGoldenTest, LogAndStateAreTheLinuxHosts) {
    const GoldenCase c = ReadGoldenCase(GetParam());
    const RunResult windowsRun = RunWindowsModule(c.world, c.passes, c.threadPasses);
    ASSERT_EQ(windowsRun.exitCode, 0) << windowsRun.errors;
    EXPECT_EQ(windowsRun.errors, "");
    const RunResult linuxRun = RunModule(c.world, c.passes, VELMORA_SO, c.threadPasses);
    ASSERT_EQ(linuxRun.exitCode, 0) << linuxRun.errors;

    // Byte for byte: LF line ends on both hosts.
    EXPECT_EQ(ReadText(dir / "windows.log"), ReadText(dir / "calls.log"));
    {
        SCOPED_TRACE("the log against Linux");
        ExpectSameLines(windowsRun.log, linuxRun.log);
    }
    {
        SCOPED_TRACE("the log against expected.log");
        ExpectSameLines(windowsRun.log, c.expectedLog);
    }
    // The world after the passes and the module's registered records, byte for byte.
    ASSERT_FALSE(linuxRun.state.empty());
    SCOPED_TRACE("the state against Linux");
    ExpectSameLines(windowsRun.state, linuxRun.state);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsGoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& testInfo) { return testInfo.param; });

TEST_F(WineModuleTest, ASecondThreadStartsItsOwnGeneratorAtOne) {
    const GoldenCase c = ReadGoldenCase("thread_sends");
    const RunResult run = RunWindowsModule(c.world, 2, 2);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Two draws a pass: the loading thread's first four, then the new thread's.
    EXPECT_EQ(SendNumbers(run), (std::vector<int>{41, 18467, 6334, 26500, 41, 18467, 6334, 26500}));
}

TEST_F(WineModuleTest, TheLoadRunsTheStaticSetUpThenOnInitFromTheLibraryEntry) {
    const GoldenCase c = ReadGoldenCase("load");
    const RunResult run = RunWindowsModule(c.world, 0);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.log.size(), 43u);
    EXPECT_EQ(run.log[0], "# load");
    EXPECT_EQ(run.log[1], "RegisterVar var:0 5");
    EXPECT_EQ(run.log[40], "RegisterDynGroup dyn:5");
    // OnInit ran once, from DllMain, before the host looked up any export.
    EXPECT_EQ(run.log[41], "RegisterUnitType type:MaySha(MA) \"MaySha(MA)\"");
    EXPECT_EQ(run.log[42], "RegisterUnitType type:SpnSha(SP) \"SpnSha(SP)\"");
}

TEST_F(WineModuleTest, WithoutALogTheCallsGoToStandardOutputWithLinuxLineEnds) {
    fs::copy_file(ReadGoldenCase("load").world, dir / "world.txt");
    ASSERT_EQ(
        WinePeer::Get().Run({"korun.exe", "module", "velmora.dll", "world.txt", "--passes", "0"},
                            dir, dir / "out.txt", dir / "err.txt"),
        0)
        << ReadText(dir / "err.txt");
    ASSERT_EQ(
        RunProgram({KORUN_SIM, "module", VELMORA_SO, (dir / "world.txt").string(), "--passes", "0"},
                   dir / "linux-out.txt", dir / "linux-err.txt"),
        0);
    const std::string windows = ReadText(dir / "out.txt");
    EXPECT_EQ(windows.find('\r'), std::string::npos);
    EXPECT_EQ(windows, ReadText(dir / "linux-out.txt"));
}

TEST_F(WineModuleTest, TheLogIsCompleteUpToAModuleThatCrashes) {
    // The Windows C runtime has no line buffering, so the host flushes each line.
    fs::copy_file(CRASH_MODULE_DLL, dir / "crash_module.dll");
    WriteFile("world.txt", QuietWorld());
    const RunResult run = RunWindowsModule(dir / "world.txt", 2, 0, "crash_module.dll");
    // Ended by the unhandled exception, not a failure the host reported.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, 1);
    EXPECT_NE(run.exitCode, -1) << "the run took longer than its time limit";
    EXPECT_EQ(run.log, (std::vector<std::string>{"# load", "# pass 1"}));
}

struct LoadFailure {
    const char* name;
    const char* module;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const LoadFailure& c) {
    return out << c.name;
}

class WindowsLoadFailureTest : public WineModuleTest,
                               public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(WindowsLoadFailureTest, FailsWithAClearMessage) {
    const LoadFailure& c = GetParam();
    WriteFile("world.txt", "");
    const RunResult run = RunWindowsModule(dir / "world.txt", 1, 0, c.module);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(run.log, std::vector<std::string>{"# load"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsLoadFailureTest,
    ::testing::Values(
        // A bare name is the file in the current folder, not one on the search path.
        LoadFailure{"NoSuchModule", "missing.dll", "korun.exe module: cannot load missing.dll: "},
        // A system library loads, but it is no mission module.
        LoadFailure{"NotAMissionModule", "C:\\windows\\system32\\version.dll",
                    "version.dll does not export OnInit"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
