#pragma once
// The small world that korun-sim gives a mission module: zones, unit groups
// with their units per nation and type, and the nations' resources. Unit moves,
// nation changes and payments the module asks for take effect here.
//
// World file, one statement a line, "#" starts a comment, tokens are separated
// by blanks:
//   zone NAME                                   a zone (may stay empty)
//   group NAME                                  a unit group of the map (may stay empty)
//   units COUNT NATION TYPE ZONE [GROUP] [selected]
//                                               COUNT (1-10000; a world holds at most
//                                               1000000) units of nation NATION (0-7) and
//                                               unit type TYPE in ZONE ("-": none),
//                                               members of GROUP ("-": none), selected
//                                               by their nation when "selected" is given
//   resource NATION RESOURCE AMOUNT             the nation's stock of a resource
// Zones and groups named in a units line need no declaration of their own.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korunsim {

struct WorldUnit {
    int nation = 0;
    std::string type;
    int zone = -1;  // index into World::zones, -1 none
    int group = -1; // index of its map group in World::groups, -1 none
    bool selected = false;
};

// A map group from the world file, or a dynamic group a module registered.
struct WorldGroup {
    std::string name;       // map group name, empty for a dynamic group
    int dynamicNumber = -1; // 0, 1, ... for dynamic groups in order of creation
    std::vector<int> units; // indices into World::units
};

class World {
public:
    // Reads a world file. Throws std::runtime_error "PATH:LINE: problem" on a
    // bad statement, "PATH: cannot be read" when the file cannot be opened.
    static World Load(const std::string& path);

    int FindZone(const std::string& name) const;  // -1 when absent
    int FindGroup(const std::string& name) const; // map groups only, -1 when absent
    int AddZone(const std::string& name);         // the existing one when present
    int AddGroup(const std::string& name);        // the existing one when present
    int AddDynamicGroup();

    // Every nation's selection as the world holds it.
    void ClearSelection(int nation);
    void SelectGroup(int group, bool add);
    void ChangeNationOfSelection(int from, int to);
    void SendSelectionTo(int nation, int zone);

    int CountInZone(int zone, int nation) const;
    int CountOfGroupInZone(int zone, int group) const;
    int CountOfTypeInZone(int zone, const std::string& type, int nation) const;
    int CountOfGroup(int group) const;

    int Resource(int nation, int resource) const;
    void AddToResource(int nation, int resource, int amount);

    // Resources, then units, one line each (see the module subcommand).
    void WriteState(std::ostream& out) const;

    std::vector<std::string> zones;
    std::vector<WorldGroup> groups;
    std::vector<WorldUnit> units;

private:
    std::map<std::pair<int, int>, std::int64_t> resources_;
    int dynamicGroups_ = 0;
};

} // namespace korunsim
