/*
 * Checks how the unit list and the upgrade list are read into two catalogs, and how packed numbers
 * are turned into texts and back. The unit list is read first, since upgrades are attached to the
 * nations and units found there. Both catalogs keep the same nations in the same order, but the
 * upgrade catalog drops units without upgrades, so a unit's index can differ between the two. A
 * packed value is therefore valid only for the catalog it was made for.
 */
#include "editor/model/check.h"
#include "editor/model/unit_catalog.h"
#include "model_test_support.h"

#include <gtest/gtest.h>
#include <string>

using namespace plotwright::model;

namespace {

struct Catalogs {
    NationCatalog unitTypes;
    NationCatalog upgrades;
};

// Reads both lists from text, passing them through Crlf, and returns the two catalogs together. An
// empty upgrade text is accepted and leaves the units without upgrades.
Catalogs Read(const std::string& units, const std::string& upgrades) {
    Catalogs c;
    ReadCatalogsFromMemory(testsupport::Crlf(units), testsupport::Crlf(upgrades), c.unitTypes,
                           c.upgrades);
    return c;
}

// The first Marovian unit carries another code and its name comes up again later, to exercise the
// code and duplicate rules. After reading, Marovia holds Grenadier, Pikeman and Common at 0 to 2,
// and Sperland has Mortar at 2 and Common at 3.
const char* kUnits = "Marovia\n"
                     "Grenadier(EN) Marovian grenadier\n"
                     "Pikeman(MA) Pikeman\n"
                     "Grenadier(MA) Second grenadier\n"
                     "Common(MA) Common\n"
                     "Sperland\n"
                     "Halberdier(SP) Halberdier\n"
                     "Archer(SP) Archer\n"
                     "Mortar(SP) Mortar\n"
                     "Common(SP) Common\n";

TEST(ReadCatalogs, NationsUnitsAndCodes) {
    const Catalogs c = Read(kUnits, "");
    ASSERT_EQ(c.unitTypes.size(), 2u);
    const NationEntry& first = c.unitTypes[0];
    EXPECT_EQ(first.name, "Marovia");
    EXPECT_EQ(first.code, "MA") << "every unit line sets the code again";
    ASSERT_EQ(first.units.size(), 3u) << "a repeated unit name is ignored";
    EXPECT_EQ(first.units[0].name, "Grenadier");
    EXPECT_EQ(first.units[0].text, "Marovian grenadier");
    // The script text joins the unit's name with the nation's final code, so the unit read as
    // "Grenadier(EN)" is written as "Grenadier(MA)".
    EXPECT_EQ(UnitTypeScriptText(c.unitTypes, 0), "Grenadier(MA)");
    EXPECT_EQ(UnitTypeDisplayText(c.unitTypes, PackUnitType(1, 2)), "Mortar");
    // The nation is in the low byte and the unit above it: 1 + 2 * 256 = 513.
    EXPECT_EQ(PackUnitType(1, 2), 513);
    EXPECT_EQ(FindUnitTypeByText(c.unitTypes, "Mortar(SP)"), 513);
    EXPECT_EQ(FindUnitTypeByText(c.unitTypes, "Mortar(MA)"), -1);
}

TEST(ReadCatalogs, SingleUnitLineGivesTheCode) {
    // With only one unit line there is no later code to replace the first, so EN stays.
    const Catalogs c = Read("Albion\nGrenadier(EN) Grenadier of Albion\n", "");
    ASSERT_EQ(c.unitTypes.size(), 1u);
    EXPECT_EQ(c.unitTypes[0].code, "EN");
    EXPECT_EQ(UnitTypeScriptText(c.unitTypes, 0), "Grenadier(EN)");
}

TEST(ReadCatalogs, LastMatchOfATextWins) {
    const Catalogs c = Read("A\nX(AA) one\nB\nX(AA) two\n", "");
    // Both nations have the code AA, so the text fits a unit in each and the second nation's is
    // returned. Group names in a scenario work the other way round, where the first equal text
    // wins.
    EXPECT_EQ(FindUnitTypeByText(c.unitTypes, "X(AA)"), PackUnitType(1, 0));
}

TEST(ReadCatalogs, LineAfterAHeaderIsAUnitLine) {
    // The header's next line has no rest, yet it is a unit of that nation.
    const Catalogs c = Read("Nation\nLonely\nUnit(NA) text\n", "");
    ASSERT_EQ(c.unitTypes.size(), 1u);
    ASSERT_EQ(c.unitTypes[0].units.size(), 2u);
    EXPECT_EQ(c.unitTypes[0].units[0].name, "Lonely");
}

TEST(ReadCatalogs, UnitsBeforeAnyNationAndBlankLinesAreIgnored) {
    // "Stray(XX)" has text after its name, so it is no header, and with no nation open it has
    // nowhere to go. Lines that are empty or hold only blanks are passed over.
    const Catalogs c = Read("Stray(XX) before any nation\n\n   \nNation\n\nUnit(NA) text\n", "");
    ASSERT_EQ(c.unitTypes.size(), 1u);
    ASSERT_EQ(c.unitTypes[0].units.size(), 1u);
    EXPECT_EQ(c.unitTypes[0].units[0].name, "Unit");
}

// An upgrade line names the nation, then the upgrade, whose part before the bracket is matched
// with a unit. "Granary" matches none and falls to Common, here Marovia's last unit, while a line
// for an unknown nation is dropped.
TEST(ReadCatalogs, Upgrades) {
    const Catalogs c = Read(kUnits, "Marovia Pikeman(armour) Pike armour\n"
                                    "Marovia Granary Larger granaries\n"
                                    "Nowhere Pikeman(x) ignored\n"
                                    "Sperland Mortar(range) Mortar range\n");
    // The unit type catalog keeps every unit; the upgrade catalog only those with upgrades.
    ASSERT_EQ(c.upgrades.size(), 2u);
    ASSERT_EQ(c.upgrades[0].units.size(), 2u);
    EXPECT_EQ(c.upgrades[0].units[0].name, "Pikeman");
    EXPECT_EQ(c.upgrades[0].units[1].name, "Common") << "the catch-all keeps the granary";
    ASSERT_EQ(c.upgrades[1].units.size(), 1u);
    EXPECT_EQ(c.upgrades[1].units[0].name, "Mortar");
    // Mortar is unit 2 among the unit types but unit 0 here, because the Sperland units without
    // upgrades are gone. Granary's unit index is 1 for the same reason.
    const int mortarRange = PackUpgrade(1, 0, 0);
    // The lookup returns the packed number as decimal text, which leaves the empty text free to
    // mean "not found".
    EXPECT_EQ(FindUpgradeByName(c.upgrades, "Mortar(range)"), std::to_string(mortarRange));
    EXPECT_EQ(FindUpgradeByName(c.upgrades, "Granary"), std::to_string(PackUpgrade(0, 1, 0)));
    EXPECT_EQ(FindUpgradeByName(c.upgrades, "Absent"), "");
    EXPECT_EQ(UpgradeDisplayText(c.upgrades, mortarRange), "Mortar range");
    EXPECT_EQ(UpgradeScriptName(c.upgrades, mortarRange), "Mortar(range)");
}

TEST(ReadCatalogs, LastUpgradeLineCountsOnce) {
    // The second line is the last in the text and must be stored once, neither lost nor repeated
    // at the end of the input.
    const Catalogs c = Read("N\nU(NN) unit\n", "N U(a) first\nN U(b) last\n");
    EXPECT_EQ(c.upgrades[0].units[0].upgrades.size(), 2u);
}

TEST(ReadCatalogs, UpgradeForANationWithoutUnits) {
    // The nation exists but has no last unit to fall back on, so the upgrade is dropped. The
    // nation still keeps its entry in both catalogs, which holds their indexes in step.
    const Catalogs c = Read("Empty\n", "Empty X(y) nothing to attach to\n");
    ASSERT_EQ(c.unitTypes.size(), 1u);
    EXPECT_TRUE(c.unitTypes[0].units.empty()) << "the file ends after the header";
    EXPECT_TRUE(c.upgrades[0].units.empty());
}

TEST(PackedValues, OutsideTheCatalogGiveEmptyTexts) {
    const Catalogs c = Read(kUnits, "Marovia Pikeman(armour) Pike armour\n");
    // With two nations, 2 is the first nation index out of range; 9 and 200 are units past the end
    // of a valid nation. Such values give empty texts from each of the four functions rather than
    // an error.
    for (int packed : {-1, 2, PackUnitType(0, 9), PackUnitType(0, 200), 0x7FFFFFFF}) {
        SCOPED_TRACE(packed);
        EXPECT_EQ(UnitTypeScriptText(c.unitTypes, packed), "");
        EXPECT_EQ(UnitTypeDisplayText(c.unitTypes, packed), "");
        EXPECT_EQ(UpgradeDisplayText(c.upgrades, packed), "");
        EXPECT_EQ(UpgradeScriptName(c.upgrades, packed), "");
    }
    // Nation and unit are valid here, but the unit has just one upgrade, so upgrade index 1 is
    // checked separately.
    EXPECT_EQ(UpgradeDisplayText(c.upgrades, PackUpgrade(0, 0, 1)), "");
}

// Binary bytes and an overlong line, as both files: a NUL byte ends the text
// of its line, and a line keeps its first 255 characters.
TEST(ReadCatalogs, BinaryAndLongLinesAreReadByTheLineRules) {
    NationCatalog unitTypes, upgrades;
    // The explicit length of 7 keeps the NUL inside the string. Of the 5000 brackets only 255 are
    // kept and the rest dropped; if the remainder were read as further lines, it would add units
    // that the checks below do not allow.
    const std::string junk =
        std::string("\xFF\0(\r\n(\n", 7) + std::string(5000, '(') + "\n\x01 \x02";
    ReadCatalogsFromMemory(junk, junk, unitTypes, upgrades);

    // "\xFF" is a nation header, so the "(" after it is its unit line: a unit
    // with an empty name and an empty code. The 255 "(" make a second header,
    // whose unit line is "\x01" with the text "\x02".
    ASSERT_EQ(unitTypes.size(), 2u);
    EXPECT_EQ(unitTypes[0].name, "\xFF");
    EXPECT_EQ(unitTypes[0].code, "");
    ASSERT_EQ(unitTypes[0].units.size(), 1u);
    EXPECT_EQ(unitTypes[0].units[0].name, "");
    EXPECT_EQ(unitTypes[0].units[0].text, "");
    EXPECT_EQ(unitTypes[1].name, std::string(255, '('));
    ASSERT_EQ(unitTypes[1].units.size(), 1u);
    EXPECT_EQ(unitTypes[1].units[0].name, "\x01");
    EXPECT_EQ(unitTypes[1].units[0].text, "\x02");

    // As upgrades: the "\xFF" line gives its nation's unit "" an upgrade of
    // no name; the "(" lines name no nation but the 255 "(", whose nameless
    // upgrade goes to its last unit; the "\x01" line names no nation.
    for (const NationCatalog* catalog : {&unitTypes, &upgrades}) {
        // The upgrades are attached to the unit type catalog as well, so both catalogs must show
        // them. Here no unit is without an upgrade, and nothing is dropped from the second one.
        ASSERT_EQ(catalog->size(), 2u);
        for (const NationEntry& nation : *catalog) {
            SCOPED_TRACE(nation.name);
            ASSERT_EQ(nation.units.size(), 1u);
            ASSERT_EQ(nation.units[0].upgrades.size(), 1u);
            EXPECT_EQ(nation.units[0].upgrades[0].name, "");
            EXPECT_EQ(nation.units[0].upgrades[0].text, "");
        }
    }
}

class CatalogFilesTest : public testsupport::ModelFolderTest {};

// The unit list is opened first, so with neither file present its message appears. Once it has
// been written, the same call gets as far as the missing upgrade list.
TEST_F(CatalogFilesTest, MissingFiles) {
    NationCatalog unitTypes, upgrades;
    try {
        ReadCatalogs(unitTypes, upgrades, GameDirectory());
        FAIL();
    } catch (const EditorError& e) {
        EXPECT_STREQ(e.what(), "Cannot Find file unitslist.dat");
    }
    WriteDataFile("unitslist.dat", "N\r\nU(NN) unit\r\n");
    try {
        ReadCatalogs(unitTypes, upgrades, GameDirectory());
        FAIL();
    } catch (const EditorError& e) {
        EXPECT_STREQ(e.what(), "Cannot open upglist.dat");
    }
}

TEST_F(CatalogFilesTest, SampleCatalogs) {
    CopySampleData();
    NationCatalog unitTypes, upgrades;
    ReadCatalogs(unitTypes, upgrades, GameDirectory());
    ASSERT_GE(unitTypes.size(), 4u);
    EXPECT_EQ(unitTypes[0].code, "MA");
    EXPECT_EQ(unitTypes[1].code, "SP");
    // Holds for the sample data too: nations without upgrades would still be counted in the
    // upgrade catalog.
    EXPECT_EQ(upgrades.size(), unitTypes.size());
}

} // namespace
