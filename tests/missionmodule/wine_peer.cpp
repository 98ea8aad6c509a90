#include "tests/missionmodule/wine_peer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace moduletest {
namespace {

namespace fs = std::filesystem;

constexpr int kBootSeconds = 100; // under the two minutes a test may take
constexpr const char* kReadyMarker = "vantorra-prefix-ready";

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs ARGV (ARGV[0] is found on $PATH) in its own process group, with ENV,
// in CWD, without standard input; -1 when SECONDS pass first, and then the
// whole group is killed.
int RunWithTimeLimit(std::vector<std::string> argv, std::vector<std::string> env,
                     const fs::path& cwd, const fs::path& out, const fs::path& err, int seconds) {
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(env);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
            chdir(cwd.c_str()) != 0)
            _exit(127);
        execvpe(argvPointers[0], argvPointers.data(), envPointers.data());
        _exit(127);
    }
    if (pid < 0)
        return -1;
    setpgid(pid, pid); // also here, so the group exists before any kill below
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The lock that makes one process at a time look at the prefix.
class FolderLock {
public:
    explicit FolderLock(const fs::path& file)
        : fd_(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

WinePeer& WinePeer::Get() {
    static WinePeer peer;
    return peer;
}

WinePeer::WinePeer() : prefix_(fs::path(WINE_DIR) / "prefix") {
    // scripts/wine-status.sh decides, as it does for the set-up script.
    fs::create_directories(WINE_DIR);
    const fs::path out = fs::path(WINE_DIR) / ("status-" + std::to_string(getpid()) + ".txt");
    const int code =
        RunWithTimeLimit({"bash", std::string(VANTORRA_SOURCE_DIR) + "/scripts/wine-status.sh"},
                         CurrentEnvironment(), WINE_DIR, out, out, 90);
    const std::string line = FirstLine(out);
    fs::remove(out);
    if (code == 0)
        version_ = line;
    else
        whyNot_ = code < 0 ? "scripts/wine-status.sh did not answer in time" : line;
}

std::vector<std::string> WinePeer::Environment() const {
    std::vector<std::string> env;
    for (const std::string& entry : CurrentEnvironment())
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("WINE") && !entry.starts_with("HOME="))
            env.push_back(entry);
    env.push_back("WINEPREFIX=" + prefix_.string());
    env.push_back("WINEARCH=win32");
    env.push_back("WINEDEBUG=-all");
    // No menu entries or file associations, no offer to install Mono or Gecko
    // (which would wait for an answer), and no debugger started on a crash: the
    // program then ends with the exception's code, as a test expects (with the
    // debugger it ends when the debugger is done, sometimes with code 0).
    env.push_back("WINEDLLOVERRIDES=winemenubuilder.exe=d;mscoree,mshtml=d;winedbg.exe=d");
    // Wine links the prefix's user folders to those of HOME: a home of its own.
    env.push_back("HOME=" + (fs::path(WINE_DIR) / "home").string());
    return env;
}

std::string WinePeer::MakePrefix() {
    const fs::path folder = WINE_DIR;
    fs::create_directories(folder / "home");
    const FolderLock lock(folder / "prefix.lock");
    if (!lock.Held())
        return "cannot lock " + (folder / "prefix.lock").string() + ": " + std::strerror(errno);
    if (fs::exists(prefix_ / kReadyMarker))
        return "";
    fs::remove_all(prefix_); // what an interrupted boot left
    const fs::path log = folder / "wineboot.log";
    const int code = RunWithTimeLimit({"wine", "wineboot", "--init"}, Environment(), folder, log,
                                      log, kBootSeconds);
    if (code != 0)
        return "wineboot --init " +
               (code < 0 ? "took longer than " + std::to_string(kBootSeconds) + " s"
                         : "failed with " + std::to_string(code)) +
               "; see " + log.string();
    std::ofstream(prefix_ / kReadyMarker) << version_ << '\n';
    return "";
}

int WinePeer::Run(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& out,
                  const fs::path& err, int seconds) const {
    std::vector<std::string> argv = {"wine"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunWithTimeLimit(argv, Environment(), cwd, out, err, seconds);
}

} // namespace moduletest
