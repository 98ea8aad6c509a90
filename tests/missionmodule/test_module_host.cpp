// korun-sim's module subcommand itself: its command line, its world file and
// how it reports what it cannot do.
#include "tests/missionmodule/module_run.h"

using namespace moduletest;

namespace {

// One failing command line. In these cases exit code 1 goes with a world or module that cannot be
// used and 2 with a command line that is refused.
struct BadRun {
    const char* name;
    const char* world;             // written to world.txt; nullptr: no world file
    std::vector<std::string> args; // after "korun-sim module"; WORLD stands for world.txt
    int exitCode;
    // Only a part of standard error has to match, so the path before "world.txt" may vary.
    const char* message;
};

// GoogleTest prints a failing parameter through this operator.
std::ostream& operator<<(std::ostream& out, const BadRun& c) {
    return out << c.name;
}

class BadRunTest : public ModuleTest, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BadRunTest, FailsWithAClearMessage) {
    const BadRun& c = GetParam();
    const fs::path world = dir / "world.txt";
    // nullptr leaves the file out, while "" writes an empty one. The command line cases use "", so
    // that a missing world cannot be the cause of their failure.
    if (c.world)
        WriteFile("world.txt", c.world);
    std::vector<std::string> args = {"module"};
    for (const std::string& arg : c.args)
        args.push_back(arg == "WORLD" ? world.string() : arg);
    const testsupport::ProcessResult run = testsupport::RunProcess(KORUN_SIM, args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // None of the cases gives --log a value, so calls would appear on standard output; finding no
    // RegisterVar there shows that the module was stopped before it registered anything.
    EXPECT_EQ(run.out.find("RegisterVar"), std::string::npos);
}

// 101 full lines: one more than a world holds.
const char* CrowdedWorld() {
    // BadRun keeps only a pointer, so the text has to outlive the parameter list; the static
    // string does.
    static const std::string world = [] {
        std::string text;
        for (int line = 0; line < 101; ++line)
            text += "units 10000 0 Rider z_a\n";
        return text;
    }();
    return world.c_str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRunTest,
    ::testing::Values(
        BadRun{"NoWorldFile", nullptr, {VELMORA_SO, "WORLD"}, 1, "world.txt: cannot be read"},
        BadRun{"UnknownStatement",
               "zone z_a\nfoo bar\n",
               {VELMORA_SO, "WORLD"},
               1,
               "world.txt:2: unknown statement \"foo\""},
        BadRun{"NationOutOfRange",
               "units 1 9 Rider z_a\n",
               {VELMORA_SO, "WORLD"},
               1,
               "world.txt:1: NATION 9 is out of range 0 to 7"},
        BadRun{"CountNotANumber",
               "\n\nunits many 0 Rider z_a\n",
               {VELMORA_SO, "WORLD"},
               1,
               "world.txt:3: COUNT \"many\" is not a number"},
        BadRun{"TooManyUnits",
               "units 10001 0 Rider z_a\n",
               {VELMORA_SO, "WORLD"},
               1,
               "world.txt:1: COUNT 10001 is out of range 1 to 10000"},
        BadRun{"MoreUnitsThanAWorldHolds",
               CrowdedWorld(),
               {VELMORA_SO, "WORLD"},
               1,
               "world.txt:101: the world holds more than 1000000 units"},
        BadRun{"WordAfterTheGroup",
               "units 1 0 Rider z_a g1 extra\n",
               {VELMORA_SO, "WORLD"},
               1,
               "world.txt:1: unexpected \"extra\" after the group"},
        BadRun{"ResourceWithoutAmount",
               "resource 0 1\n",
               {VELMORA_SO, "WORLD"},
               1,
               "world.txt:1: resource needs NATION RESOURCE AMOUNT"},
        BadRun{"NoModuleFile",
               "",
               {"/nonexistent/velmora.so", "WORLD"},
               1,
               "cannot load /nonexistent/velmora.so"},
        BadRun{"NotAMissionModule", "", {NO_EXPORTS_MODULE, "WORLD"}, 1, "does not export OnInit"},
        BadRun{"NoWorldArgument", "", {VELMORA_SO}, 2, "usage: korun-sim module"},
        BadRun{"NegativePasses",
               "",
               {VELMORA_SO, "WORLD", "--passes", "-1"},
               2,
               "--passes needs a number"},
        BadRun{"ThreadPassesNotANumber",
               "",
               {VELMORA_SO, "WORLD", "--thread-passes", "two"},
               2,
               "--thread-passes needs a number 0-100000000, not \"two\""},
        BadRun{"OptionWithoutValue",
               "",
               {VELMORA_SO, "WORLD", "--log"},
               2,
               "unknown or incomplete option \"--log\""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ModuleTest, ABareModuleNameIsTheFileInTheCurrentFolder) {
    // The loader of a Unix system looks up a name without a slash in its library path and not in
    // the current folder, so the host has to handle this case itself.
    fs::copy_file(VELMORA_SO, dir / "velmora.so");
    WriteFile("world.txt", QuietWorld());
    testsupport::ProcessOptions inDir;
    inDir.workingDirectory = dir;
    const testsupport::ProcessResult run = testsupport::RunProcess(
        KORUN_SIM, {"module", "velmora.so", "world.txt", "--passes", "0"}, inDir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Without --log the calls go to standard output.
    const std::vector<std::string> log = Lines(run.out);
    // The load marker and 42 lines after it. With --passes 0 no pass marker follows, so the last
    // line is still one from loading.
    ASSERT_EQ(log.size(), 43u);
    EXPECT_EQ(log.front(), "# load");
    EXPECT_EQ(log.back(), "RegisterUnitType type:SpnSha(SP) \"SpnSha(SP)\"");
}

TEST_F(ModuleTest, TheLogIsCompleteUpToAModuleThatCrashes) {
    // Two passes are asked for, so a host that went on after the crash would show a second marker.
    const RunResult run = RunModule(WriteFile("world.txt", QuietWorld()), 2, CRASH_MODULE);
    // Ended by the crash (or the sanitizer's report of it), not a failure the
    // host reported.
    EXPECT_NE(run.exitCode, 0);
    // 1 is the code the host gives for its own errors, as in the table above.
    EXPECT_NE(run.exitCode, 1) << run.errors;
    // The marker of pass 1 is written before the module is called, and it must have reached the
    // file although the process never closed it normally.
    EXPECT_EQ(run.log, (std::vector<std::string>{"# load", "# pass 1"}));
}

TEST_F(ModuleTest, NamesTheModuleAsksForThatTheWorldLacks) {
    const RunResult run = RunModule(
        WriteFile("world.txt", "units 3 5 Guard z_p0 p0\r\nunits 2 5 Sentry z_p0 s0\r\n"), 1);
    // A missing zone or group only brings a notice; the run goes on and succeeds.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("the world has no zone \"z_s0\"; using an empty one"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("the world has no unit group \"p5\""), std::string::npos);
    // The quotes are part of the search, so the notices about other names, such as "z_p0", cannot
    // match.
    EXPECT_EQ(run.errors.find("\"p0\""), std::string::npos) << run.errors;
    // CR LF lines are read like LF lines.
    EXPECT_EQ(run.StateLines("unit 0 "), std::vector<std::string>{"unit 0 5 Guard z_p0 p0 -"});
}

} // namespace
