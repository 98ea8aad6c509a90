#pragma once
// The nations, unit types and upgrades of the game ("Data\unitslist.dat",
// "Data\upglist.dat"), and the packed values that command arguments store:
// a unit type is nation + 256 x unit, an upgrade nation + 256 x unit +
// 65536 x upgrade; each index is read back as a signed byte.

#include <string>
#include <string_view>
#include <vector>

namespace plotwright::model {

struct UpgradeEntry {
    std::string name; // the script name: the whole second word of its line
    std::string text; // display text
};

struct UnitTypeEntry {
    std::string text; // display text
    std::string name; // the name used in script texts
    std::vector<UpgradeEntry> upgrades;
};

struct NationEntry {
    std::string name;
    std::string code; // two characters, used in script texts
    std::vector<UnitTypeEntry> units;
};

// The unit type catalog, and the upgrade catalog (a copy without the unit
// types that have no upgrades).
using NationCatalog = std::vector<NationEntry>;

// Highest index a packed value can carry.
inline constexpr int kMaxPackedIndex = 127;

// Reads both files of the game directory (a game path; empty for the current
// directory) and builds both catalogs. Fails with "Cannot Find file
// unitslist.dat" or "Cannot open upglist.dat".
void ReadCatalogs(NationCatalog& unitTypes, NationCatalog& upgrades,
                  const std::string& gameDirectory = {});

// The same from the bytes of the two files.
void ReadCatalogsFromMemory(std::string_view unitList, std::string_view upgradeList,
                            NationCatalog& unitTypes, NationCatalog& upgrades);

int PackUnitType(int nation, int unit);
int PackUpgrade(int nation, int unit, int upgrade);

// The entries a packed value names, or nullptr when it names none.
const UnitTypeEntry* FindPackedUnitType(const NationCatalog& unitTypes, int packed,
                                        const NationEntry** nation = nullptr);
const UpgradeEntry* FindPackedUpgrade(const NationCatalog& upgrades, int packed);

// "%s(%s)" with the unit type's name and its nation's code; empty when the value
// names no unit type.
std::string UnitTypeScriptText(const NationCatalog& unitTypes, int packed);
// The unit type's display text; empty when the value names no unit type.
std::string UnitTypeDisplayText(const NationCatalog& unitTypes, int packed);
// The last unit type whose "%s(%s)" text equals text, packed; -1 for none.
int FindUnitTypeByText(const NationCatalog& unitTypes, std::string_view text);

// The first upgrade of that script name, packed, as decimal text; empty for none.
std::string FindUpgradeByName(const NationCatalog& upgrades, std::string_view name);
// The upgrade's display text / script name; empty when the value names none.
std::string UpgradeDisplayText(const NationCatalog& upgrades, int packed);
std::string UpgradeScriptName(const NationCatalog& upgrades, int packed);

} // namespace plotwright::model
