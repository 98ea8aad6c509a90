/*
 * Builds the simulated world from its text file, then answers counts and applies changes on it in
 * memory. Units name their zone and group by index, and groups list their units by index, so
 * entries are appended and never removed or reordered here; doing so would make those indices
 * point at the wrong thing. Selection is a flag on the unit, read together with the unit's nation.
 * Changes take effect at once, so the next count or the final state dump sees them.
 */
#include "gamehost/sim/module_world.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

namespace korunsim {
namespace {

constexpr int kNationCount = 8;
constexpr long long kMaxUnitsPerLine = 10000;
// All units of a world: more than any mission needs, and a long file of full
// lines cannot fill the memory.
constexpr std::size_t kMaxUnits = 1000000;

std::vector<std::string> SplitTokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
    while (in >> token)
        tokens.push_back(token);
    return tokens;
}

class LineError {
public:
    LineError(const std::string& path, int line)
        : prefix_(path + ":" + std::to_string(line) + ": ") {}
    [[noreturn]] void Fail(const std::string& problem) const {
        throw std::runtime_error(prefix_ + problem);
    }
    // Both bounds are inclusive, and callers rely on them when they narrow the result to int.
    long long Number(const std::string& token, const char* what, long long low,
                     long long high) const {
        long long value = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // A number too large for long long also fails here, so it is reported as not a number
        // rather than as out of range.
        if (ec != std::errc() || end != token.data() + token.size())
            Fail(std::string(what) + " \"" + token + "\" is not a number");
        if (value < low || value > high)
            Fail(std::string(what) + " " + token + " is out of range " + std::to_string(low) +
                 " to " + std::to_string(high));
        return value;
    }

private:
    std::string prefix_;
};

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

World World::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot be read");
    World world;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // The comment is cut before splitting, so no name can contain "#".
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> t = SplitTokens(line); // blanks, tabs and CR split
        if (t.empty())
            continue;
        const LineError error(path, lineNumber);
        const std::string& keyword = t[0];
        if (keyword == "zone" || keyword == "group") {
            if (t.size() != 2)
                error.Fail(keyword + " needs exactly one name");
            // In a units line "-" stands for no zone or no group, so something with that name
            // could never be referred to there.
            if (t[1] == "-")
                error.Fail("\"-\" cannot name a " + keyword);
            if (keyword == "zone")
                world.AddZone(t[1]);
            else
                world.AddGroup(t[1]);
        } else if (keyword == "units") {
            if (t.size() < 5 || t.size() > 7)
                error.Fail("units needs COUNT NATION TYPE ZONE [GROUP] [selected]");
            const long long count = error.Number(t[1], "COUNT", 1, kMaxUnitsPerLine);
            const int nation = static_cast<int>(error.Number(t[2], "NATION", 0, kNationCount - 1));
            bool selected = false;
            std::size_t last = t.size();
            // With exactly five tokens the last one is the zone, so a zone called "selected" still
            // works. "units 3 0 T A selected" has six: last drops to 5 and there is no group.
            // "units 3 0 T A B selected" has seven: last becomes 6 and B is the group.
            if (t.size() > 5 && t.back() == "selected") {
                selected = true;
                --last;
            }
            // Seven tokens are valid only if the last was "selected"; otherwise last is still 7
            // here.
            if (last > 6)
                error.Fail("unexpected \"" + t[6] + "\" after the group");
            const int zone = t[4] == "-" ? -1 : world.AddZone(t[4]);
            const int group = (last < 6 || t[5] == "-") ? -1 : world.AddGroup(t[5]);
            // Checked before the line's units are added, so the limit is never passed, and unit
            // indices stay well within int.
            if (world.units.size() + static_cast<std::size_t>(count) > kMaxUnits)
                error.Fail("the world holds more than " + std::to_string(kMaxUnits) + " units");
            for (long long i = 0; i < count; ++i) {
                const int index = static_cast<int>(world.units.size());
                world.units.push_back(WorldUnit{nation, t[3], zone, group, selected});
                // Membership is kept on both sides: the unit's group index serves the state dump,
                // the group's list serves selection and group counts.
                if (group >= 0)
                    world.groups[group].units.push_back(index);
            }
        } else if (keyword == "resource") {
            if (t.size() != 4)
                error.Fail("resource needs NATION RESOURCE AMOUNT");
            const int nation = static_cast<int>(error.Number(t[1], "NATION", 0, kNationCount - 1));
            const int resource = static_cast<int>(
                error.Number(t[2], "RESOURCE", 0, std::numeric_limits<int>::max()));
            // Held to the int range because Resource reports stocks as int.
            const long long amount = error.Number(t[3], "AMOUNT", std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max());
            // A later line for the same nation and resource replaces the amount; it does not add
            // to it.
            world.resources_[{nation, resource}] = amount;
        } else {
            error.Fail("unknown statement \"" + keyword + "\"");
        }
    }
    // The loop ends on a read error just as at the end of the file, so without this check a partly
    // read world would pass as complete.
    if (in.bad())
        throw std::runtime_error(path + ": cannot be read");
    return world;
}

int World::FindZone(const std::string& name) const {
    auto it = std::find(zones.begin(), zones.end(), name);
    return it == zones.end() ? -1 : static_cast<int>(it - zones.begin());
}

int World::FindGroup(const std::string& name) const {
    // Dynamic groups have an empty name and are skipped by their number, so an empty name does not
    // find one.
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].dynamicNumber < 0 && groups[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int World::AddZone(const std::string& name) {
    // Returning the existing index keeps names unique, so declaring a zone twice or naming it in
    // many units lines is harmless.
    if (int found = FindZone(name); found >= 0)
        return found;
    zones.push_back(name);
    return static_cast<int>(zones.size()) - 1;
}

int World::AddGroup(const std::string& name) {
    if (int found = FindGroup(name); found >= 0)
        return found;
    groups.push_back(WorldGroup{name, -1, {}});
    return static_cast<int>(groups.size()) - 1;
}

int World::AddDynamicGroup() {
    // The number counts dynamic groups alone, while the returned index counts all groups: after
    // three map groups the first dynamic group has number 0 and index 3.
    groups.push_back(WorldGroup{"", dynamicGroups_++, {}});
    return static_cast<int>(groups.size()) - 1;
}

void World::ClearSelection(int nation) {
    for (WorldUnit& unit : units)
        if (unit.nation == nation)
            unit.selected = false;
}

void World::SelectGroup(int group, bool add) {
    // at() throws std::out_of_range for an index that names no group, -1 included.
    const std::vector<int>& members = groups.at(group).units;
    // Without add, the old selection is cleared just for nations that have a unit in the group. If
    // its members belong to nations 0 and 2, nation 1 keeps its selection, and an empty group
    // clears nothing.
    if (!add) {
        std::set<int> nations;
        for (int index : members)
            nations.insert(units[index].nation);
        for (int nation : nations)
            ClearSelection(nation);
    }
    for (int index : members)
        units[index].selected = true;
}

// Group membership is untouched, so a group may come to hold units of several nations.
void World::ChangeNationOfSelection(int from, int to) {
    for (WorldUnit& unit : units)
        if (unit.nation == from && unit.selected) {
            unit.nation = to;
            // Otherwise the unit would arrive as part of the new nation's selection and follow its
            // next order.
            unit.selected = false;
        }
}

// The units stay selected, so further orders reach them too. The zone is stored unchecked and must
// be -1 or a valid index, because WriteState uses it to look up the name.
void World::SendSelectionTo(int nation, int zone) {
    for (WorldUnit& unit : units)
        if (unit.nation == nation && unit.selected)
            unit.zone = zone;
}

int World::CountInZone(int zone, int nation) const {
    return static_cast<int>(std::count_if(units.begin(), units.end(), [&](const WorldUnit& u) {
        return u.zone == zone && u.nation == nation;
    }));
}

// Counts members of whatever nation, unlike the two counts that scan all units.
int World::CountOfGroupInZone(int zone, int group) const {
    const std::vector<int>& members = groups.at(group).units;
    return static_cast<int>(std::count_if(members.begin(), members.end(),
                                          [&](int index) { return units[index].zone == zone; }));
}

int World::CountOfTypeInZone(int zone, const std::string& type, int nation) const {
    return static_cast<int>(std::count_if(units.begin(), units.end(), [&](const WorldUnit& u) {
        return u.zone == zone && u.nation == nation && u.type == type;
    }));
}

// Members remain listed when they move or change nation, so this does not shrink through such
// changes.
int World::CountOfGroup(int group) const {
    return static_cast<int>(groups.at(group).units.size());
}

int World::Resource(int nation, int resource) const {
    // Looked up with find so that asking about an unknown resource gives 0 without creating an
    // entry that WriteState would print.
    auto it = resources_.find({nation, resource});
    return it == resources_.end() ? 0 : ClampToInt(it->second);
}

void World::AddToResource(int nation, int resource, int amount) {
    // Creates the entry with 0 when it is absent, so a resource that was merely added to shows up
    // in the state.
    std::int64_t& stock = resources_[{nation, resource}];
    // The sum is formed in 64 bits and then clamped, so it stops at the limit instead of
    // overflowing: 2147483000 + 1000 becomes 2147483647.
    stock = ClampToInt(stock + amount);
}

void World::WriteState(std::ostream& out) const {
    // The map is ordered by nation, then resource, so the same stocks are written in the same
    // order whatever order they were set in.
    for (const auto& [key, amount] : resources_)
        out << "resource " << key.first << ' ' << key.second << ' ' << amount << '\n';
    for (std::size_t i = 0; i < units.size(); ++i) {
        const WorldUnit& unit = units[i];
        out << "unit " << i << ' ' << unit.nation << ' ' << unit.type << ' '
            << (unit.zone >= 0 ? zones[unit.zone] : "-") << ' '
            << (unit.group >= 0 ? groups[unit.group].name : "-") << ' '
            << (unit.selected ? "selected" : "-") << '\n';
    }
}

} // namespace korunsim
