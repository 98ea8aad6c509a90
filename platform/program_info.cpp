/*
 * Sorts one argument into help, version, refusal or no option; the printing functions return an
 * exit code and leave exiting to the caller.
 */
#include "platform/program_info.h"

#include <cstdio>

#ifndef VANTORRA_VERSION
#error "VANTORRA_VERSION is set by the build (the project's version)"
#endif

namespace platform {

const char* KitVersion() {
    return VANTORRA_VERSION;
}

bool IsLongOption(std::string_view argument) {
    return argument.size() > 2 && argument.substr(0, 2) == "--";
}

int PrintHelp(const ProgramUsage& usage) {
    std::fputs(usage.text.c_str(), stdout);
    return 0;
}

int PrintVersion(const ProgramUsage& usage) {
    std::printf("%s %s\n", usage.name.c_str(), KitVersion());
    return 0;
}

int RefuseOption(const ProgramUsage& usage, std::string_view option) {
    // The temporary string lives until RefuseArguments returns, so the view of it stays valid.
    return RefuseArguments(usage, "unknown option " + std::string(option));
}

int RefuseArguments(const ProgramUsage& usage, std::string_view problem) {
    // A string_view need not end in a null, so the precision bounds the read.
    std::fprintf(stderr, "%s: %.*s\n", usage.name.c_str(), static_cast<int>(problem.size()),
                 problem.data());
    std::fputs(usage.text.c_str(), stderr);
    return 2;
}

std::optional<int> AnswerOption(const ProgramUsage& usage, std::string_view argument) {
    if (argument == "--help")
        return PrintHelp(usage);
    if (argument == "--version")
        return PrintVersion(usage);
    // Must follow the exact matches, which it would also catch; "--help=x" equals neither and is
    // refused with 2.
    if (IsLongOption(argument))
        return RefuseOption(usage, argument);
    return std::nullopt;
}

} // namespace platform
