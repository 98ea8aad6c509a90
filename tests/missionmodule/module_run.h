#pragma once
// Runs korun-sim's module subcommand on velmora in a private temporary folder
// and reads back what it wrote: the call log and the world's state.

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace moduletest {

namespace fs = std::filesystem;

using testsupport::Lines;
using testsupport::ReadFile;

// What the module tests read and run, in the support library's terms.
inline std::string ReadText(const fs::path& path) {
    return testsupport::ReadFileOrEmpty(path);
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    return Lines(text);
}

// Runs ARGS[0] with ARGS in CWD (when given), standard output and error going
// to files; returns the exit code (or 128 + signal).
inline int RunProgram(const std::vector<std::string>& args, const fs::path& out,
                      const fs::path& err, const fs::path& cwd = {}) {
    testsupport::ProcessOptions options;
    options.workingDirectory = cwd;
    options.stdoutFile = out;
    options.stderrFile = err;
    return testsupport::ChildProcess(args[0], {args.begin() + 1, args.end()}, options)
        .Wait(std::chrono::minutes(2))
        .value_or(-1);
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
    fs::path WriteFile(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        testsupport::WriteFile(path, text);
        return path;
    }

    // korun-sim module MODULE WORLD --passes N --thread-passes M --log ... --state ...
    RunResult RunModule(const fs::path& world, int passes, const std::string& module = VELMORA_SO,
                        int threadPasses = 0) {
        const fs::path log = dir / "calls.log", state = dir / "state.txt";
        fs::remove(log);
        fs::remove(state);
        const testsupport::ProcessResult run = testsupport::RunProcess(
            KORUN_SIM, {"module", module, world.string(), "--passes", std::to_string(passes),
                        "--thread-passes", std::to_string(threadPasses), "--log", log.string(),
                        "--state", state.string()});
        RunResult result;
        result.exitCode = run.exitCode;
        result.log = Lines(testsupport::ReadFileOrEmpty(log));
        result.state = Lines(testsupport::ReadFileOrEmpty(state));
        result.errors = run.err;
        return result;
    }

    const testsupport::GameFolder scratch{"velmora"};
    const fs::path dir = scratch.Root();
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
    return ReadFile(fs::path(VANTORRA_SOURCE_DIR) /
                    "tests/missionmodule/cases/quiet_pass/world.txt");
}

} // namespace moduletest
