#pragma once
// Child processes of a test: a program started with its own environment,
// working folder and output files, or a function run in a forked copy of the
// test. Every child is waited for with a time limit, and one still running
// when its object goes is killed, so a hanging child fails its test instead
// of holding up the run.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct ProcessOptions {
    // Variables set for the child, or removed (nullopt); the others are inherited.
    std::map<std::string, std::optional<std::string>> environment;
    std::filesystem::path workingDirectory; // empty: the current one
    std::filesystem::path stdoutFile = "/dev/null";
    std::filesystem::path stderrFile = "/dev/null";
    bool stderrToStdout = false; // standard error goes where standard output goes
};

class ChildProcess {
public:
    // Starts `program` (looked up on PATH when it has no "/") with `args`, in a
    // process group of its own; standard input is /dev/null. Throws when it
    // cannot be started.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const ProcessOptions& options = {});
    // Runs `body` in a forked copy of this process, which exits with the
    // number `body` returns (125 when it throws).
    static ChildProcess Fork(const std::function<int()>& body);

    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // The exit code (128 + the signal when a signal ended it), or nothing when
    // it is still running after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Ends the child and its process group with SIGKILL; its exit code.
    int Kill();
    // User plus system CPU seconds of the ended child.
    double CpuSeconds() const { return cpuSeconds_; }

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    double cpuSeconds_ = 0;
};

struct ProcessResult {
    int exitCode = -1;     // 128 + the signal when a signal ended it; -1 when it timed out
    bool timedOut = false; // it was killed at the time limit
    std::string out;       // standard output (with standard error when merged)
    std::string err;       // standard error
};

// Runs the program to its end, at most `timeLimit`, and collects its output;
// the output files of `options` are replaced by the collected streams.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         ProcessOptions options = {},
                         std::chrono::milliseconds timeLimit = std::chrono::seconds(60));

// Runs `body` in a forked child and returns its exit code; -1 when it has not
// ended within `timeLimit` (it is killed then).
int RunInChild(const std::function<int()>& body,
               std::chrono::milliseconds timeLimit = std::chrono::seconds(60));

} // namespace testsupport
