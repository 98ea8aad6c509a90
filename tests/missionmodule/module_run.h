#pragma once
// Runs korun-sim's module subcommand on velmora in a private temporary folder
// and reads back what it wrote: the call log and the world's state.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace moduletest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Runs ARGS[0] with ARGS in CWD (when given), standard output and error going
// to files; returns the exit code (or 128 + signal).
inline int RunProgram(const std::vector<std::string>& args, const fs::path& out,
                      const fs::path& err, const fs::path& cwd = {}) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> log;
    std::vector<std::string> state;
    std::string errors;

    // The log lines of pass N (1-based), without the marker.
    std::vector<std::string> Pass(int n) const {
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& line : log) {
            if (line.starts_with("# ")) {
                inside = line == "# pass " + std::to_string(n);
                continue;
            }
            if (inside)
                lines.push_back(line);
        }
        return lines;
    }
    // The state lines beginning with PREFIX.
    std::vector<std::string> StateLines(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const std::string& line : state)
            if (line.starts_with(prefix))
                lines.push_back(line);
        return lines;
    }
};

// A test fixture with its own temporary folder, runtime folder and registry.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        dir = fs::path(::testing::TempDir()) / ("velmora_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "runtime");
        setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
        setenv("VANTORRA_REGISTRY", (dir / "registry.reg").c_str(), 1);
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(dir);
    }

    fs::path WriteFile(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // korun-sim module MODULE WORLD --passes N --thread-passes M --log ... --state ...
    RunResult RunModule(const fs::path& world, int passes, const std::string& module = VELMORA_SO,
                        int threadPasses = 0) {
        RunResult result;
        const fs::path log = dir / "calls.log", state = dir / "state.txt";
        fs::remove(log);
        fs::remove(state);
        result.exitCode =
            RunProgram({KORUN_SIM, "module", module, world.string(), "--passes",
                        std::to_string(passes), "--thread-passes", std::to_string(threadPasses),
                        "--log", log.string(), "--state", state.string()},
                       dir / "stdout.txt", dir / "stderr.txt");
        result.log = SplitLines(ReadText(log));
        result.state = SplitLines(ReadText(state));
        result.errors = ReadText(dir / "stderr.txt");
        return result;
    }

    fs::path dir;
};

// A folder of tests/missionmodule/cases (README.txt there).
struct GoldenCase {
    fs::path world;
    int passes = 0;
    int threadPasses = 0; // "thread_passes", 0 when the folder has none
    std::vector<std::string> expectedLog;
};

inline const std::vector<std::string> kGoldenCases = {"load",       "quiet_pass",  "purchase",
                                                      "guard_pass", "first_sends", "thread_sends"};

inline GoldenCase ReadGoldenCase(const std::string& name) {
    const fs::path folder = fs::path(VANTORRA_SOURCE_DIR) / "tests/missionmodule/cases" / name;
    GoldenCase c;
    c.world = folder / "world.txt";
    c.passes = std::stoi(ReadText(folder / "passes"));
    if (fs::exists(folder / "thread_passes"))
        c.threadPasses = std::stoi(ReadText(folder / "thread_passes"));
    c.expectedLog = SplitLines(ReadText(folder / "expected.log"));
    return c;
}

// Expects ACTUAL to be EXPECTED line by line, naming the first line that differs.
inline void ExpectSameLines(const std::vector<std::string>& actual,
                            const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        ASSERT_LT(i, actual.size()) << "it ends before: " << expected[i];
        ASSERT_LT(i, expected.size()) << "unexpected line: " << actual[i];
        ASSERT_EQ(actual[i], expected[i]);
    }
}

// The numbers the module sent with SelSendTo, in order.
inline std::vector<int> SendNumbers(const RunResult& run) {
    std::vector<int> numbers;
    for (const std::string& line : run.log)
        if (line.starts_with("SelSendTo ")) {
            std::istringstream in(line);
            std::string name, nation, zone;
            int number = 0;
            in >> name >> nation >> zone >> number;
            numbers.push_back(number);
        }
    return numbers;
}

// Every outpost manned and at its post: three guards and two sentries of the
// Clans in zone z_pN. No buyer has units or resources.
inline std::string QuietWorld() {
    return ReadText(fs::path(VANTORRA_SOURCE_DIR) /
                    "tests/missionmodule/cases/quiet_pass/world.txt");
}

} // namespace moduletest
