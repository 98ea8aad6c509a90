#pragma once
// The module subcommand, the same in korun-sim and in the Windows korun.exe:
//
//   PROGRAM module PATH WORLD [--passes N] [--thread-passes M] [--log FILE] [--state FILE]
//
// Loads the mission module PATH (ModuleLibrary) over the world read from WORLD,
// calls its ProcessScenary N times (1 when not given) on the thread that
// loaded it, then M times (0 when not given) on a new thread of its own, and
// logs every call the module makes to the game's exports (module_host.h), to
// FILE or standard output. With --state, the world and the module's
// registered memory after the last pass are written to FILE:
//   resource NATION RESOURCE AMOUNT
//   unit INDEX NATION TYPE ZONE GROUP selected|-
//   var N SIZE HEX

namespace korunsim {

// ARGV[0] is "module"; PROGRAM names the program in messages. Returns the exit
// code: 0 done, 1 the run failed, 2 a bad command line.
int ModuleCommand(const char* program, int argc, char** argv);

} // namespace korunsim
