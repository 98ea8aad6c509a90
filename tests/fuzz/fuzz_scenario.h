#pragma once
// The scenario the script fuzz targets read into: declarations that use every
// form the script reader treats specially, formations, unit types and
// upgrades, and a map of zones and groups.

#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "fuzz_support.h"

#include <cctype>
#include <memory>
#include <string_view>
#include <vector>

namespace fuzzing {

using plotwright::model::Scenario;
using plotwright::model::StringTable;

inline constexpr const char* kStrings = "#STRINGS\r\ntxtPlayer Player\r\ntxtDynGroup Group\r\n"
                                        "txtObjective Objective\r\ntxtSwitch Switch\r\n"
                                        "txtTimer Timer\r\ntxtALWAYS always\r\ntxtIfSmall if \r\n"
                                        "txtOpenBrace [\r\ntxtCloseBrace ]\r\n#END\r\n";

inline constexpr const char* kDeclarations =
    "#FUNCTIONS\r\n"
    "Always() \"always\" \"Always\"\r\n"
    "GroupInZone([groups],[zones]) \"<1:g> in <2:z>\" \"In zone\"\r\n"
    "!GroupInZone([groups],[zones]) \"<1:g> not in <2:z>\" \"Not in zone\"\r\n"
    "Units([zones],[players])[compare][0..max] \"<1:z> <2:p> <3:c> <4:n>\" \"Units\"\r\n"
    "VarValue([variables])[compare][-100..100] \"<1:v> <2:c> <3:n>\" \"Variable\"\r\n"
    "AskQuestionEx([_pages]) \"ask <1:q>\" \"Ask\"\r\n"
    "CreateObject0([dyngroups],[players],[zones],[_direction],[_formations],[_unittypes]) "
    "\"create <1:d> <2:p> <3:z> <4:r> <5:f> <6:u>\" \"Create\"\r\n"
    "SaveSelectedUnits([players],[dyngroups]) \"keep <1:p> <2:d>\" \"Keep\"\r\n"
    "EnableUnit([players],[_unittypes],[0..1]) \"allow <1:p> <2:u> <3:y>\" \"Allow\"\r\n"
    "InitialUpgradeEx([players],[_upgrades]) \"<1:p> has <2:u>\" \"Upgrade\"\r\n"
    "DisableUpgrade([players],[_upgrades]) \"<1:p> lacks <2:u>\" \"No upgrade\"\r\n"
    "[variables]=Store([players]) \"<1:v> = <2:p>\" \"Store\"\r\n"
    "ShowPageEx([_pages]) \"show <1:p>\" \"Show\"\r\n"
    "EnableMission([objectives]) \"show <1:o>\" \"Objective\"\r\n"
    "RunTrigger([blocks]) \"run <1:t>\" \"Run\"\r\n"
    "SetSwitch([switches],[0..1]) \"set <1:s> <2:v>\" \"Set\"\r\n"
    "#END\r\n"
    "#GROUPS\r\n#nations\r\nRed\r\nBlue\r\n#compare\r\n==\r\n!=\r\n>\r\n<\r\n"
    "#$variables\r\nV0\r\nV1\r\n#END\r\n";

inline constexpr const char* kStructure =
    "#CONDITION\r\nAlways\r\nGroupInZone\r\nUnits\r\nVarValue\r\n"
    "AskQuestionEx\r\n#END\r\n"
    "#ACTION\r\nCreateObject0\r\nSaveSelectedUnits\r\nEnableUnit\r\n"
    "InitialUpgradeEx\r\nDisableUpgrade\r\nStore\r\nShowPageEx\r\n"
    "EnableMission\r\nRunTrigger\r\nSetSwitch\r\n#END\r\n";

// Writes the data files of a game directory at `root`.
inline void WriteGameData(const fs::path& root) {
    fs::create_directories(root / "Data");
    fuzzing::WriteBytes(root / "Data/str", kStrings);
    fuzzing::WriteBytes(root / "Data/FuncDecl", kDeclarations);
    fuzzing::WriteBytes(root / "Data/FuncStruct", kStructure);
    fuzzing::WriteBytes(root / "Data/orders.lst",
                        "#Line\r\n***\r\n#END\r\n#Wedge\r\n *\r\n***\r\n#END\r\n");
    fuzzing::WriteBytes(root / "Data/unitslist.dat",
                        "Red\r\nPike(RE) Pikeman\r\nCommon(RE) All\r\nBlue\r\nBow(BL) Archer\r\n");
    fuzzing::WriteBytes(root / "Data/upglist.dat",
                        "Red Pike(armour) Armour\r\nBlue Granary Granary\r\n");
}

// A scenario of a game directory with those data files, made in a folder
// that is removed again: commands point into its catalogue, not its files.
inline std::unique_ptr<Scenario> MakeScenario() {
    const fuzzing::ScratchFolder root("fuzz-scenario");
    WriteGameData(root.path());
    StringTable::LoadFromMemory(kStrings);
    return std::make_unique<Scenario>(root.path());
}

inline void FillMap(Scenario& scenario) {
    scenario.Zones().Clear();
    scenario.MapGroups().Clear();
    for (const char* zone : {"Z0", "Ford", "TIMES", "A B"})
        scenario.Zones().Add(zone);
    for (const char* group : {"G0", "Guards", "Group1_Dyn"})
        scenario.MapGroups().Add(group);
}

// The mission's text formats mark their sections with "#" and escape nothing,
// so a text holding a "#" may read back as a section keyword or lose the "#";
// a name list skips empty lines, and no line may exceed 1024 bytes. The round
// trips are checked for texts without these: a name is plain when it is not
// empty, holds no "#" and no line break, and is at most 1000 bytes long.
inline bool PlainName(std::string_view text) {
    return !text.empty() && text.size() <= 1000 &&
           text.find_first_of("#\r\n") == std::string_view::npos;
}

// Every text of every text group and every trigger name is plain.
inline bool PlainNames(const Scenario& scenario) {
    for (const plotwright::model::TextGroup& group : scenario.TextGroups())
        for (const std::string& text : group.texts)
            if (!PlainName(text))
                return false;
    for (int i = 0; i < scenario.Triggers().Count(); ++i)
        if (const auto* trigger = scenario.Trigger(i); trigger && !PlainName(trigger->text))
            return false;
    return true;
}

// Pages survive writing and reading when their texts hold no "#" and do not
// begin with what the reader takes for the page's number (a digit, a blank, a
// minus), and their pictures' names hold no "#" and no dot before the
// extension (the writer keeps a name up to its first dot).
inline bool PlainPages(const std::vector<plotwright::model::PageRecord>& pages) {
    for (const plotwright::model::PageRecord& page : pages) {
        const std::string_view picture = page.picture;
        const std::string_view text = page.text;
        if (picture.find('#') != std::string_view::npos ||
            picture.find('.') + 3 != picture.size() || text.find('#') != std::string_view::npos)
            return false;
        if (!text.empty() &&
            (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == ' ' || text[0] == '-'))
            return false;
    }
    return true;
}

} // namespace fuzzing
