// Every program answers --help (its usage on standard output, exit code 0)
// and --version (the kit's version, exit code 0), and refuses an unknown
// option with its usage on standard error and exit code 2; its manual page
// carries the same help text. Run without a display, as from a terminal
// over ssh: none of the answers needs one.

#include "built_programs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, not as an error. Binary mode keeps the
// bytes exact for the comparisons.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Answer {
    int exitCode = -1;
    std::string out, err;
};

// The program with one argument, in a runtime folder, registry and home of
// the test's own and without a display.
Answer Ask(const BuiltProgram& program, const std::string& argument) {
    // The process id keeps test processes that run side by side apart. Calls within one process
    // reuse the name, which works because each call removes the folder before it returns.
    const fs::path scratch =
        fs::temp_directory_path() / ("program_options_" + std::to_string(::getpid()));
    fs::create_directories(scratch / "runtime");
    fs::permissions(scratch / "runtime", fs::perms::owner_all);
    // The command changes folder first, so out.txt and err.txt land in the scratch folder, and
    // program.path has to be absolute.
    const std::string command =
        "cd '" + scratch.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM" +
        " HOME='" + scratch.string() + "' XDG_RUNTIME_DIR='" + (scratch / "runtime").string() +
        "' VANTORRA_REGISTRY='" + (scratch / "registry.reg").string() + "' '" + program.path +
        "' " + argument + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    Answer answer;
    // std::system gives a wait status, not an exit code: exit code 2 arrives as 0x0200 and is
    // unpacked to 2. When no child could be created or the shell did not exit normally, the result
    // is -1, which none of the tests expects.
    answer.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    answer.out = ReadText(scratch / "out.txt");
    answer.err = ReadText(scratch / "err.txt");
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return answer;
}

std::string UsageLine(const BuiltProgram& program) {
    return std::string("usage: ") + program.name;
}

// The values index kOptions in OptionCaseName, so both lists must keep the same order.
enum class Option { Help, Version, Unknown };

class ProgramOptions : public ::testing::TestWithParam<std::tuple<BuiltProgram, Option>> {};

TEST_P(ProgramOptions, AreAnswered) {
    const auto& [program, option] = GetParam();
    switch (option) {
    case Option::Help: {
        const Answer answer = Ask(program, "--help");
        EXPECT_EQ(answer.exitCode, 0) << answer.err;
        EXPECT_EQ(answer.out.rfind(UsageLine(program), 0), 0u) << answer.out;
        EXPECT_NE(answer.out.find("--version"), std::string::npos) << answer.out;
        EXPECT_EQ(answer.err, "");
        break;
    }
    case Option::Version: {
        const Answer answer = Ask(program, "--version");
        EXPECT_EQ(answer.exitCode, 0) << answer.err;
        EXPECT_EQ(answer.out, std::string(program.name) + " " + VANTORRA_VERSION + "\n");
        EXPECT_EQ(answer.err, "");
        break;
    }
    case Option::Unknown: {
        const Answer answer = Ask(program, "--no-such-option");
        // The expected error is one line followed by the help text, so a second run of the same
        // program supplies that text.
        const Answer help = Ask(program, "--help");
        EXPECT_EQ(answer.exitCode, 2) << answer.err;
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err,
                  std::string(program.name) + ": unknown option --no-such-option\n" + help.out);
        break;
    }
    }
}

// GoogleTest wants parameter names of letters, digits and underscores, so a program a-b becomes
// a_b.
std::string TestName(const char* program) {
    std::string name = program;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

std::string
OptionCaseName(const ::testing::TestParamInfo<std::tuple<BuiltProgram, Option>>& tested) {
    static const char* const kOptions[] = {"Help", "Version", "Unknown"};
    return TestName(std::get<0>(tested.param).name) + "_" +
           kOptions[static_cast<int>(std::get<1>(tested.param))];
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptions,
                         ::testing::Combine(::testing::ValuesIn(kBuiltPrograms),
                                            ::testing::Values(Option::Help, Option::Version,
                                                              Option::Unknown)),
                         OptionCaseName);

// The text of the page's first no-fill block, with the roff escapes of plain
// text read back.
std::string PreformattedText(const std::string& page) {
    const size_t begin = page.find("\n.nf\n");
    const size_t end = page.find("\n.fi\n", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    // The opening marker is 5 characters long. With it at 10 and the closing one at 40, the block
    // is the 25 characters from 15 to 39.
    const std::string block = page.substr(begin + 5, end - begin - 5);
    std::string text;
    for (size_t i = 0; i < block.size(); ++i) {
        // A backslash takes the next character with it: \e gives a backslash, \- a hyphen and \&
        // nothing. Other escapes stay as written, and a lone backslash at the end is copied.
        if (block[i] == '\\' && i + 1 < block.size()) {
            const char next = block[++i];
            if (next == 'e')
                text += '\\';
            else if (next == '-')
                text += '-';
            else if (next != '&')
                text += std::string("\\") + next;
            continue;
        }
        text += block[i];
    }
    // The block's last newline was taken as the start of the closing marker, so it is put back
    // here.
    return text + "\n";
}

class ManualPage : public ::testing::TestWithParam<BuiltProgram> {};

TEST_P(ManualPage, SaysWhatHelpSaysWithFilesAndEnvironment) {
    const BuiltProgram& program = GetParam();
    const std::string page =
        ReadText(fs::path(VANTORRA_MAN_DIR) / (std::string(program.name) + ".1"));
    // A missing page reads as empty text, so stop here rather than fail the checks below one by
    // one.
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.rfind(".TH ", 0), 0u);
    EXPECT_NE(page.find(std::string("\"Vantorra mission kit ") + VANTORRA_VERSION + "\""),
              std::string::npos);
    EXPECT_EQ(PreformattedText(page), Ask(program, "--help").out);
    // The newlines on both sides make each heading match as a whole line, not as part of a longer
    // one.
    for (const char* section : {"\n.SH NAME\n", "\n.SH SYNOPSIS\n", "\n.SH FILES\n",
                                "\n.SH ENVIRONMENT\n", "\n.SH EXIT STATUS\n"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
}

std::string PageCaseName(const ::testing::TestParamInfo<BuiltProgram>& tested) {
    return TestName(tested.param.name);
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage, ::testing::ValuesIn(kBuiltPrograms), PageCaseName);

} // namespace
