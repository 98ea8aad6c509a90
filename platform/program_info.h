#pragma once
// The standard options every program of the kit answers: --help prints the
// program's usage on standard output (exit code 0), --version its name and
// the kit's version (exit code 0), and an option the program does not know is
// refused with the usage on standard error (exit code 2).
//
// An option is an argument that begins with "--". Every other argument keeps
// the meaning its program gives it, so the game's "/MISSION", netlyx's "/C"
// and "-C" and the stand-in game's "-windowed" are untouched.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The kit's version, as the build sets it ("1.1.0").
const char* KitVersion();

struct ProgramUsage {
    std::string name; // the program's file name, "netlyx"
    std::string text; // the whole help text, ending in a newline
};

// True for "--name" and "--name=value"; false for "--" alone.
bool IsLongOption(std::string_view argument);

// Each prints its answer and returns the exit code.
int PrintHelp(const ProgramUsage& usage);
int PrintVersion(const ProgramUsage& usage);
int RefuseOption(const ProgramUsage& usage, std::string_view option);
// "NAME: PROBLEM" and the usage on standard error; exit code 2.
int RefuseArguments(const ProgramUsage& usage, std::string_view problem);

// The answer to a standard option or an unknown one: the exit code once it
// has been printed. None for an argument that is no option.
std::optional<int> AnswerOption(const ProgramUsage& usage, std::string_view argument);

} // namespace platform
