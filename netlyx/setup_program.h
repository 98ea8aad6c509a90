#pragma once
// The setup form is a program of its own, netlyx-setup, so that a transfer run
// loads no GUI library: `netlyx /C` becomes that program (same process, same
// arguments).

#include <filesystem>
#include <optional>
#include <vector>

namespace netlyx {

inline constexpr const char* kSetupProgramName = "netlyx-setup";

// Where the setup program is looked for, in order: beside the program, then
// in lib/vantorra of the program's installed place (programFolder/../lib/vantorra).
std::vector<std::filesystem::path>
SetupProgramCandidates(const std::filesystem::path& programFolder);

// The first candidate that is an executable file, or nothing.
std::optional<std::filesystem::path> FindSetupProgram(const std::filesystem::path& programFolder);

// Replaces the process by the setup program with the same arguments. Returns
// only when it cannot: the reason is printed on standard error.
void BecomeSetupProgram(const std::filesystem::path& programFolder, char** argv);

} // namespace netlyx
