/*
 * Turns the command line into one complete run of a mission module: options are parsed, the world
 * file is read, the log is opened, and the module is then loaded and its passes are made. The
 * order matters. The world and the log must exist before the host, and the host before the module,
 * because loading can already run module code that calls the game's exports. Teardown goes the
 * other way: module, host, log. Problems come back as exit codes, and exceptions from below are
 * turned into one in the outermost function.
 */
#include "gamehost/sim/module_run.h"

#include "gamehost/sim/module_host.h"
#include "gamehost/sim/module_library.h"
#include "gamehost/sim/module_thread.h"
#include "gamehost/sim/module_world.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace korunsim {
namespace {

// With both pass options at this limit, first + count in RunPasses reaches 200000001, which still
// fits a 32-bit long.
constexpr long kMaxPasses = 100000000;

struct Options {
    std::string module;
    std::string world;
    long passes = 1;
    // At 0 no second thread is started at all.
    long threadPasses = 0;
    // Empty means the log goes to standard output.
    std::string log;
    // Empty means no state is written.
    std::string state;
};

// Reports the command's own errors as "PROGRAM module: TEXT".
class Messages {
public:
    explicit Messages(const char* program) : prefix_(std::string(program) + " module: ") {}
    void Error(const std::string& text) const {
        std::fprintf(stderr, "%s%s\n", prefix_.c_str(), text.c_str());
    }

private:
    std::string prefix_;
};

// On failure passes may already hold the rejected number, so the caller must drop the options, as
// ParseOptions does by returning false.
bool ParsePasses(const std::string& option, const std::string& value, long& passes,
                 const Messages& messages) {
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), passes);
    // The whole text has to be consumed: "12x" parses as 12 but stops at the x and is refused.
    if (ec == std::errc() && end == value.data() + value.size() && passes >= 0 &&
        passes <= kMaxPasses)
        return true;
    messages.Error(option + " needs a number 0-" + std::to_string(kMaxPasses) + ", not \"" + value +
                   "\"");
    return false;
}

bool ParseOptions(int argc, char** argv, Options& options, const Messages& messages) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if ((arg == "--passes" || arg == "--thread-passes") && hasValue) {
            long& passes = arg == "--passes" ? options.passes : options.threadPasses;
            // Stepping i here consumes the value, so the loop does not take it for a positional
            // argument.
            if (!ParsePasses(arg, argv[++i], passes, messages))
                return false;
        } else if (arg == "--log" && hasValue) {
            options.log = argv[++i];
        } else if (arg == "--state" && hasValue) {
            options.state = argv[++i];
        } else if (arg.starts_with("--")) {
            // A known option standing last also lands here, because without a value the branches
            // above do not match it.
            messages.Error("unknown or incomplete option \"" + arg + "\"");
            return false;
        } else if (positional == 0) {
            options.module = arg;
            ++positional;
        } else if (positional == 1) {
            options.world = arg;
            ++positional;
        } else {
            messages.Error("unexpected argument \"" + arg + "\"");
            return false;
        }
    }
    // A missing PATH or WORLD gets no message of its own, just the usage text from ModuleCommand.
    return positional == 2;
}

// The passes of one run, numbered on from FIRST.
void RunPasses(ModuleHost& host, ModuleLibrary::Entry processScenary, long first, long count) {
    for (long pass = first; pass < first + count; ++pass) {
        host.Log("# pass " + std::to_string(pass));
        processScenary();
    }
}

// Loads the module under HOST and runs its passes; 0 or 1.
int RunLoadedModule(const Options& options, World& world, ModuleHost& host,
                    const Messages& messages) {
    host.Log("# load");
    std::string error;
    // This local owner unloads the module on every return below, while the caller's host still
    // exists, so exports called during unloading still find it.
    std::unique_ptr<ModuleLibrary> module = ModuleLibrary::Load(options.module, error);
    if (!module) {
        messages.Error("cannot load " + options.module + ": " + error);
        return 1;
    }
    const ModuleLibrary::Entry onInit = module->Find("OnInit");
    const ModuleLibrary::Entry processScenary = module->Find("ProcessScenary");
    // When both are missing, OnInit is the one named.
    if (!onInit || !processScenary) {
        messages.Error(options.module + " does not export " +
                       (!onInit ? "OnInit" : "ProcessScenary"));
        return 1;
    }
    RunPasses(host, processScenary, 1, options.passes);
    if (options.threadPasses > 0) {
        host.Log("# new thread");
        // The call waits for the thread to end, so capturing locals by reference is sound.
        // Numbering runs on: with 3 passes and 2 thread passes, the thread logs passes 4 and 5.
        RunOnNewThread(
            [&] { RunPasses(host, processScenary, options.passes + 1, options.threadPasses); });
    }
    if (!options.state.empty()) {
        // Written before the module is unloaded: its memory is read.
        std::ofstream state(options.state, std::ios::binary);
        world.WriteState(state);
        host.WriteMemory(state);
        // A file that could not be opened leaves the stream failed, so this one check covers
        // opening as well as writing.
        if (!state.flush()) {
            messages.Error("cannot write the state " + options.state);
            return 1;
        }
    }
    return 0;
}

int RunModule(const Options& options, const Messages& messages) {
    // Read before the log is opened, so a bad world file does not truncate an existing log.
    World world = World::Load(options.world);

    // Binary: the log has LF line ends on every host.
    std::FILE* log = stdout;
    if (!options.log.empty()) {
        log = std::fopen(options.log.c_str(), "wb");
        if (!log) {
            messages.Error("cannot write the log " + options.log + ": " + std::strerror(errno));
            return 1;
        }
    }

    int result = 0;
    {
        // The inner block ends the host before the log it writes to is flushed and closed.
        ModuleHost host(world, log);
        result = RunLoadedModule(options, world, host, messages);
    }
    bool logWritten = std::fflush(log) == 0;
    // Standard output is flushed but stays open, since it belongs to the process. For a file,
    // fclose stands first in the condition so that it runs even after a failed flush.
    if (log != stdout)
        logWritten = std::fclose(log) == 0 && logWritten;
    if (!logWritten) {
        messages.Error("cannot write the log " +
                       (options.log.empty() ? "(standard output)" : options.log));
        // An incomplete log fails the run even if the module's passes succeeded.
        result = 1;
    }
    return result;
}

} // namespace

int ModuleCommand(const char* program, int argc, char** argv) {
    const Messages messages(program);
    Options options;
    if (!ParseOptions(argc, argv, options, messages)) {
        std::fprintf(stderr,
                     "usage: %s module PATH WORLD [--passes N] [--thread-passes M] [--log FILE] "
                     "[--state FILE]\n",
                     program);
        return 2;
    }
    try {
        return RunModule(options, messages);
    } catch (const std::exception& error) {
        messages.Error(error.what());
        return 1;
    }
}

} // namespace korunsim
