// korun-sim: a stand-in for the game executable, for tests and demos.
//   korun-sim SUBCOMMAND ARGS...   runs a registered subcommand
//   korun-sim [game switches]      anything else runs as the game itself
#include "gamehost/sim/subcommands.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc >= 2) {
        if (auto fn = korunsim::FindSubcommand(argv[1]))
            return fn(argc - 1, argv + 1);
    }
    if (auto game = korunsim::FindSubcommand("game"))
        return game(argc, argv);
    std::fprintf(stderr, "usage: korun-sim SUBCOMMAND ...\n%s",
                 korunsim::SubcommandSummaries().c_str());
    return 2;
}
