/*
 * Finds the setup form program beside this one or in the library folder and replaces the current
 * process with it. The caller's arguments are handed over with only the first one changed, to the
 * path found.
 */
#include "netlyx/setup_program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace netlyx {

namespace fs = std::filesystem;

// For /opt/v/bin the second path becomes /opt/v/lib/vantorra/netlyx-setup. The message in
// BecomeSetupProgram takes index 1, so the order counts.
std::vector<fs::path> SetupProgramCandidates(const fs::path& programFolder) {
    return {programFolder / kSetupProgramName,
            (programFolder / ".." / "lib" / "vantorra" / kSetupProgramName).lexically_normal()};
}

std::optional<fs::path> FindSetupProgram(const fs::path& programFolder) {
    for (const fs::path& candidate : SetupProgramCandidates(programFolder)) {
        // With an error_code a missing file is a plain false instead of an exception.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

void BecomeSetupProgram(const fs::path& programFolder, char** argv) {
    const std::optional<fs::path> program = FindSetupProgram(programFolder);
    if (!program) {
        std::fprintf(
            stderr, "netlyx: the setup form program %s is neither beside netlyx nor in %s\n",
            kSetupProgramName, SetupProgramCandidates(programFolder)[1].parent_path().c_str());
        return;
    }
    std::string name = program->string();
    argv[0] = name.data();
    ::execv(name.c_str(), argv);
    std::fprintf(stderr, "netlyx: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
}

} // namespace netlyx
