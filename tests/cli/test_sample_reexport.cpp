// plotwright-cli reexport of the committed sample mission writes every one of
// its files again byte for byte, however the map is named: as a game path, as
// a path relative to the game directory written with slashes (from another
// current directory), or as the map file's full host path.

#include "tests/cli/sample_mission.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace testsupport;
using namespace clitest;

namespace {

struct MapArgument {
    const char* label;
    std::string (*argument)(const fs::path& game);
};

class SampleReexport : public SampleMissionTest,
                       public ::testing::WithParamInterface<MapArgument> {};

TEST_P(SampleReexport, WritesEveryFileAgainUnchanged) {
    const std::map<std::string, std::string> before = GameFiles();
    ProcessOptions options;
    options.workingDirectory = root; // not the game directory
    const ProcessResult run =
        RunProcess(PLOTWRIGHT_CLI,
                   {"--game-dir", game.string(), "reexport", GetParam().argument(game)}, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<std::string, std::string> after = GameFiles();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
}

INSTANTIATE_TEST_SUITE_P(
    Maps, SampleReexport,
    ::testing::Values(
        MapArgument{"GamePath", [](const fs::path&) { return std::string(kSampleMap); }},
        MapArgument{"SlashedRelativePath",
                    [](const fs::path&) { return std::string("Maps/Thornvale.m3d"); }},
        MapArgument{
            "HostPath",
            [](const fs::path& game) { return (game / "Maps" / "Thornvale.m3d").string(); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

} // namespace
