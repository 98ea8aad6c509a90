// Fuzz target: korun-sim's world file, read from a file as the module
// subcommand reads it. A bad file is refused with a message naming its line;
// a world read has every unit in a zone and group it knows, and the moves a
// module asks for keep every unit counted once.

#include "fuzz_support.h"
#include "gamehost/sim/module_world.h"

#include <sstream>
#include <stdexcept>

using korunsim::World;

namespace {

constexpr int kNations = 8;

void CheckConsistent(const World& world) {
    std::size_t members = 0;
    for (const korunsim::WorldGroup& group : world.groups)
        for (int index : group.units) {
            FUZZ_CHECK(index >= 0 && static_cast<std::size_t>(index) < world.units.size());
            ++members;
        }
    std::size_t grouped = 0;
    for (const korunsim::WorldUnit& unit : world.units) {
        FUZZ_CHECK(unit.nation >= 0 && unit.nation < kNations);
        FUZZ_CHECK(unit.zone >= -1 && unit.zone < static_cast<int>(world.zones.size()));
        FUZZ_CHECK(unit.group >= -1 && unit.group < static_cast<int>(world.groups.size()));
        grouped += unit.group >= 0;
    }
    FUZZ_CHECK(members == grouped);
}

std::size_t CountedInZones(const World& world) {
    std::size_t counted = 0;
    for (int zone = -1; zone < static_cast<int>(world.zones.size()); ++zone)
        for (int nation = 0; nation < kNations; ++nation)
            counted += static_cast<std::size_t>(world.CountInZone(zone, nation));
    return counted;
}

// What a mission module does to a world: select, hand over, send, pay.
void PlayModule(World& world) {
    const std::size_t units = world.units.size();
    for (int group = 0; group < static_cast<int>(world.groups.size()) && group < 4; ++group) {
        world.SelectGroup(group, group % 2 == 1);
        world.ChangeNationOfSelection(group % kNations, (group + 1) % kNations);
        world.SendSelectionTo((group + 1) % kNations, world.zones.empty() ? -1 : 0);
        FUZZ_CHECK(world.CountOfGroup(group) == static_cast<int>(world.groups[group].units.size()));
    }
    for (int payment = 0; payment < 3; ++payment) // from any stock down to the least
        world.AddToResource(0, 1, -2147483647);
    FUZZ_CHECK(world.Resource(0, 1) == -2147483647 - 1);
    FUZZ_CHECK(CountedInZones(world) == units);
    std::ostringstream state;
    world.WriteState(state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::ScratchFolder folder("fuzz-world");
    const std::string path = (folder / "world.txt").string();
    fuzzing::WriteBytes(path, fuzzing::AsText(data, size));
    World world;
    try {
        world = World::Load(path);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string_view(error.what()).starts_with(path + ":"));
        return 0;
    }
    CheckConsistent(world);
    PlayModule(world);
    CheckConsistent(world);
    return 0;
}
