// plotwright-cli info, run on a copy of the sample game directory.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int exitCode = -1;
    std::string output; // standard output and standard error
};

CliRun RunCli(const std::string& arguments) {
    CliRun run;
    const std::string command = std::string(PLOTWRIGHT_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CliInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cli_info_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "runtime");
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("VANTORRA_REGISTRY", (root / "registry.reg").c_str(), 1);
        game = root / "game";
        fs::create_directories(game);
        fs::copy(fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "Data", game / "Data",
                 fs::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root, game;
};

TEST_F(CliInfoTest, PrintsWhatTheEditorReads) {
    const CliRun run = RunCli("--game-dir '" + game.string() + "' info");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* expected :
         {"Functions: ", "Conditions: ", "Actions: ", "[Units and groups]",
          "CreateObject0 (6 arguments): Create units", "Text groups: 13", "dyngroups: 64 texts",
          "switches: 256 texts, editable", "Formations: ", "Wedge: 5 x 9",
          "Nations: ", "Marovia (MA)", "Sperland (SP)", "Mortar(SP) Siege mortar",
          "upgrade Mortar(range) Mortar range"})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
}

TEST_F(CliInfoTest, BrokenDataFileFailsWithItsMessage) {
    fs::remove(game / "Data" / "orders.lst");
    const CliRun run = RunCli("--game-dir '" + game.string() + "' info");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Cannot open order.lst file.\n");
}

TEST_F(CliInfoTest, MissingStringsFile) {
    fs::remove(game / "Data" / "str");
    const CliRun run = RunCli("--game-dir '" + game.string() + "' info");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Error opening strings file\n");
}

TEST_F(CliInfoTest, UsageErrors) {
    EXPECT_EQ(RunCli("").exitCode, 1);
    const CliRun unknown = RunCli("frobnicate");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.output.find("unknown command frobnicate"), std::string::npos);
    EXPECT_NE(unknown.output.find("info"), std::string::npos);
}

} // namespace
