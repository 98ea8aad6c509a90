#pragma once
// The commands of plotwright-cli. Each command lives in its own source file and
// registers itself with a static CliCommandRegistrar, so main() needs no list.

#include <ostream>
#include <string>
#include <vector>

namespace plotwright::cli {

struct CliContext {
    std::string gameDirectory;          // host folder; the current directory when empty
    std::vector<std::string> arguments; // after the command's name
    std::ostream* out;
};

// Returns the exit code; errors are thrown as EditorError texts.
using CliCommandFn = int (*)(const CliContext& context);

struct CliCommandRegistrar {
    CliCommandRegistrar(const char* name, const char* usage, CliCommandFn fn);
};

// The registered command NAME, or nullptr.
CliCommandFn FindCliCommand(const std::string& name);

// One line per registered command: "  USAGE".
std::string CliCommandUsages();

} // namespace plotwright::cli
