// korun-sim module ...: the module subcommand (module_run.h) of the Linux host.
#include "gamehost/sim/module_run.h"
#include "gamehost/sim/subcommands.h"

namespace korunsim {
namespace {

int Module(int argc, char** argv) {
    return ModuleCommand("korun-sim", argc, argv);
}

const SubcommandRegistrar reg("module",
                              "PATH WORLD [--passes N] [--thread-passes M] [--log FILE] "
                              "[--state FILE]  run a mission module over a small world",
                              Module);

} // namespace
} // namespace korunsim
