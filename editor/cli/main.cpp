// plotwright-cli [--game-dir DIR] COMMAND ...
// Exit code 0 on success, 1 with the error text on standard error.

#include "editor/cli/cli_commands.h"
#include "editor/model/check.h"
#include "platform/cp1251.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::cli;

namespace {

int Usage() {
    std::cerr << "usage: plotwright-cli [--game-dir DIR] COMMAND ...\ncommands:\n"
              << plotwright::cli::CliCommandUsages();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    plotwright::cli::CliContext context;
    context.out = &std::cout;
    size_t i = 0;
    while (i < args.size() && args[i].rfind("--", 0) == 0) {
        if (args[i] == "--game-dir" && i + 1 < args.size()) {
            context.gameDirectory = args[i + 1];
            i += 2;
        } else if (args[i].rfind("--game-dir=", 0) == 0) {
            context.gameDirectory = args[i].substr(11);
            ++i;
        } else {
            std::cerr << "plotwright-cli: unknown option " << args[i] << "\n";
            return Usage();
        }
    }
    if (i >= args.size())
        return Usage();
    const plotwright::cli::CliCommandFn command = plotwright::cli::FindCliCommand(args[i]);
    if (!command) {
        std::cerr << "plotwright-cli: unknown command " << args[i] << "\n";
        return Usage();
    }
    context.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i + 1), args.end());
    try {
        return command(context);
    } catch (const EditorError& error) {
        std::cerr << platform::Cp1251ToUtf8(error.what()) << "\n";
    } catch (const std::exception& error) {
        std::cerr << "plotwright-cli: " << error.what() << "\n";
    }
    return 1;
}
