/*
 * Each query reads the log file anew through Lines(), so results follow a game that is still
 * writing. The "ready " lines give the process ids, and the first of them also marks where
 * Events() begins.
 */
#include "tests/support/game_log.h"

#include "tests/support/files.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace testsupport {

std::vector<std::string> GameLog::Lines() const {
    return testsupport::Lines(ReadFileOrEmpty(file_));
}

bool GameLog::HasLine(const std::string& wanted) const {
    const std::vector<std::string> lines = Lines();
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

std::vector<int> GameLog::GamePids() const {
    std::vector<int> pids;
    for (const std::string& line : Lines())
        if (line.starts_with("ready "))
            pids.push_back(std::atoi(line.c_str() + 6));
    return pids;
}

// With "ready 41", "a", "ready 42" the result is "a", "ready 42": later games' lines stay in.
std::vector<std::string> GameLog::Events() const {
    const std::vector<std::string> lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with("ready "))
            return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                            lines.end());
    return {};
}

void GameLog::KillGames() const {
    // An unreadable number comes out of atoi as 0, and kill(0) would hit the test's own process
    // group.
    for (int pid : GamePids())
        if (pid > 0)
            ::kill(pid, SIGKILL);
}

} // namespace testsupport
