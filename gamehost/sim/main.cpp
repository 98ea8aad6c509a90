// korun-sim: a stand-in for the game executable, for tests and demos.
//   korun-sim SUBCOMMAND ARGS...   runs a registered subcommand
//   korun-sim [game switches]      anything else runs as the game itself
// --help and --version are answered first; another "--" option than the
// game's --log is refused with exit code 2.
#include "gamehost/sim/subcommands.h"
#include "platform/program_info.h"

#include <cstdio>
#include <optional>
#include <string_view>

namespace {

platform::ProgramUsage Usage() {
    return {"korun-sim",
            "usage: korun-sim [--log FILE] [/MISSION MAP | /MAPEDITOR [MAP]]\n"
            "       korun-sim SUBCOMMAND ...\n"
            "A stand-in for the game korun.exe, for tests and demos. Without a subcommand\n"
            "it is the game: it opens the game window, answers the editor's message 43981\n"
            "by reading UserMissions\\start.dat of the current directory, and logs what it\n"
            "would open.\n"
            "\n"
            "subcommands:\n" +
                korunsim::SubcommandSummaries() +
                "\n"
                "  --log FILE  the game's log (else $KORUN_SIM_LOG, else standard error)\n"
                "  --help      show this help and exit\n"
                "  --version   show the version and exit\n"};
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        if (auto fn = korunsim::FindSubcommand(argv[1]))
            return fn(argc - 1, argv + 1);
        const std::string_view first = argv[1];
        if (first != "--log")
            if (const std::optional<int> answered = platform::AnswerOption(Usage(), first))
                return *answered;
    }
    if (auto game = korunsim::FindSubcommand("game"))
        return game(argc, argv);
    std::fputs(Usage().text.c_str(), stderr);
    return 2;
}
