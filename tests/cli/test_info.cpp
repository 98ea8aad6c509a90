// plotwright-cli info, run on a copy of the sample game directory.

#include "tests/support/child_process.h"
#include "tests/support/game_folder_test.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// plotwright-cli with these arguments; its standard output and error together.
ProcessResult RunCli(const std::vector<std::string>& arguments) {
    ProcessOptions options;
    // Both streams land in run.out, so the tests below look for error messages there. No working
    // directory is set, which is why they pass --game-dir themselves.
    options.stderrToStdout = true;
    return RunProcess(PLOTWRIGHT_CLI, arguments, options);
}

class CliInfoTest : public GameFolderTest {
protected:
    // The info command is given no maps or missions; the Data folder alone has to be enough for
    // it.
    void SetUp() override { folder.CopySample({"Data"}); }
};

TEST_F(CliInfoTest, PrintsWhatTheEditorReads) {
    const ProcessResult run = RunCli({"--game-dir", game.string(), "info"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // These are fragments looked up anywhere in the output, so their order is not checked, and a
    // missing one does not stop the search for the others.
    for (const char* expected :
         {"Functions: ", "Conditions: ", "Actions: ", "[Units and groups]",
          "CreateObject0 (6 arguments): Create units", "Text groups: 13", "dyngroups: 64 texts",
          "switches: 256 texts, editable", "Formations: ", "Wedge: 5 x 9",
          "Nations: ", "Marovia (MA)", "Sperland (SP)", "Mortar(SP) Siege mortar",
          "upgrade Mortar(range) Mortar range"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

TEST_F(CliInfoTest, BrokenDataFileFailsWithItsMessage) {
    fs::remove(game / "Data" / "orders.lst");
    const ProcessResult run = RunCli({"--game-dir", game.string(), "info"});
    EXPECT_EQ(run.exitCode, 1);
    // Equality on the merged output also shows that nothing was printed before the failure.
    EXPECT_EQ(run.out, "Cannot open order.lst file.\n");
}

TEST_F(CliInfoTest, MissingStringsFile) {
    fs::remove(game / "Data" / "str");
    const ProcessResult run = RunCli({"--game-dir", game.string(), "info"});
    EXPECT_EQ(run.exitCode, 1);
    // Compared whole, like the message for the other data file.
    EXPECT_EQ(run.out, "Error opening strings file\n");
}

TEST_F(CliInfoTest, UsageErrors) {
    EXPECT_EQ(RunCli({}).exitCode, 1);
    const ProcessResult unknown = RunCli({"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 1);
    // Only parts of the reply are fixed: it must repeat the wrong word and mention info, a command
    // that exists.
    EXPECT_NE(unknown.out.find("unknown command frobnicate"), std::string::npos);
    EXPECT_NE(unknown.out.find("info"), std::string::npos);
}

} // namespace
