// The editor's command line, and the mission it names at start.

#include "editor/editing/editor_arguments.h"
#include "editor/editing/start_mission.h"
#include "platform/host_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace plotwright::editing;

namespace fs = std::filesystem;

namespace {

// Checks two functions with tables of cases: the parser that turns a command line into a start
// mode, folder, mission and problem text, and the lookup that turns a mission argument into a map
// path. The parser cases need no files. The lookup cases each work on a fresh temporary copy of
// the sample game directory, removed afterwards. Both tables use their name field directly as the
// gtest name, so it must be unique and hold no spaces or punctuation.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> args;
    EditorStart start;
    // Empty means the option was not given, which differs from an empty string: "--game-dir=" is
    // refused.
    std::optional<std::string> gameDirectory;
    std::optional<std::string> mission;
    const char* problem;
};

class EditorArgumentsTable : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(EditorArgumentsTable, Parses) {
    const ArgumentsCase& c = GetParam();
    const EditorArguments parsed = ParseEditorArguments(c.args);
    EXPECT_EQ(parsed.start, c.start);
    // For Help, Version and Refuse the two values are left open. In "Bay --help", for instance, a
    // mission comes before the option that decides the outcome.
    if (c.start == EditorStart::Run) {
        EXPECT_EQ(parsed.gameDirectory, c.gameDirectory);
        EXPECT_EQ(parsed.mission, c.mission);
    }
    EXPECT_EQ(parsed.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, EditorArgumentsTable,
    ::testing::Values(
        ArgumentsCase{"Nothing", {}, EditorStart::Run, {}, {}, ""},
        ArgumentsCase{"GameDir", {"--game-dir", "/g"}, EditorStart::Run, "/g", {}, ""},
        ArgumentsCase{"GameDirJoined", {"--game-dir=/g"}, EditorStart::Run, "/g", {}, ""},
        ArgumentsCase{"Mission", {"Maps/Bay.m3d"}, EditorStart::Run, {}, "Maps/Bay.m3d", ""},
        ArgumentsCase{"Both", {"Bay", "--game-dir", "/g"}, EditorStart::Run, "/g", "Bay", ""},
        ArgumentsCase{
            "MissionAfterEndOfOptions", {"--", "--odd"}, EditorStart::Run, {}, "--odd", ""},
        ArgumentsCase{"Help", {"Bay", "--help"}, EditorStart::Help, {}, {}, ""},
        ArgumentsCase{"Version", {"--version"}, EditorStart::Version, {}, {}, ""},
        ArgumentsCase{"Unknown",
                      {"--frobnicate"},
                      EditorStart::Refuse,
                      {},
                      {},
                      "unknown option --frobnicate"},
        ArgumentsCase{"GameDirWithoutFolder",
                      {"--game-dir"},
                      EditorStart::Refuse,
                      {},
                      {},
                      "--game-dir needs the game directory"},
        ArgumentsCase{"GameDirJoinedEmpty",
                      {"--game-dir="},
                      EditorStart::Refuse,
                      {},
                      {},
                      "--game-dir needs the game directory"},
        ArgumentsCase{"TwoMissions",
                      {"Bay", "Ford"},
                      EditorStart::Refuse,
                      {},
                      {},
                      "one mission only: Bay, Ford"}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& tested) { return tested.param.name; });

TEST(EditorUsage, NamesTheCommandLine) {
    EXPECT_EQ(EditorUsage().name, "plotwright");
    // Searching backwards from position 0 can match only at the very start, so this tests a prefix
    // and lets the rest of the usage text change freely.
    EXPECT_EQ(EditorUsage().text.rfind("usage: plotwright [--game-dir DIR] [MISSION]\n", 0), 0u);
}

// The ways of naming the sample mission, on a copy of the sample game directory.
struct StartMissionCase {
    const char* name;
    const char* argument;   // {} for the map's full path
    bool fromGameDirectory; // else from the temporary folder above it
    // The expected path is relative to the game directory and uses backslashes, whatever form the
    // argument had. No value means that no mission was found.
    std::optional<std::string> map;
};

class StartMissionTable : public ::testing::TestWithParam<StartMissionCase> {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable string
        // of its own.
        std::string pattern = (fs::temp_directory_path() / "start_mission_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only after mkdtemp succeeded, so TearDown is not handed the unexpanded pattern.
        root = pattern;
        fs::copy(fs::path(VANTORRA_SOURCE_DIR) / "gamedata", root / "game",
                 fs::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup leaves the test's
        // result alone.
        fs::remove_all(root, ec);
    }
    fs::path root;
};

TEST_P(StartMissionTable, FindsTheMapOfTheMission) {
    const StartMissionCase& c = GetParam();
    const std::string game = platform::GamePathFromHost(root / "game");
    // The full path cannot stand in the table, because the temporary folder gets its name only
    // when the test runs.
    const std::string argument =
        c.argument ? c.argument : (root / "game" / "Maps" / "Thornvale.m3d").string();
    // The start folder is passed in, so the process never changes its working directory.
    // "Maps/Thornvale.m3d" from the game directory and "game/Maps/Thornvale.m3d" from the folder
    // above reach the same file.
    const fs::path startFolder = c.fromGameDirectory ? root / "game" : root;
    EXPECT_EQ(StartMissionMap(argument, startFolder, game), c.map);
}

// The bare name is looked up from the folder above the game directory, which shows that it is not
// resolved as a path relative to the start folder.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StartMissionTable,
    ::testing::Values(
        StartMissionCase{"MapFullPath", nullptr, false, "Maps\\Thornvale.m3d"},
        StartMissionCase{"MapRelative", "Maps/Thornvale.m3d", true, "Maps\\Thornvale.m3d"},
        StartMissionCase{"MapFromAbove", "game/Maps/Thornvale.m3d", false, "Maps\\Thornvale.m3d"},
        StartMissionCase{"AddFile", "UserMissions/Thornvale.add", true, "Maps\\Thornvale.m3d"},
        StartMissionCase{"Name", "Thornvale", false, "Maps\\Thornvale.m3d"},
        StartMissionCase{"UnknownName", "Nowhere", true, std::nullopt},
        StartMissionCase{"MapWithoutMission", "Maps/Ashford.m3d", true, std::nullopt},
        StartMissionCase{"MissingFile", "Maps/Missing.m3d", true, std::nullopt}),
    [](const ::testing::TestParamInfo<StartMissionCase>& tested) { return tested.param.name; });

} // namespace
