/*
 * Starts programs from Windows-style command lines and translates host paths for those that run
 * under wine. StartDetached splits the line, finds the program on this host, puts wine in front of
 * a Windows executable when it can be found, and forks twice so that the program outlives its
 * starter. The outcome comes back through a pipe, which also reveals a failed exec.
 * GamePathForProgram uses the same test for wine, then has winepath turn the host path into one
 * the program understands. Both searches for wine programs obey the folders set by
 * SetWineSearchPath.
 */
#include "platform/process.h"

#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

// SetWineSearchPath's folders; nothing: $PATH.
std::mutex wineSearchPathMutex;
std::optional<std::string> wineSearchPath;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsRegularFile(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// What the helper processes of StartDetached report through their pipe; one
// write of this size is atomic.
struct StartReport {
    char kind; // 'p': the started pid, 'e': errno of a failed fork or exec
    int value;
};

// Runs in forked children, hence a bare write. A lost report needs no handling here: the parent
// treats a missing pid as a failed start.
void Report(int fd, char kind, int value) {
    StartReport report{kind, value};
    ssize_t ignored = ::write(fd, &report, sizeof(report));
    (void)ignored;
}

// Marks every descriptor above 2 close-on-exec, so the started program
// inherits none of ours (window sockets, lock files).
void CloseOnExecAbove2() {
#ifdef SYS_close_range
    // The range is only marked, not closed, so the report pipe stays usable until execve succeeds.
    constexpr unsigned kCloseRangeCloexec = 1u << 2;
    if (::syscall(SYS_close_range, 3u, ~0u, kCloseRangeCloexec) == 0)
        return;
#endif
    // Used where close_range is absent or refused. The limit may be unknown (-1) or huge, and the
    // loop makes one call per number, so it is capped.
    long max = ::sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536)
        max = 65536;
    for (int fd = 3; fd < max; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged while they
// are used. The closing null is what execve expects at the end of a list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

// The first element follows simpler rules than the arguments, since a program path is full of
// backslashes. A line that starts with a blank yields an empty program name, which StartDetached
// rejects.
std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> out;
    std::size_t p = 0;
    const std::size_t n = line.size();
    if (n == 0)
        return out;

    // The program name: quotes toggle and are dropped, backslashes are plain.
    std::string program;
    bool inQuotes = false;
    for (; p < n; ++p) {
        char c = line[p];
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (!inQuotes && IsBlank(c))
            break;
        program += c;
    }
    out.push_back(program);

    // A quote left open in the program name does not carry over into the arguments.
    inQuotes = false;
    for (;;) {
        while (p < n && IsBlank(line[p]))
            ++p;
        if (p >= n)
            break;
        std::string arg;
        for (;;) {
            // Backslashes are special only before a quote, where each pair gives one. With two and
            // a quote, one backslash is kept and the quote toggles; with three, one is kept and
            // the quote is copied as text. Elsewhere they all stay, as in C:\dir\a.
            std::size_t slashes = 0;
            while (p < n && line[p] == '\\') {
                ++slashes;
                ++p;
            }
            bool copy = true;
            if (p < n && line[p] == '"') {
                if (slashes % 2 == 0) {
                    if (inQuotes && p + 1 < n && line[p + 1] == '"') {
                        // Stepping to the second quote leaves it to be copied below while the
                        // quoted part goes on: "a""b" gives a"b.
                        ++p; // "" inside quotes: one literal quote
                    } else {
                        copy = false;
                        inQuotes = !inQuotes;
                    }
                }
                slashes /= 2;
            }
            arg.append(slashes, '\\');
            // Tested after the backslashes are added, so those at the end of an argument are kept.
            // A blank inside quotes does not end it.
            if (p >= n || (!inQuotes && IsBlank(line[p])))
                break;
            if (copy)
                arg += line[p];
            ++p;
        }
        out.push_back(arg);
    }
    return out;
}

std::vector<std::string> SplitProgramLine(std::string_view line) {
    std::vector<std::string> parts = SplitCommandLine(line);
    // An empty result means an empty line, so front() is reached only when there is a character. A
    // quoted name is taken at its word, without a look at the disk.
    if (parts.empty() || line.front() == '"' || IsRegularFile(HostPath(parts[0])))
        return parts;
    // An unquoted program name with blanks ("C:\Program Files\V\korun.exe /MISSION
    // x"): each blank in turn ends the name, shortest first, until a file exists.
    for (std::size_t at = line.find_first_of(" \t"); at != std::string_view::npos;
         at = line.find_first_of(" \t", at + 1)) {
        // Up to a blank, the name in quotes-dropped form (no blank ends it here).
        std::string program;
        for (char c : line.substr(0, at))
            if (c != '"')
                program += c;
        std::size_t next = line.find_first_not_of(" \t", at);
        // For the line above, "C:\Program" is tried first, then "C:\Program Files\V\korun.exe",
        // and the rest becomes the arguments /MISSION and x.
        if (program.empty() || !IsRegularFile(HostPath(program)))
            continue;
        std::vector<std::string> split{program};
        if (next != std::string_view::npos) {
            // The "p" stands in as a program name so that the rest is read by the argument rules;
            // it is skipped when the parts are joined.
            auto rest = SplitCommandLine("p " + std::string(line.substr(next)));
            split.insert(split.end(), rest.begin() + 1, rest.end());
        }
        return split;
    }
    // The loop tests only names that end before a blank; this covers a name with blanks that runs
    // to the end of the line.
    std::string whole;
    for (char c : line)
        if (c != '"')
            whole += c;
    if (IsRegularFile(HostPath(whole)))
        return {whole};
    // No reading names a file, so the plain split is returned and StartDetached reports its first
    // word as not found.
    return parts;
}

bool IsWindowsExecutable(const fs::path& hostFile) {
    std::ifstream in(hostFile, std::ios::binary);
    char magic[2] = {};
    // A file that is missing or shorter than two bytes fails the read and counts as not a Windows
    // program.
    return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

std::optional<fs::path> FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    return FindOnPath(name, path);
}

std::optional<fs::path> FindOnPath(std::string_view name, std::string_view folders) {
    if (name.empty() || name.find('/') != std::string_view::npos)
        return std::nullopt;
    while (true) {
        std::size_t colon = folders.find(':');
        // At the last folder colon is npos, and substr then takes all that is left.
        std::string_view folder = folders.substr(0, colon);
        // An empty entry means the current directory; a program found there is
        // not taken (it could be anything the game directory holds).
        if (!folder.empty()) {
            fs::path candidate = fs::path(folder) / name;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        folders.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

void SetWineSearchPath(std::optional<std::string> folders) {
    const std::lock_guard lock(wineSearchPathMutex);
    wineSearchPath = std::move(folders);
}

std::optional<fs::path> FindWineProgram(std::string_view name) {
    std::optional<std::string> folders;
    {
        // The setting is copied so that the lock is not held during the file checks of the search.
        const std::lock_guard lock(wineSearchPathMutex);
        folders = wineSearchPath;
    }
    return folders ? FindOnPath(name, *folders) : FindOnPath(name);
}

bool StartsThroughWine(const fs::path& hostProgram) {
    return IsWindowsExecutable(hostProgram) && FindWineProgram("wine").has_value();
}

StartResult StartDetached(std::string_view commandLine) {
    StartResult result;
    std::vector<std::string> parts = SplitProgramLine(commandLine);
    if (parts.empty() || parts[0].empty()) {
        result.error = "the command line names no program";
        return result;
    }
    const fs::path program = HostPath(parts[0]);
    if (!IsRegularFile(program)) {
        result.error = "program not found: " + program.string();
        return result;
    }

    std::vector<std::string> argv;
    std::string executable = program.string();
    const bool windowsProgram = IsWindowsExecutable(program);
    if (windowsProgram) {
        // Without wine the file is handed to execve as it is: the system may have its own handler
        // for it, and if not, ENOEXEC leads to the message about wine below.
        if (auto wine = FindWineProgram("wine")) {
            executable = wine->string();
            argv.push_back(executable);
        }
    }
    argv.push_back(program.string());
    for (std::size_t i = 1; i < parts.size(); ++i)
        argv.push_back(Cp1251ToUtf8(parts[i]));

    std::vector<std::string> env;
    const std::string prefix = std::string(kCommandLineVariable) + "=";
    // A value inherited from our own starter is left out, so the program sees only its own command
    // line. The "=" in the prefix spares variables whose names merely begin the same.
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0)
            env.emplace_back(*e);
    env.push_back(prefix + Cp1251ToUtf8(commandLine));

    // Everything the children use is made before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(env);
    const char* file = executable.c_str();

    int pipeFds[2];
    // Close-on-exec makes success visible: a successful execve closes the program's write end
    // without a word, while a failed one leaves it open for the 'e' report.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return result;
    }
    pid_t helper = ::fork();
    if (helper < 0) {
        result.error = std::string("cannot fork: ") + std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return result;
    }
    if (helper == 0) {
        // The helper starts a new session and leaves; the program it forks is
        // then nobody's child to wait for and gets no signal from our terminal.
        ::close(pipeFds[0]);
        ::setsid();
        pid_t child = ::fork();
        if (child < 0) {
            Report(pipeFds[1], 'e', errno);
            ::_exit(1);
        }
        if (child == 0) {
            // Ignored signals and the signal mask survive exec, so both are reset. The calls fail
            // for SIGKILL and SIGSTOP, which cannot be changed, and that is of no concern.
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            for (int sig = 1; sig < NSIG; ++sig)
                ::sigaction(sig, &dfl, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            CloseOnExecAbove2();
            ::execve(file, argvPointers.data(), envPointers.data());
            Report(pipeFds[1], 'e', errno);
            ::_exit(127);
        }
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be written twice.
        Report(pipeFds[1], 'p', child);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    // Reaps the helper, so no zombie stays. It leaves right after its fork, so this does not wait
    // for the started program.
    while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
    }

    int pid = -1, error = 0;
    StartReport report{};
    // Helper and program run side by side, so 'p' and 'e' may arrive in either order. Reading goes
    // on to the end of the pipe, which comes once all write ends are closed, ours included.
    for (;;) {
        ssize_t got = ::read(pipeFds[0], &report, sizeof(report));
        if (got < 0 && errno == EINTR)
            continue;
        if (got != static_cast<ssize_t>(sizeof(report)))
            break;
        if (report.kind == 'p')
            pid = report.value;
        else
            error = report.value;
    }
    ::close(pipeFds[0]);

    // A failed exec usually delivers a pid as well, so the error decides. With neither report,
    // ECHILD supplies the message.
    if (error != 0 || pid <= 0) {
        if (error == ENOEXEC && windowsProgram)
            result.error = "cannot start " + program.string() +
                           ": a Windows program, and wine is not on the path";
        else
            result.error = "cannot start " + program.string() + ": " +
                           std::strerror(error != 0 ? error : ECHILD);
        return result;
    }
    result.pid = pid;
    return result;
}

std::optional<std::string> WinePathToWindows(const fs::path& hostPath) {
    auto winepath = FindWineProgram("winepath");
    if (!winepath)
        return std::nullopt;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 lacks close-on-exec, so winepath keeps its standard output while both
    // original pipe ends close in it.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::string program = winepath->string();
    std::string flag = "-w";
    std::string path = hostPath.string();
    char* argv[] = {program.data(), flag.data(), path.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[512];
    // The output is read before waiting: a child blocked on a full pipe would never exit.
    for (;;) {
        ssize_t got = ::read(pipeFds[0], buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output from a run that failed or was killed is not used.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    // One line: the first one, without its line end.
    output = output.substr(0, output.find_first_of("\r\n"));
    if (output.empty())
        return std::nullopt;
    return Utf8ToCp1251(output);
}

std::string GamePathForProgram(const fs::path& hostProgram, std::string_view gamePath) {
    if (!StartsThroughWine(hostProgram))
        return std::string(gamePath);
    // If winepath is missing or fails, the program gets the path as the caller wrote it.
    if (auto windowsPath = WinePathToWindows(HostPath(gamePath)))
        return *windowsPath;
    return std::string(gamePath);
}

} // namespace platform
