// korun-sim module PATH WORLD [--passes N] [--log FILE] [--state FILE]
//
// Loads the mission module PATH with dlopen over the world read from WORLD,
// calls its ProcessScenary N times (1 when not given) and logs every call the
// module makes to the game's exports, to FILE or standard output. With
// --state, the world and the module's registered memory after the last pass
// are written to FILE:
//   resource NATION RESOURCE AMOUNT
//   unit INDEX NATION TYPE ZONE GROUP selected|-
//   var N SIZE HEX
#include "gamehost/sim/module_host.h"
#include "gamehost/sim/module_world.h"
#include "gamehost/sim/subcommands.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <stdexcept>
#include <string>

namespace korunsim {
namespace {

constexpr const char* kUsage =
    "usage: korun-sim module PATH WORLD [--passes N] [--log FILE] [--state FILE]\n";
constexpr long kMaxPasses = 100000000;

struct Options {
    std::string module;
    std::string world;
    long passes = 1;
    std::string log;
    std::string state;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--passes" && hasValue) {
            const std::string value = argv[++i];
            auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), options.passes);
            if (ec != std::errc() || end != value.data() + value.size() || options.passes < 0 ||
                options.passes > kMaxPasses) {
                std::fprintf(stderr,
                             "korun-sim module: --passes needs a number 0-%ld, not \"%s\"\n",
                             kMaxPasses, value.c_str());
                return false;
            }
        } else if (arg == "--log" && hasValue) {
            options.log = argv[++i];
        } else if (arg == "--state" && hasValue) {
            options.state = argv[++i];
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "korun-sim module: unknown or incomplete option \"%s\"\n",
                         arg.c_str());
            return false;
        } else if (positional == 0) {
            options.module = arg;
            ++positional;
        } else if (positional == 1) {
            options.world = arg;
            ++positional;
        } else {
            std::fprintf(stderr, "korun-sim module: unexpected argument \"%s\"\n", arg.c_str());
            return false;
        }
    }
    return positional == 2;
}

// dlopen searches the library path for a bare file name; the module named on
// the command line is the file of that name here.
std::string ModuleFilePath(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

int RunModule(const Options& options) {
    World world = World::Load(options.world);

    std::FILE* log = stdout;
    if (!options.log.empty()) {
        log = std::fopen(options.log.c_str(), "w");
        if (!log) {
            std::fprintf(stderr, "korun-sim module: cannot write the log %s: %s\n",
                         options.log.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // Line buffering keeps the log complete up to a module that crashes.
    std::setvbuf(log, nullptr, _IOLBF, 0);

    int result = 0;
    {
        ModuleHost host(world, log);
        host.Log("# load");
        void* module = dlopen(ModuleFilePath(options.module).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "korun-sim module: cannot load %s: %s\n", options.module.c_str(),
                         dlerror());
            result = 1;
        } else {
            using Entry = void (*)();
            auto onInit = reinterpret_cast<Entry>(dlsym(module, "OnInit"));
            auto processScenary = reinterpret_cast<Entry>(dlsym(module, "ProcessScenary"));
            if (!onInit || !processScenary) {
                std::fprintf(stderr, "korun-sim module: %s does not export %s\n",
                             options.module.c_str(), !onInit ? "OnInit" : "ProcessScenary");
                result = 1;
            } else {
                for (long pass = 1; pass <= options.passes; ++pass) {
                    host.Log("# pass " + std::to_string(pass));
                    processScenary();
                }
                if (!options.state.empty()) {
                    // Written before the module is unloaded: its memory is read.
                    std::ofstream state(options.state, std::ios::binary);
                    world.WriteState(state);
                    host.WriteMemory(state);
                    if (!state.flush()) {
                        std::fprintf(stderr, "korun-sim module: cannot write the state %s\n",
                                     options.state.c_str());
                        result = 1;
                    }
                }
            }
            dlclose(module);
        }
    }
    bool logWritten = std::fflush(log) == 0;
    if (log != stdout)
        logWritten = std::fclose(log) == 0 && logWritten;
    if (!logWritten) {
        std::fprintf(stderr, "korun-sim module: cannot write the log %s\n",
                     options.log.empty() ? "(standard output)" : options.log.c_str());
        result = 1;
    }
    return result;
}

int ModuleCommand(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return RunModule(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korun-sim module: %s\n", error.what());
        return 1;
    }
}

const SubcommandRegistrar reg("module",
                              "PATH WORLD [--passes N] [--log FILE] [--state FILE]  "
                              "run a mission module over a small world",
                              ModuleCommand);

} // namespace
} // namespace korunsim
