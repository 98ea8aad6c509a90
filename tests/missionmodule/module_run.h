#pragma once
// Runs korun-sim's module subcommand on velmora in a private temporary folder
// and reads back what it wrote: the call log and the world's state.

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace moduletest {

namespace fs = std::filesystem;

using testsupport::Lines;
using testsupport::ReadFile;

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

    // korun-sim module MODULE WORLD --passes N --log ... --state ...
    RunResult RunModule(const fs::path& world, int passes, const std::string& module = VELMORA_SO) {
        const fs::path log = dir / "calls.log", state = dir / "state.txt";
        fs::remove(log);
        fs::remove(state);
        const testsupport::ProcessResult run = testsupport::RunProcess(
            KORUN_SIM, {"module", module, world.string(), "--passes", std::to_string(passes),
                        "--log", log.string(), "--state", state.string()});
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

// Every outpost manned and at its post: three guards and two sentries of the
// Clans in zone z_pN. No buyer has units or resources.
inline std::string QuietWorld() {
    return ReadFile(fs::path(VANTORRA_SOURCE_DIR) /
                    "tests/missionmodule/cases/quiet_pass/world.txt");
}

} // namespace moduletest
