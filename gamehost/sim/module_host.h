#pragma once
// The game's side of a mission module in korun-sim. While a ModuleHost exists,
// the game exports (gamehost/game_exports.h) that korun-sim defines act on its
// world and write every call to its log, one line a call:
//
//   NAME ARG ARG ... [= RESULT]
//
// Integers are decimal, texts quoted (with \" \\ and \xHH escapes). A handle
// is shown as what it names: "zone:NAME", "group:NAME", "dyn:N" (the N-th
// dynamic group), "type:NAME"; "?" when it names nothing, "null" for a null
// pointer. A registration is logged after it has filled its handle, and
// RegisterVar shows the memory as "var:N" (the N-th registration) and its size.
// Lines beginning with "#" mark what the host itself does ("# load", "# pass 1",
// "# new thread" before the passes that run on a thread of their own).

#include "gamehost/game_exports.h"
#include "gamehost/sim/module_world.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace korunsim {

class ModuleHost {
public:
    // LOG stays owned by the caller and must outlive the host.
    ModuleHost(World& world, std::FILE* log);
    ~ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // The host the exports act on, or nullptr when none exists.
    static ModuleHost* Current();

    World& world() { return world_; }

    // Writes one log line (a newline is added).
    void Log(const std::string& line);

    // Handles as the game fills and recognises them.
    enum class HandleKind : unsigned char { Zone = 'Z', Group = 'G', UnitType = 'T' };
    static void FillHandle(GameHandle* handle, HandleKind kind, int index);
    // The index the handle names if it is of KIND and valid, else -1.
    int Resolve(const GameHandle* handle, HandleKind kind) const;
    // How a handle is shown in the log.
    std::string Describe(const GameHandle* handle) const;

    int RegisterUnitType(const std::string& name);
    const std::string& UnitTypeName(int index) const { return unitTypes_[index]; }

    // Memory a module registered; the number it is shown under in the log.
    int RegisterMemory(const void* address, int size);
    // One line per registered block: "var N SIZE HEX" with its current bytes.
    void WriteMemory(std::ostream& out) const;

private:
    struct Memory {
        const unsigned char* address;
        int size;
    };
    World& world_;
    std::FILE* log_;
    std::vector<std::string> unitTypes_;
    std::vector<Memory> memory_;
};

// Quotes TEXT for the log.
std::string QuoteForLog(const char* text);

} // namespace korunsim
