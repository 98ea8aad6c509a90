// korun.exe for Windows: the module host of korun-sim as a 32-bit Windows
// console program, so that the Windows build of a mission module runs in a
// Windows loader. It defines and exports the game's functions by name
// (missionmodule/korun.def), and the module's imports from korun.exe bind to
// them.
//   korun.exe module PATH WORLD [--passes N] [--thread-passes M] [--log FILE] [--state FILE]
//   korun.exe --help
#include "gamehost/sim/module_run.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace {

constexpr const char* kUsage =
    "usage: korun.exe module PATH WORLD [--passes N] [--thread-passes M] [--log FILE] "
    "[--state FILE]\n"
    "  loads the mission module PATH over a small world and logs every call it makes\n";

} // namespace

int main(int argc, char** argv) {
    // The log goes out byte for byte as on Linux: LF line ends, no CR added.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc >= 2 && std::strcmp(argv[1], "module") == 0)
        return korunsim::ModuleCommand("korun.exe", argc - 1, argv + 1);
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
