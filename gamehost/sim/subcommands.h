#pragma once
// korun-sim is one program with subcommands ("korun-sim music ...",
// "korun-sim module ..."). Each subcommand lives in its own source file and
// registers itself with a static SubcommandRegistrar, so main() needs no list.

#include <string>

namespace korunsim {

// argv[0] is the subcommand's name; returns the process exit code.
using SubcommandFn = int (*)(int argc, char** argv);

struct SubcommandRegistrar {
    SubcommandRegistrar(const char* name, const char* summary, SubcommandFn fn);
};

// The registered subcommand NAME, or nullptr.
SubcommandFn FindSubcommand(const std::string& name);

// One line per registered subcommand: "  NAME  SUMMARY".
std::string SubcommandSummaries();

} // namespace korunsim
