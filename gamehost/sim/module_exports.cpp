// The 18 functions a mission module imports from the game, defined by korun-sim
// over the world of the current ModuleHost. korun-sim exports its symbols, so a
// module loaded with dlopen resolves them here. Without a host every call does
// nothing and answers 0.
#include "gamehost/game_exports.h"
#include "gamehost/sim/module_host.h"

#include <cstring>
#include <sstream>
#include <string>

namespace korunsim {
namespace {

// The exported functions at the end let a mission module register its variables and names, then
// act on a small world and query it. Registration fills the module's eight-byte handles with a
// kind and an index, and later calls turn these back into indexes with Resolve before touching the
// world. The functions are plain C and carry no context, so they find world, unit types and
// registered memory through this one pointer, which the ModuleHost constructor sets and its
// destructor clears. With a host in place, each call ends in one log line, built by Line after the
// work is done.
ModuleHost* current = nullptr;

// A limit for the memory a module registers, so the state dump of a bad size
// stays readable; real records are a few dozen bytes.
constexpr int kMaxRegisteredSize = 65536;

// The first three bytes of each handle filled here. Resolve compares them, so a handle that was
// never registered, such as a zero-filled one, is told apart from a real index.
constexpr unsigned char kHandleMagic[3] = {'K', 'S', 'H'};

// Nations run from 0 to 7; SelChangeNation uses this so that no unit is moved to a nation outside
// that range.
bool IsNation(int nation) {
    return nation >= 0 && nation < 8;
}

// Builds one log line from its parts, separated by blanks.
class Line {
public:
    explicit Line(const char* name) : text_(name) {}
    Line& Int(int value) { return Part(std::to_string(value)); }
    Line& Text(const char* value) { return Part(QuoteForLog(value)); }
    // Describe reads the host's tables, so a Line with handles needs a current host; the exported
    // functions return before building one when there is none. The handle is described as it
    // stands at this moment, which is why registrations fill it first.
    Line& Handle(const GameHandle* handle) { return Part(current->Describe(handle)); }
    Line& Part(const std::string& part) {
        text_ += ' ';
        text_ += part;
        return *this;
    }
    void Write() { current->Log(text_); }
    // Ends the line of a query and passes the answer through, so the logged and the returned value
    // cannot differ: a count of 3 is logged as "= 3" and 3 goes back to the module.
    int Result(int value) {
        Part("=").Int(value);
        Write();
        return value;
    }

private:
    std::string text_;
};

// Fills HANDLE for the map object NAME of kind KIND, adding an empty one (with
// a warning) when the world has none of that name.
void RegisterNamed(GameHandle* handle, const char* name, ModuleHost::HandleKind kind) {
    World& world = current->world();
    // A null name is looked up as the empty one, while the warning below still gets the original
    // pointer and shows null.
    const std::string text = name ? name : "";
    const bool zone = kind == ModuleHost::HandleKind::Zone;
    int index = zone ? world.FindZone(text) : world.FindGroup(text);
    if (index < 0) {
        std::fprintf(stderr, "korun-sim: the world has no %s %s; using an empty one\n",
                     zone ? "zone" : "unit group", QuoteForLog(name).c_str());
        index = zone ? world.AddZone(text) : world.AddGroup(text);
    }
    // A null handle is left alone by FillHandle, but the lookup above, and the adding of a missing
    // object, have happened all the same.
    ModuleHost::FillHandle(handle, kind, index);
}

} // namespace

// The newest host takes over the exported functions. World and log are borrowed: both must outlive
// the host, and the log is not closed here.
ModuleHost::ModuleHost(World& world, std::FILE* log) : world_(world), log_(log) {
    current = this;
}

ModuleHost::~ModuleHost() {
    // A host that a newer one has replaced must not clear the newer one's pointer. The older host
    // is not put back when the newer one goes.
    if (current == this)
        current = nullptr;
}

ModuleHost* ModuleHost::Current() {
    return current;
}

void ModuleHost::Log(const std::string& line) {
    std::fputs(line.c_str(), log_);
    std::fputc('\n', log_);
    // Each line leaves at once, so the log is complete up to a module that
    // crashes. (Line buffering would do it on Linux, but the Windows C runtime
    // has none.)
    std::fflush(log_);
}

// Stores an index rather than a pointer, so handles stay usable when the tables behind them grow
// and move.
void ModuleHost::FillHandle(GameHandle* handle, HandleKind kind, int index) {
    if (!handle)
        return;
    handle->data[0] = kHandleMagic[0];
    handle->data[1] = kHandleMagic[1];
    handle->data[2] = kHandleMagic[2];
    handle->data[3] = static_cast<unsigned char>(kind);
    const auto value = static_cast<unsigned>(index);
    // Lowest byte first: index 258 is stored as 2, 1, 0, 0. Resolve reads the bytes in the same
    // order.
    for (int i = 0; i < 4; ++i)
        handle->data[4 + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Gives the index only if the mark, the kind and the table's present size all agree, else -1. A
// zone handle passed where a group is expected therefore counts as unresolved.
int ModuleHost::Resolve(const GameHandle* handle, HandleKind kind) const {
    if (!handle || std::memcmp(handle->data, kHandleMagic, 3) != 0 ||
        handle->data[3] != static_cast<unsigned char>(kind))
        return -1;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<unsigned>(handle->data[4 + i]) << (8 * i);
    // Stays 0 for a kind outside the switch, so that no index passes the check below.
    std::size_t limit = 0;
    switch (kind) {
    case HandleKind::Zone:
        limit = world_.zones.size();
        break;
    case HandleKind::Group:
        limit = world_.groups.size();
        break;
    case HandleKind::UnitType:
        limit = unitTypes_.size();
        break;
    }
    // Compared while still unsigned: a stored 0xFFFFFFFF is too large for the table instead of
    // turning into a negative index.
    return value < limit ? static_cast<int>(value) : -1;
}

std::string ModuleHost::Describe(const GameHandle* handle) const {
    if (!handle)
        return "null";
    if (int zone = Resolve(handle, HandleKind::Zone); zone >= 0)
        return "zone:" + world_.zones[zone];
    if (int group = Resolve(handle, HandleKind::Group); group >= 0) {
        const WorldGroup& g = world_.groups[group];
        // A dynamicNumber of 0 or more marks a dynamic group, which is logged by that number; the
        // others are logged by name.
        return g.dynamicNumber >= 0 ? "dyn:" + std::to_string(g.dynamicNumber) : "group:" + g.name;
    }
    if (int type = Resolve(handle, HandleKind::UnitType); type >= 0)
        return "type:" + unitTypes_[type];
    return "?";
}

// The same name always gets the same index, so handles registered twice for one type are equal.
int ModuleHost::RegisterUnitType(const std::string& name) {
    for (std::size_t i = 0; i < unitTypes_.size(); ++i)
        if (unitTypes_[i] == name)
            return static_cast<int>(i);
    unitTypes_.push_back(name);
    return static_cast<int>(unitTypes_.size()) - 1;
}

// Keeps the address, not the bytes. They are read when WriteMemory runs, so the module's memory
// must still be there then.
int ModuleHost::RegisterMemory(const void* address, int size) {
    const int clamped = size < 0 ? 0 : (size > kMaxRegisteredSize ? kMaxRegisteredSize : size);
    memory_.push_back(Memory{static_cast<const unsigned char*>(address), address ? clamped : 0});
    return static_cast<int>(memory_.size()) - 1;
}

void ModuleHost::WriteMemory(std::ostream& out) const {
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < memory_.size(); ++i) {
        std::string hex;
        for (int b = 0; b < memory_[i].size; ++b) {
            hex += kHex[memory_[i].address[b] >> 4];
            hex += kHex[memory_[i].address[b] & 15];
        }
        // A block of size 0 shows "-", which keeps four fields on every line. Bytes 0x2f 0x01 come
        // out as "2f01".
        out << "var " << i << ' ' << memory_[i].size << ' ' << (hex.empty() ? "-" : hex) << '\n';
    }
}

// Keeps any text on one line of plain ASCII: a line feed becomes \x0a and byte 0xe0 becomes \xe0.
// Null has no quotes, which sets it apart from the empty string "".
std::string QuoteForLog(const char* text) {
    if (!text)
        return "null";
    static const char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char* p = text; *p; ++p) {
        // Unsigned, because a negative char would fail the range tests and index kHex below its
        // start.
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            quoted += "\\x";
            quoted += kHex[c >> 4];
            quoted += kHex[c & 15];
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

} // namespace korunsim

using korunsim::ModuleHost;
using Kind = korunsim::ModuleHost::HandleKind;

extern "C" {

void RegisterVar(void* address, int size) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    // A null address takes no number, so the numbers of later variables match their lines in the
    // dump.
    if (!address) {
        korunsim::Line("RegisterVar").Part("null").Int(size).Write();
        return;
    }
    const int index = host->RegisterMemory(address, size);
    // Logs the size the module asked for; the dump shows the clamped one. A request of 70000 is
    // logged as 70000 and dumped as 65536.
    korunsim::Line("RegisterVar").Part("var:" + std::to_string(index)).Int(size).Write();
}

void RegisterUnits(GameHandle* group, const char* name) {
    if (!ModuleHost::Current())
        return;
    korunsim::RegisterNamed(group, name, Kind::Group);
    korunsim::Line("RegisterUnits").Handle(group).Text(name).Write();
}

void RegisterZone(GameHandle* zone, const char* name) {
    if (!ModuleHost::Current())
        return;
    korunsim::RegisterNamed(zone, name, Kind::Zone);
    korunsim::Line("RegisterZone").Handle(zone).Text(name).Write();
}

void RegisterDynGroup(GameHandle* group) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    if (group) {
        // A handle that already names a dynamic group gets it back empty;
        // anything else gets a new one.
        korunsim::World& world = host->world();
        int index = host->Resolve(group, Kind::Group);
        if (index >= 0 && world.groups[index].dynamicNumber >= 0)
            world.groups[index].units.clear();
        else
            index = world.AddDynamicGroup();
        ModuleHost::FillHandle(group, Kind::Group, index);
    }
    korunsim::Line("RegisterDynGroup").Handle(group).Write();
}

void RegisterUnitType(GameHandle* type, const char* name) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    ModuleHost::FillHandle(type, Kind::UnitType, host->RegisterUnitType(name ? name : ""));
    korunsim::Line("RegisterUnitType").Handle(type).Text(name).Write();
}

void SetPlayerName(int nation, const char* name) {
    if (!ModuleHost::Current())
        return;
    korunsim::Line("SetPlayerName").Int(nation).Text(name).Write();
}

void SaveSelectedUnits(int nation, GameHandle* dynGroup, int zero) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    korunsim::World& world = host->world();
    const int index = host->Resolve(dynGroup, Kind::Group);
    // Only a dynamic group is overwritten; the members of a named group stay as they are. The old
    // members are dropped first, so the group holds just the present selection, as indexes into
    // world.units.
    if (index >= 0 && world.groups[index].dynamicNumber >= 0) {
        std::vector<int>& members = world.groups[index].units;
        members.clear();
        for (std::size_t u = 0; u < world.units.size(); ++u)
            if (world.units[u].nation == nation && world.units[u].selected)
                members.push_back(static_cast<int>(u));
    }
    korunsim::Line("SaveSelectedUnits").Int(nation).Handle(dynGroup).Int(zero).Write();
}

void ClearSelection(int nation) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    host->world().ClearSelection(nation);
    korunsim::Line("ClearSelection").Int(nation).Write();
}

void SelectUnits(GameHandle* group, int add) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    // With an unresolved group the selection is left as it was, even when add is 0.
    if (int index = host->Resolve(group, Kind::Group); index >= 0)
        host->world().SelectGroup(index, add != 0);
    korunsim::Line("SelectUnits").Handle(group).Int(add).Write();
}

void SelChangeNation(int from, int to) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    if (korunsim::IsNation(to))
        host->world().ChangeNationOfSelection(from, to);
    korunsim::Line("SelChangeNation").Int(from).Int(to).Write();
}

void SelSendTo(int nation, GameHandle* zone, int number, int zero) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    // Only nation and zone reach the world; number and zero are just logged.
    if (int index = host->Resolve(zone, Kind::Zone); index >= 0)
        host->world().SendSelectionTo(nation, index);
    korunsim::Line("SelSendTo").Int(nation).Handle(zone).Int(number).Int(zero).Write();
}

void AttackEnemyInZone(GameHandle* group, GameHandle* zone, int nation) {
    if (!ModuleHost::Current())
        return;
    // Nothing in the world changes here: the order is only logged.
    korunsim::Line("AttackEnemyInZone").Handle(group).Handle(zone).Int(nation).Write();
}

int GetUnitsAmount0(GameHandle* zone, int nation) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return 0;
    const int index = host->Resolve(zone, Kind::Zone);
    // An unresolved zone counts as holding no units, and the call is still logged, with "?" or
    // null for the handle.
    const int count = index >= 0 ? host->world().CountInZone(index, nation) : 0;
    return korunsim::Line("GetUnitsAmount0").Handle(zone).Int(nation).Result(count);
}

int GetUnitsAmount1(GameHandle* zone, GameHandle* group) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return 0;
    const int z = host->Resolve(zone, Kind::Zone);
    const int g = host->Resolve(group, Kind::Group);
    const int count = z >= 0 && g >= 0 ? host->world().CountOfGroupInZone(z, g) : 0;
    return korunsim::Line("GetUnitsAmount1").Handle(zone).Handle(group).Result(count);
}

int GetUnitsAmount2(GameHandle* zone, GameHandle* unitType, int nation) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return 0;
    const int z = host->Resolve(zone, Kind::Zone);
    const int t = host->Resolve(unitType, Kind::UnitType);
    const int count =
        z >= 0 && t >= 0 ? host->world().CountOfTypeInZone(z, host->UnitTypeName(t), nation) : 0;
    return korunsim::Line("GetUnitsAmount2")
        .Handle(zone)
        .Handle(unitType)
        .Int(nation)
        .Result(count);
}

int GetTotalAmount0(GameHandle* group) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return 0;
    const int index = host->Resolve(group, Kind::Group);
    const int count = index >= 0 ? host->world().CountOfGroup(index) : 0;
    return korunsim::Line("GetTotalAmount0").Handle(group).Result(count);
}

int GetResource(int nation, int resource) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return 0;
    return korunsim::Line("GetResource")
        .Int(nation)
        .Int(resource)
        .Result(host->world().Resource(nation, resource));
}

void AddResource(int nation, int resource, int amount) {
    ModuleHost* host = ModuleHost::Current();
    if (!host)
        return;
    host->world().AddToResource(nation, resource, amount);
    // The line shows the amount added, not the new total.
    korunsim::Line("AddResource").Int(nation).Int(resource).Int(amount).Write();
}

} // extern "C"
