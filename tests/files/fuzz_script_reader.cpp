// libFuzzer target: the mission script reader and the pages file reader on
// arbitrary bytes, with a scenario whose declarations use every form the
// reader treats specially. Errors are thrown texts; nothing may crash or read
// outside its text.

#include "editor/files/script_reader.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "tests/support/game_folder.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace plotwright::model;
using namespace plotwright::files;

namespace {

// Used twice by MakeScenario: written into the game folder as its strings file and loaded straight
// into StringTable, so both hold the same texts.
constexpr const char* kStrings = "#STRINGS\r\ntxtPlayer Player\r\ntxtDynGroup Group\r\n"
                                 "txtObjective Objective\r\ntxtSwitch Switch\r\n"
                                 "txtTimer Timer\r\ntxtALWAYS always\r\ntxtIfSmall if \r\n"
                                 "txtOpenBrace [\r\ntxtCloseBrace ]\r\n#END\r\n";

// GroupInZone is declared twice, plain and with a leading "!", and Store takes its first argument
// from the left of "=", so its <1:v> is the assigned variable and <2:p> the player in the
// parentheses.
constexpr const char* kDeclarations =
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

// Each name here must match a function in kDeclarations; GroupInZone stands once for both of its
// forms.
constexpr const char* kStructure = "#CONDITION\r\nAlways\r\nGroupInZone\r\nUnits\r\nVarValue\r\n"
                                   "AskQuestionEx\r\n#END\r\n"
                                   "#ACTION\r\nCreateObject0\r\nSaveSelectedUnits\r\nEnableUnit\r\n"
                                   "InitialUpgradeEx\r\nDisableUpgrade\r\nStore\r\nShowPageEx\r\n"
                                   "EnableMission\r\nRunTrigger\r\nSetSwitch\r\n#END\r\n";

// A scenario read from the data set above; the folder goes, the scenario stays.
std::unique_ptr<Scenario> MakeScenario() {
    const testsupport::GameFolder folder("fuzz_script");
    folder.WriteData(
        {.strings = kStrings,
         .declarations = kDeclarations,
         .structure = kStructure,
         .orders = "#Line\r\n***\r\n#END\r\n#Wedge\r\n *\r\n***\r\n#END\r\n",
         .units = "Red\r\nPike(RE) Pikeman\r\nCommon(RE) All\r\nBlue\r\nBow(BL) Archer\r\n",
         .upgrades = "Red Pike(armour) Armour\r\nBlue Granary Granary\r\n"});
    StringTable::LoadFromMemory(kStrings);
    return std::make_unique<Scenario>(folder.Game());
}

// Clears both lists before adding, so calling it for every input leaves the same four zones and
// three groups instead of a growing list.
void FillMap(Scenario& scenario) {
    scenario.Zones().Clear();
    scenario.MapGroups().Clear();
    for (const char* zone : {"Z0", "Ford", "TIMES", "A B"})
        scenario.Zones().Add(zone);
    // "Group1_Dyn" is a map group whose name ends like those given to dynamic groups elsewhere in
    // the tests.
    for (const char* group : {"G0", "Guards", "Group1_Dyn"})
        scenario.MapGroups().Add(group);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input only, since it writes files to disk; later inputs share it.
    static std::unique_ptr<Scenario> scenario = MakeScenario();
    // Without a reset, objects parsed from an earlier input could change how this one runs, and a
    // crash might not repeat from its own bytes.
    scenario->ResetObjects();
    FillMap(*scenario);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MissionState state;
    try {
        // The same bytes serve as pages file and as script. A thrown error ends only this step:
        // ParseScript still runs, with whatever pages were stored before it.
        ReadPagesFile(*scenario, bytes, state.pages);
    } catch (const EditorError&) {
    }
    state.scriptText.assign(bytes);
    // An offset equal to size passes, as an error may lie at the end of the text: for 10 bytes, 0
    // to 10 are accepted and 11 aborts. An exception of a type not caught here ends the run as a
    // crash.
    try {
        ParseScript(*scenario, state);
    } catch (const ScriptError& error) {
        // The place must lie within the script.
        if (error.Where().offset < 0 || static_cast<size_t>(error.Where().offset) > size)
            std::abort();
    } catch (const EditorError&) {
    }
    // Runs after a failed parse too, so the texts are also rebuilt from a half-read scenario.
    try {
        scenario->UpdateTexts();
    } catch (const EditorError&) {
    }
    return 0;
}
