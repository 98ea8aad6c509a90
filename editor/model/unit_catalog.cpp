/*
 * Builds the two catalogs from the unit and upgrade lists and translates between their entries,
 * packed integers and script texts. The unit list is read first, since each upgrade is hung on a
 * unit type already present; the upgrade catalog is then copied from the result and thinned out.
 * That shifts unit indices, so a packed upgrade has meaning only against the upgrade catalog and a
 * packed unit type only against the unit type catalog. Lookups from packed values go through
 * FindPackedUnitType, which rejects indices outside the lists, and the text functions turn its
 * nullptr into an empty string.
 */
#include "editor/model/unit_catalog.h"

#include "editor/model/check.h"
#include "editor/model/file_names.h"
#include "editor/model/scanners.h"
#include "editor/model/text_file.h"

namespace plotwright::model {

namespace {

// Longest line the readers take; the rest of a longer line is dropped.
constexpr size_t kMaxCatalogLine = 255;

bool IsBlankLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The unit type name of a word: up to its first "(" (or blank).
std::string UnitName(const std::string& word) {
    return word.substr(0, word.find('('));
}

UnitTypeEntry* FindUnit(NationEntry& nation, const std::string& name) {
    for (UnitTypeEntry& unit : nation.units)
        if (unit.name == name)
            return &unit;
    return nullptr;
}

// For the word "Tank(GE)" the nation's code becomes "GE" and the unit's name "Tank". The code is
// set before the duplicate test, so even a repeated unit line changes it, and the last line with a
// "(" decides.
void AddUnitLine(NationEntry& nation, const std::string& word, std::string rest) {
    const size_t open = word.find('(');
    if (open != std::string::npos)
        nation.code = word.substr(open + 1, 2);
    std::string name = UnitName(word);
    // The first line of a name wins; a later one would otherwise add a second entry that FindUnit
    // could not reach.
    if (FindUnit(nation, name))
        return;
    nation.units.push_back(UnitTypeEntry{std::move(rest), std::move(name), {}});
}

// A line holding a single word opens a nation; one with more text after its first word is a unit
// line.
void ReadUnitList(std::string_view bytes, NationCatalog& unitTypes) {
    const std::vector<std::string> lines = SplitTextLines(bytes, kMaxCatalogLine);
    size_t i = 0;
    // Blank lines carry nothing and are passed over.
    const auto nextLine = [&](const char*& p) {
        while (i < lines.size() && IsBlankLine(lines[i]))
            ++i;
        if (i >= lines.size())
            return false;
        // The pointer stays valid while the line is parsed because lines is not changed after the
        // split.
        p = lines[i++].c_str();
        return true;
    };
    const char* p = nullptr;
    while (nextLine(p)) {
        std::string word = ReadWord(p);
        std::string rest = ReadRestOfLine(p);
        if (rest.empty()) {
            unitTypes.push_back(NationEntry{std::move(word), {}, {}});
            // The line after a header is always a unit line of that nation.
            if (!nextLine(p))
                break;
            // Read without testing rest again, so a one-word line directly below a header becomes
            // a unit with empty display text, not another nation.
            word = ReadWord(p);
            rest = ReadRestOfLine(p);
        }
        // A unit line before any nation header is ignored.
        if (!unitTypes.empty())
            AddUnitLine(unitTypes.back(), word, std::move(rest));
    }
}

// Each line gives a nation, an upgrade name and a display text. The nation found is kept for
// following lines of the same name, which is sound because this function adds no nations and the
// pointer into unitTypes stays valid.
void ReadUpgradeList(std::string_view bytes, NationCatalog& unitTypes) {
    std::string previousNation;
    NationEntry* nation = nullptr;
    bool first = true;
    for (const std::string& line : SplitTextLines(bytes, kMaxCatalogLine)) {
        if (IsBlankLine(line))
            continue;
        const char* p = line.c_str();
        const std::string nationName = ReadWord(p);
        // Without first, an empty name on the first line would equal the initial previousNation
        // and skip the lookup.
        if (first || nationName != previousNation) {
            nation = nullptr;
            for (NationEntry& entry : unitTypes)
                if (entry.name == nationName) {
                    nation = &entry;
                    break;
                }
            previousNation = nationName;
            first = false;
        }
        std::string upgradeName = ReadWord(p);
        std::string text = ReadRestOfLine(p);
        // A nation that is not in the catalog, or that has no unit type, takes none.
        if (!nation || nation->units.empty())
            continue;
        // The part before "(" ties an upgrade to its unit: "Tank(2)" goes to the unit "Tank". When
        // no unit has that name, the nation's last unit takes it.
        UnitTypeEntry* unit = FindUnit(*nation, UnitName(upgradeName));
        if (!unit)
            unit = &nation->units.back();
        unit->upgrades.push_back(UpgradeEntry{std::move(upgradeName), std::move(text)});
    }
}

// The signed byte `index` of a packed value.
int PackedIndex(int packed, int index) {
    // The unsigned cast keeps the shift free of sign bits, and the signed char brings the sign
    // back: 770 (0x302) gives 2 for index 0 and 3 for index 1, while -1 gives -1 for each byte.
    return static_cast<signed char>(static_cast<unsigned>(packed) >> (8 * index) & 0xFFu);
}

template <typename T> bool InRange(int index, const std::vector<T>& list) {
    // The sign is tested before the cast, which would turn -1 into a huge size.
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

} // namespace

void ReadCatalogsFromMemory(std::string_view unitList, std::string_view upgradeList,
                            NationCatalog& unitTypes, NationCatalog& upgrades) {
    unitTypes.clear();
    ReadUnitList(unitList, unitTypes);
    ReadUpgradeList(upgradeList, unitTypes);
    // Copied only after the upgrades are attached. Nations left without units stay, so nation
    // indices agree in both catalogs, but unit indices need not: if unit 0 has no upgrades, unit 1
    // of unitTypes becomes unit 0 here.
    upgrades = unitTypes;
    for (NationEntry& nation : upgrades)
        std::erase_if(nation.units,
                      [](const UnitTypeEntry& unit) { return unit.upgrades.empty(); });
}

void ReadCatalogs(NationCatalog& unitTypes, NationCatalog& upgrades,
                  const std::string& gameDirectory) {
    // Both files are read before either catalog is cleared.
    const std::optional<std::string> unitList =
        ReadWholeFile(GameFilePath(gameDirectory, kUnitCatalogFile));
    Check(unitList.has_value(), "Cannot Find file unitslist.dat");
    const std::optional<std::string> upgradeList =
        ReadWholeFile(GameFilePath(gameDirectory, kUpgradeCatalogFile));
    Check(upgradeList.has_value(), "Cannot open upglist.dat");
    ReadCatalogsFromMemory(*unitList, *upgradeList, unitTypes, upgrades);
}

// Nation 2 and unit 3 give 2 + 768 = 770. Indices must lie in 0..kMaxPackedIndex, as 128 would be
// read back as -128.
int PackUnitType(int nation, int unit) {
    return nation + 256 * unit;
}

int PackUpgrade(int nation, int unit, int upgrade) {
    // Nation 1, unit 2 and upgrade 3 give 1 + 512 + 196608 = 197121.
    return nation + 256 * unit + 65536 * upgrade;
}

const UnitTypeEntry* FindPackedUnitType(const NationCatalog& unitTypes, int packed,
                                        const NationEntry** nation) {
    const int n = PackedIndex(packed, 0);
    const int u = PackedIndex(packed, 1);
    // The nation must pass first, since the second test indexes unitTypes with it. Bytes above the
    // second are ignored, which lets FindPackedUpgrade pass its whole value.
    if (!InRange(n, unitTypes) || !InRange(u, unitTypes[static_cast<size_t>(n)].units))
        return nullptr;
    if (nation)
        *nation = &unitTypes[static_cast<size_t>(n)];
    return &unitTypes[static_cast<size_t>(n)].units[static_cast<size_t>(u)];
}

const UpgradeEntry* FindPackedUpgrade(const NationCatalog& upgrades, int packed) {
    const UnitTypeEntry* unit = FindPackedUnitType(upgrades, packed);
    const int g = PackedIndex(packed, 2);
    if (!unit || !InRange(g, unit->upgrades))
        return nullptr;
    return &unit->upgrades[static_cast<size_t>(g)];
}

std::string UnitTypeScriptText(const NationCatalog& unitTypes, int packed) {
    const NationEntry* nation = nullptr;
    const UnitTypeEntry* unit = FindPackedUnitType(unitTypes, packed, &nation);
    return unit ? unit->name + "(" + nation->code + ")" : std::string();
}

std::string UnitTypeDisplayText(const NationCatalog& unitTypes, int packed) {
    const UnitTypeEntry* unit = FindPackedUnitType(unitTypes, packed);
    return unit ? unit->text : std::string();
}

int FindUnitTypeByText(const NationCatalog& unitTypes, std::string_view text) {
    // "name(code)", matched in its parts: a script names thousands of units.
    const auto is = [text](const std::string& name, const std::string& code) {
        // The length test comes first and makes the indexing after it valid; the 2 stands for the
        // parentheses, so "Tank(GE)" needs 4 + 2 + 2 = 8 characters.
        return text.size() == name.size() + code.size() + 2 && text.starts_with(name) &&
               text[name.size()] == '(' && text.substr(name.size() + 1, code.size()) == code &&
               text.back() == ')';
    };
    int found = -1;
    // Entries past index 127 are not searched, because their packed value could not be read back.
    for (size_t n = 0; n < unitTypes.size() && n <= kMaxPackedIndex; ++n) {
        const NationEntry& nation = unitTypes[n];
        for (size_t u = 0; u < nation.units.size() && u <= kMaxPackedIndex; ++u)
            if (is(nation.units[u].name, nation.code))
                found = PackUnitType(static_cast<int>(n), static_cast<int>(u));
    }
    return found;
}

// Compares the whole upgrade name, any "(" part included, and stops at the first match, unlike
// FindUnitTypeByText.
std::string FindUpgradeByName(const NationCatalog& upgrades, std::string_view name) {
    for (size_t n = 0; n < upgrades.size() && n <= kMaxPackedIndex; ++n) {
        const NationEntry& nation = upgrades[n];
        for (size_t u = 0; u < nation.units.size() && u <= kMaxPackedIndex; ++u) {
            const UnitTypeEntry& unit = nation.units[u];
            for (size_t g = 0; g < unit.upgrades.size() && g <= kMaxPackedIndex; ++g)
                if (unit.upgrades[g].name == name)
                    return std::to_string(
                        PackUpgrade(static_cast<int>(n), static_cast<int>(u), static_cast<int>(g)));
        }
    }
    return {};
}

std::string UpgradeDisplayText(const NationCatalog& upgrades, int packed) {
    const UpgradeEntry* upgrade = FindPackedUpgrade(upgrades, packed);
    return upgrade ? upgrade->text : std::string();
}

std::string UpgradeScriptName(const NationCatalog& upgrades, int packed) {
    const UpgradeEntry* upgrade = FindPackedUpgrade(upgrades, packed);
    return upgrade ? upgrade->name : std::string();
}

} // namespace plotwright::model
