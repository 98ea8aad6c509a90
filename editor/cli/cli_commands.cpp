/*
 * Keeps the commands in one map by name, which static registrars fill before main looks a command
 * up or lists the usages.
 */
#include "editor/cli/cli_commands.h"

#include <map>

namespace plotwright::cli {

namespace {

struct Entry {
    std::string usage;
    CliCommandFn fn;
};

std::map<std::string, Entry>& Commands() {
    // Being local to the function, the map is built on first use, so registrars in other source
    // files can run in whatever order static initialization takes.
    static std::map<std::string, Entry> commands;
    return commands;
}

} // namespace

CliCommandRegistrar::CliCommandRegistrar(const char* name, const char* usage, CliCommandFn fn) {
    Commands()[name] = Entry{usage, fn};
}

CliCommandFn FindCliCommand(const std::string& name) {
    const auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : it->second.fn;
}

std::string CliCommandUsages() {
    std::string text;
    for (const auto& [name, entry] : Commands())
        text += "  " + entry.usage + "\n";
    return text;
}

} // namespace plotwright::cli
