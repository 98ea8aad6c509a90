// plotwright-cli [--game-dir DIR] COMMAND ...
// Exit code 0 on success, 1 with the error text on standard error; --help and
// --version answer with 0, an unknown option (of the program or of its
// command) is refused with 2.

#include "editor/cli/cli_commands.h"
#include "editor/cli/command_options.h"
#include "editor/model/check.h"
#include "platform/cp1251.h"
#include "platform/huge_heap.h"
#include "platform/program_info.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::cli;

namespace {

// Built anew on each call, so the command list holds what the registrars have entered by then.
platform::ProgramUsage Usage() {
    return {"plotwright-cli",
            "usage: plotwright-cli [--game-dir DIR] COMMAND ...\n"
            "The scenario editor of Vantorra without a window, for scripts, checks and\n"
            "diffs. MAP is the map of a mission: a file, or a game path relative to the\n"
            "game directory (Maps\\Bay.m3d).\n"
            "\n"
            "commands:\n" +
                CliCommandUsages() +
                "\n"
                "  --game-dir DIR  the game directory (else the current directory)\n"
                "  --help          show this help and exit\n"
                "  --version       show the version and exit\n"};
}

// What a mission of some thousand triggers takes, read and exported.
constexpr std::size_t kHeapReserve = std::size_t{128} << 20;

// For a missing or unknown command. It returns 1, unlike the 2 of a refused option.
int UsageError() {
    std::cerr << Usage().text;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    platform::UseHugeHeapPages(kHeapReserve);
    std::vector<std::string> args(argv + 1, argv + argc);
    CliContext context;
    context.out = &std::cout;
    size_t i = 0;
    // Reads only the options before the command's name. The first argument without a leading "--"
    // ends the loop, and whatever follows it is left for the command to parse.
    while (i < args.size() && args[i].rfind("--", 0) == 0) {
        if (args[i] == "--game-dir") {
            if (i + 1 >= args.size())
                return platform::RefuseArguments(Usage(), "--game-dir needs the game directory");
            context.gameDirectory = args[i + 1];
            i += 2;
        } else if (args[i].rfind("--game-dir=", 0) == 0) {
            // 11 is the length of "--game-dir=". With nothing after it the directory stays empty,
            // which the commands take as the current directory.
            context.gameDirectory = args[i].substr(11);
            ++i;
        } else if (const std::optional<int> answered = platform::AnswerOption(Usage(), args[i])) {
            // An option that AnswerOption deals with ends the program with the code it returns;
            // one it does not is refused below.
            return *answered;
        } else {
            return platform::RefuseOption(Usage(), args[i]);
        }
    }
    if (i >= args.size())
        return UsageError();
    const CliCommandFn command = FindCliCommand(args[i]);
    if (!command) {
        std::cerr << "plotwright-cli: unknown command " << args[i] << "\n";
        return UsageError();
    }
    // Skips the command's name, so a command finds its first own argument at index 0.
    context.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i + 1), args.end());
    try {
        // The command's result becomes the exit code, which is how check reports 1 without an
        // exception.
        return command(context);
    } catch (const RefusedOption& error) {
        // RefusedOption derives from EditorError, so this handler must stand first; after the
        // general one it would not be reached and the exit code would be 1.
        std::cerr << platform::Cp1251ToUtf8(error.what()) << "\n";
        return 2;
    } catch (const EditorError& error) {
        // Prints the text converted from Windows-1251 and falls through to the return of 1 below,
        // as the next handler does.
        std::cerr << platform::Cp1251ToUtf8(error.what()) << "\n";
    } catch (const std::exception& error) {
        // Other exceptions do not follow the 1251 rule of EditorError, so their text is printed
        // unconverted, with the program's name in front.
        std::cerr << "plotwright-cli: " << error.what() << "\n";
    }
    return 1;
}
