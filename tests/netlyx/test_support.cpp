/*
 * Gives tests throwaway folders, whole-file access and child processes with a chosen environment.
 * RunProgram and StartProgram both go through Spawn, which prepares the argument and environment
 * strings, forks and executes. RunProgram then waits and reads the output back from a temporary
 * file; after StartProgram the caller has to pass the pid to WaitProgram once, or the ended child
 * stays a zombie.
 */
#include "tests/netlyx/test_support.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace netlyx_test {
namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X characters in place, so
    // `pattern` holds the real folder name afterwards.
    std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const fs::path& path) {
    // symlink_status does not follow links, so a dangling link exists here.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

namespace {

std::vector<std::string> Environment(const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos)
            merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Merging through a map makes an override replace the inherited entry instead of standing
    // beside it.
    for (const auto& [name, value] : env) {
        if (value.empty())
            merged.erase(name);
        else
            merged[name] = value;
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : merged)
        out.push_back(name + "=" + value);
    return out;
}

int Spawn(const fs::path& program, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& env, const fs::path& workingDir, int outputFd) {
    // The pointer arrays point into these strings, so both string vectors must be complete before
    // a pointer is taken and must live until execve.
    std::vector<std::string> envStrings = Environment(env);
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // _exit leaves the stream buffers and exit handlers copied from the parent alone. Code 126
        // means the folder change failed, 127 that execve did.
        if (chdir(workingDir.c_str()) != 0)
            _exit(126);
        // dup2 copies lack the close-on-exec flag, so they survive execve even if outputFd has it.
        dup2(outputFd, 1);
        dup2(outputFd, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

} // namespace

int WaitProgram(int pid) {
    int status = 0;
    // A wait interrupted by a signal is repeated.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int StartProgram(const fs::path& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, const fs::path& workingDir,
                 const fs::path& outputFile) {
    const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + outputFile.string());
    const int pid = Spawn(program, args, env, workingDir, fd);
    close(fd);
    return pid;
}

ProgramResult RunProgram(const fs::path& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env,
                         const fs::path& workingDir) {
    char pattern[] = "/tmp/netlyx-output-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("cannot create an output file");
    ProgramResult result;
    // Output goes to a file, so waiting before reading cannot stall on a full pipe.
    result.exitCode = WaitProgram(Spawn(program, args, env, workingDir, fd));
    close(fd);
    result.output = ReadFile(pattern);
    unlink(pattern);
    return result;
}

} // namespace netlyx_test
