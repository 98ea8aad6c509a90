// plotwright-cli textconv: the plain text of a mission script, and git's diff
// through it on a changed sample mission in a temporary repository, set up as
// the README says (.gitattributes and git config diff.vantorra.textconv).

#include "editor/model/scramble.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Runs shell commands and compares their exit code and output with text the tests work out on
// their own. Each test gets a fresh temporary directory and the sample script in plain form;
// Scrambled leads both ways, from the stored bytes to plain text and from edited text back to a
// file. Scripts go to disk first, then plotwright-cli or git runs on them and Shell collects the
// result. The committed sample is read and copied but not written.
struct ShellRun {
    // Stays -1 when the pipe cannot be opened, and is -1 too for a shell ended by a signal, so
    // neither can pass for an exit with 0 or 1.
    int exitCode = -1;
    std::string output;
};

// A shell command; its standard output (and standard error with 2>&1).
ShellRun Shell(const std::string& command) {
    ShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    // Closing waits for the shell, so it comes after reading to the end; closing earlier could
    // break the pipe while the command still writes.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so a command
    // started next reads the finished file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Scrambled(std::string bytes) {
    plotwright::model::ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

class TextconvTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in place, so it needs a string that can
        // be changed.
        std::string pattern = (fs::temp_directory_path() / "cli_textconv_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        sample = fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "UserMissions" / "Thornvale" /
                 "Thornvale.cms";
        plain = Scrambled(ReadBytes(sample));
    }
    void TearDown() override {
        // With an error code remove_all reports a failure here instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::string Cli(const std::string& arguments) const {
        return std::string(PLOTWRIGHT_CLI) + " " + arguments;
    }

    fs::path root, sample;
    std::string plain; // the sample script as the editor wrote it: 1251, CR LF
};

TEST_F(TextconvTest, PrintsThePlainScriptWithLineFeeds) {
    ASSERT_NE(plain.find("#ZONES\r\n"), std::string::npos);
    const ShellRun run = Shell(Cli("textconv '" + sample.string() + "'"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string expected = plain;
    // Drops the CR of each CR LF pair and keeps the LF: "A\r\nB" becomes "A\nB".
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;)
        expected.erase(at, 1);
    EXPECT_EQ(run.output, expected);
}

TEST_F(TextconvTest, ShowsCyrillicTextAsUtf8) {
    // "Брод" in 1251.
    const std::string ford1251 = "\xC1\xF0\xEE\xE4";
    WriteBytes(root / "Ford.cms", Scrambled("% " + ford1251 + "\r\n#END\r\n"));
    const ShellRun run = Shell(Cli("textconv '" + (root / "Ford.cms").string() + "'"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "% \xD0\x91\xD1\x80\xD0\xBE\xD0\xB4\n#END\n");
}

TEST_F(TextconvTest, MissingFileIsAnError) {
    const ShellRun run = Shell(Cli("textconv '" + (root / "none.cms").string() + "' 2>&1"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Cannot read the file"), std::string::npos) << run.output;
}

TEST_F(TextconvTest, GitDiffAndLogShowTheScriptChangesAsText) {
    const fs::path repo = root / "missions";
    fs::create_directories(repo / "Thornvale");
    fs::copy_file(sample, repo / "Thornvale" / "Thornvale.cms");
    WriteBytes(repo / ".gitattributes", "*.cms diff=vantorra\n");
    // git of the test only: no user's or system's configuration.
    const std::string git = "cd '" + repo.string() + "' && HOME='" + root.string() +
                            "' GIT_CONFIG_NOSYSTEM=1 git -c user.name=Test -c user.email=t@t ";
    ASSERT_EQ(Shell(git + "init -q").exitCode, 0);
    // Git adds a file name to this command when it wants the text; .gitattributes alone names the
    // driver but gives it no command.
    ASSERT_EQ(Shell(git + "config diff.vantorra.textconv \"" + Cli("textconv") + "\"").exitCode, 0);
    ASSERT_EQ(Shell(git + "add . && " + git + "commit -q -m sample").exitCode, 0);

    // The designer renames the zone "Old Ford" and saves.
    std::string changed = plain;
    const size_t at = changed.find("Old Ford\r\n");
    ASSERT_NE(at, std::string::npos);
    // 8 is the length of "Old Ford" alone, so the CR LF that was matched with it stays.
    changed.replace(at, 8, "New Ford");
    WriteBytes(repo / "Thornvale" / "Thornvale.cms", Scrambled(changed));

    const ShellRun diff = Shell(git + "diff");
    ASSERT_EQ(diff.exitCode, 0) << diff.output;
    // The line feeds on both sides ask for a whole removed line, not a mention inside a longer
    // one.
    EXPECT_NE(diff.output.find("\n-Old Ford\n"), std::string::npos) << diff.output;
    EXPECT_NE(diff.output.find("\n+New Ford\n"), std::string::npos) << diff.output;
    EXPECT_EQ(diff.output.find("Binary files"), std::string::npos) << diff.output;

    ASSERT_EQ(Shell(git + "commit -q -a -m rename").exitCode, 0);
    const ShellRun log = Shell(git + "log -p -1");
    EXPECT_NE(log.output.find("\n+New Ford\n"), std::string::npos) << log.output;

    // Without the textconv git has only bytes to compare.
    const ShellRun raw = Shell(git + "diff --no-textconv HEAD~1 HEAD");
    EXPECT_EQ(raw.output.find("\n+New Ford\n"), std::string::npos) << raw.output;
}

} // namespace
