#pragma once
// The log of the stand-in game korun-sim (KORUN_SIM_LOG): one line per event,
// "ready PID" once its window exists, then what the window received.

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class GameLog {
public:
    explicit GameLog(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& File() const { return file_; }
    // Every line so far (none while the file does not exist).
    std::vector<std::string> Lines() const;
    bool HasLine(const std::string& wanted) const;
    // The games whose window opened, in order.
    std::vector<int> GamePids() const;
    // What the first game's window received after it opened.
    std::vector<std::string> Events() const;
    // Ends every game of the log (a test's games must not outlive it).
    void KillGames() const;

private:
    std::filesystem::path file_;
};

} // namespace testsupport
