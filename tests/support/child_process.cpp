/*
 * Starts a program or a forked function as a child process, waits for it with a time limit and
 * collects its exit code, CPU time and output. Both kinds of start end in a ChildProcess that
 * holds the pid until Running() reaps the child and stores the exit code; Wait, Kill and the
 * destructor all go through Running(). Once a code is stored, the pid is neither waited for nor
 * signalled again, since the system may reuse it. RunProcess and RunInChild wrap start, wait and
 * kill into one call.
 */
#include "tests/support/child_process.h"

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// This process's environment with the child's changes applied, as NAME=VALUE.
std::vector<std::string>
ChildEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The split is at the first equals sign, so "A=b=c" gives the name A and the value "b=c".
        // An entry without one is dropped.
        const size_t eq = text.find('=');
        if (eq != std::string::npos)
            merged[text.substr(0, eq)] = text.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
        // No value removes the variable; an empty value keeps it as "NAME=".
        if (value)
            merged[name] = *value;
        else
            merged.erase(name);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : merged)
        out.push_back(name + "=" + value);
    return out;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged. The null at the end is how the spawn call finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The file actions of a start: standard input from /dev/null, the output
// files, the working folder.
class SpawnActions {
public:
    // The child carries these out in the order in which they are added.
    explicit SpawnActions(const ProcessOptions& options) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 1, options.stdoutFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // This follows the opening of descriptor 1, which it copies. Both streams then share one
        // file position, so neither overwrites the other.
        if (options.stderrToStdout)
            posix_spawn_file_actions_adddup2(&actions_, 1, 2);
        else
            posix_spawn_file_actions_addopen(&actions_, 2, options.stderrFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Comes last, so relative output paths still count from the parent's folder.
        if (!options.workingDirectory.empty())
            posix_spawn_file_actions_addchdir_np(&actions_, options.workingDirectory.c_str());
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    // A copy would have the same actions destroyed twice.
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& args,
                           const ProcessOptions& options) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = ChildEnvironment(options.environment);
    // Both lists point into argv and env, which must not change before the spawn.
    std::vector<char*> argp = Pointers(argv), envp = Pointers(env);

    const SpawnActions actions(options);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that killing it also ends what it started.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's pid, which is why Kill can signal -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    const int error =
        posix_spawnp(&pid_, argp[0], actions.Get(), &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    // The spawn call returns its error number instead of setting errno.
    if (error != 0)
        throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(error));
}

ChildProcess ChildProcess::Fork(const std::function<int()>& body) {
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
    if (pid == 0) {
        // The code the parent sees when the body throws; the exception itself ends here.
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        // _exit does not flush stdio and runs no exit handlers or static destructors, which belong
        // to the parent, so the output is flushed by hand.
        std::fflush(nullptr);
        _exit(code);
    }
    return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), exitCode_(other.exitCode_), cpuSeconds_(other.cpuSeconds_) {
    // The moved-from object must not kill the child when it is destroyed.
    other.pid_ = -1;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && Running())
        Kill();
}

// Asks without blocking, and reaps the child once it has ended. The first call that finds it ended
// stores the code; later calls return false at once.
bool ChildProcess::Running() {
    if (exitCode_ || pid_ <= 0)
        return false;
    int status = 0;
    rusage usage{};
    pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    while (done < 0 && errno == EINTR)
        done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == 0)
        return true;
    if (done < 0) {
        exitCode_ = -1; // not our child any more: nothing to wait for
        return false;
    }
    // User and system time together: 1.5 s and 0.25 s give 1.75.
    cpuSeconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    exitCode_ = ExitCodeOf(status);
    return false;
}

// Polls every 2 ms. The child is asked before the clock, so a timeout of zero still reports one
// that has ended. After a timeout the child runs on, and the caller decides whether to kill it.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return exitCode_;
}

int ChildProcess::Kill() {
    // A forked child leads no group, so only the second signal reaches it. The loop then waits
    // until the child is reaped, leaving no zombie. A child that had already ended keeps its own
    // code.
    if (Running()) {
        ::kill(-pid_, SIGKILL); // the group, when it leads one
        ::kill(pid_, SIGKILL);
        while (Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return exitCode_.value_or(-1);
}

ProcessResult RunProcess(const fs::path& program, const std::vector<std::string>& args,
                         ProcessOptions options, std::chrono::milliseconds timeLimit) {
    // Declared first, so the folder outlives the child and the reading of the files.
    const TempFolder output("process_output");
    options.stdoutFile = output / "stdout";
    options.stderrFile = output / "stderr";
    ProcessResult result;
    {
        ChildProcess child(program, args, options);
        const std::optional<int> code = child.Wait(timeLimit);
        result.timedOut = !code;
        // After a timeout the child is killed, but the result is -1 and not the 137 of the kill.
        result.exitCode = code ? *code : (child.Kill(), -1);
    }
    result.out = ReadFileOrEmpty(options.stdoutFile);
    result.err = ReadFileOrEmpty(options.stderrFile);
    return result;
}

// Gives the body's result as an exit status, 125 when it threw, or -1 when time ran out.
int RunInChild(const std::function<int()>& body, std::chrono::milliseconds timeLimit) {
    ChildProcess child = ChildProcess::Fork(body);
    const std::optional<int> code = child.Wait(timeLimit);
    if (!code)
        child.Kill();
    return code.value_or(-1);
}

} // namespace testsupport
