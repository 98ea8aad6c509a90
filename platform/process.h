#pragma once
// Starting programs from Windows-style command lines.
//
// A command line ("c:\Games\Vantorra\korun.exe /MISSION Maps\Bay.m3d") is split
// into a program and arguments by the Windows rules, the program path is mapped
// with HostPath, and the program is started detached (its own session; nobody
// waits for it). A program whose file is a Windows executable (starts with "MZ")
// is started through `wine` when wine is on the path (SetWineSearchPath).
//
// The started process finds its whole command line, as it was given, in the
// environment variable VANTORRA_COMMAND_LINE, the way a Windows program reads
// its own command line rather than its split arguments.
//
// Text crossing into the host (program path, arguments, that variable, winepath
// output) is UTF-8 there; the functions here take and give Windows-1251.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* kCommandLineVariable = "VANTORRA_COMMAND_LINE";

// Splits a command line by the Windows rules. The first element is the program
// name: up to the first space or tab outside double quotes, quotes removed,
// backslashes taken as they are. The arguments follow the C runtime's rules:
// spaces and tabs separate them outside quotes; 2n backslashes before a quote
// give n backslashes and the quote opens or closes a quoted part; 2n+1
// backslashes before a quote give n backslashes and a literal quote; other
// backslashes are literal; inside a quoted part "" is a literal quote. An empty
// line gives no elements.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The program and arguments as StartDetached takes them: SplitCommandLine,
// except that an unquoted program name that holds blanks is found as Windows
// finds it: the line up to each blank in turn, shortest first, is tried as the
// program (mapped with HostPath) until an existing file is named, and the rest
// of the line gives the arguments. When none exists, SplitCommandLine's result.
std::vector<std::string> SplitProgramLine(std::string_view commandLine);

// True when the host file starts with the bytes "MZ".
bool IsWindowsExecutable(const std::filesystem::path& hostFile);

// The executable file `name` in the folders of $PATH, or nothing.
std::optional<std::filesystem::path> FindOnPath(std::string_view name);
// The same in FOLDERS, written as $PATH is ("/a:/b").
std::optional<std::filesystem::path> FindOnPath(std::string_view name, std::string_view folders);

// Where wine and winepath are looked for: the folders of $PATH, unless a
// search path (written as $PATH is) is set here; nothing goes back to $PATH.
// Tests set one so that whether the machine has wine installed does not
// change what they see. It applies to every function below.
void SetWineSearchPath(std::optional<std::string> folders);

// wine or winepath (NAME) where the functions here look for them, or nothing.
std::optional<std::filesystem::path> FindWineProgram(std::string_view name);

// True when the host program would be started through wine: a Windows
// executable while wine is on the path.
bool StartsThroughWine(const std::filesystem::path& hostProgram);

// The result of StartDetached.
struct StartResult {
    int pid = -1;      // the started process (it is not our child), -1 on failure
    std::string error; // why it could not be started, empty on success
    explicit operator bool() const { return pid > 0; }
};

// Starts the command line's program (SplitProgramLine) detached, in the current
// directory, with this process's environment plus VANTORRA_COMMAND_LINE.
// Nothing goes through a shell. Fails (with a reason) when the line names no program, the program
// file is missing or cannot be executed.
StartResult StartDetached(std::string_view commandLine);

// The Windows form of a host path as a wine program sees it (`winepath -w`),
// or nothing when winepath is missing or fails.
std::optional<std::string> WinePathToWindows(const std::filesystem::path& hostPath);

// A game path (1251, Windows way) as the program `hostProgram` must receive
// it: converted to wine's Windows form when the program starts through wine,
// unchanged otherwise (also when the conversion fails).
std::string GamePathForProgram(const std::filesystem::path& hostProgram, std::string_view gamePath);

} // namespace platform
