#pragma once
// Helpers shared by the netlyx tests: temporary folders, whole-file reads and
// writes, and running a program with its own environment.

#include "netlyx/inet_socket.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace netlyx_test {

// The socket limits made small for tests: a reply must bring 1 KiB a second,
// measured over 3 s; a connection attempt gives up after 5 s, a stall after 20 s.
inline netlyx::SocketLimits SmallLimits() {
    using namespace std::chrono_literals;
    netlyx::SocketLimits limits;
    limits.connectTimeout = 5s;
    limits.idleTimeout = 20s;
    limits.lowSpeedBytes = 1024;
    limits.lowSpeedTime = 3s;
    return limits;
}

// A fresh folder below $TMPDIR (or /tmp), removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "netlyx-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path); // empty when missing
bool Exists(const std::filesystem::path& path);

struct ProgramResult {
    int exitCode = -1;  // -1 when killed by a signal
    std::string output; // stdout and stderr together
};

// Runs `program` with `args` in `workingDir`; `env` entries are added to (or, with
// an empty value, removed from) the current environment.
ProgramResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env,
                         const std::filesystem::path& workingDir);

// Starts `program` without waiting; returns its pid. Output goes to `outputFile`.
int StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env,
                 const std::filesystem::path& workingDir, const std::filesystem::path& outputFile);

// Waits for a program started with StartProgram; its exit code, -1 when killed.
int WaitProgram(int pid);

} // namespace netlyx_test
