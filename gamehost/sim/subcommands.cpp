/*
 * Keeps one table of subcommands, filled by registrars during static initialisation and read by
 * the lookup and the help text.
 */
#include "gamehost/sim/subcommands.h"

#include <map>

namespace korunsim {
namespace {

struct Entry {
    std::string summary;
    SubcommandFn fn;
};

// Function-local so that registrars in other files may run first.
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> registry;
    return registry;
}

} // namespace

SubcommandRegistrar::SubcommandRegistrar(const char* name, const char* summary, SubcommandFn fn) {
    // A later registration under the same name replaces the earlier one.
    Registry()[name] = Entry{summary, fn};
}

SubcommandFn FindSubcommand(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second.fn;
}

std::string SubcommandSummaries() {
    std::string text;
    // The map yields names in sorted order, whatever order the registrars ran in.
    for (const auto& [name, entry] : Registry())
        text += "  " + name + "  " + entry.summary + "\n";
    return text;
}

} // namespace korunsim
