/*
 * Checks how a scenario is loaded from a game directory, reset, and used to translate between
 * stored argument numbers and the names shown to a user or read from a script. Tests on
 * ScenarioTest work on a ready scenario and often call FillMap first, since name lookups need
 * zones and map groups; MissingDataFileTest prepares its own folder and takes one data file away.
 * In the "groups" numbering the map groups come first and the dynamic groups follow, so a dynamic
 * group's number there depends on how many map groups exist at that moment. Failures are compared
 * by exact message text.
 */
#include "editor/model/check.h"
#include "editor/model/object_name_index.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "model_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace plotwright::model;

namespace {

using testsupport::ScenarioTest;

// Turns a thrown EditorError into its message, so one comparison checks both that the action
// failed and why. An action that succeeds gives "(no error)", which then shows up in the failed
// comparison. Other exception types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EditorError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(ScenarioTest, LoadsEverythingFromTheSampleDirectory) {
    EXPECT_EQ(scenario->GameDirectory(), platform::GamePathFromHost(game));
    EXPECT_EQ(scenario->Title(), "User mission");
    EXPECT_EQ(scenario->Description(), "Mission description");
    EXPECT_GE(scenario->Functions().Count(), 30);
    EXPECT_GE(scenario->Orders().size(), 4u);
    EXPECT_GE(scenario->UnitTypes().size(), 4u);
    // Both catalogs have one entry for each nation, in step, even where a nation has no upgrades.
    // Packed values rely on that shared nation index.
    EXPECT_EQ(scenario->Upgrades().size(), scenario->UnitTypes().size());
    for (const char* group : {"nations", "players", "dyngroups", "objectives", "switches", "timers",
                              "zones", "groups", "blocks", "missions"})
        EXPECT_GE(scenario->FindGroupIndex(group), 0) << group;
    EXPECT_EQ(scenario->GetGroup("players")[0], "Player0");
    EXPECT_EQ(scenario->DynGroups()[5], "DynGroup5_Dyn");
    EXPECT_EQ(scenario->Triggers().Count(), 0);
    // Every declared sentence composes.
    for (Template& t : scenario->Functions()) {
        // No argument is set here, so this covers the text of a fresh command, which still has to
        // be a sentence closed by a full stop.
        TermCommand command;
        command.SetFunction(&t);
        EXPECT_NO_THROW(command.UpdateText(*scenario)) << t.name;
        EXPECT_EQ(command.text.back(), '.') << t.name;
    }
}

TEST_F(ScenarioTest, GroupLookups) {
    EXPECT_EQ(scenario->FindGroupIndex("nope"), -1);
    EXPECT_EQ(ErrorOf([&] { scenario->GetGroup("nope"); }), "Unidentified text group.");
    // The non-const overload hands out a reference to the stored list. The write must therefore be
    // visible through the const overload, which std::as_const selects below.
    scenario->GetGroup("timers")[0] = "Countdown";
    EXPECT_EQ(std::as_const(*scenario).GetGroup("timers")[0], "Countdown");
}

TEST_F(ScenarioTest, ResetObjects) {
    scenario->GetGroup("switches")[3] = "Gate";
    scenario->Zones().Add("Harbour");
    scenario->Triggers().Append(std::make_unique<CommandBlock>());
    // FillMap leaves one zone and four groups. The recorded zone count of 1 below means that
    // "Harbour", added just before, is not counted beside it.
    FillMap(1, 4);
    scenario->RecordGroupCounts();
    EXPECT_EQ(scenario->RecordedGroupCount(), 4);
    EXPECT_EQ(scenario->RecordedZoneCount(), 1);

    // The reset refills the constant groups with numbered default names, empties the triggers and
    // zeroes the recorded counts. The players list is rebuilt from the nations, which is why
    // player 1 becomes "Sperland" and the two lists must have equal length.
    scenario->ResetObjects();
    const TextList& players = scenario->GetGroup("players");
    const TextList& nations = scenario->GetGroup("nations");
    ASSERT_EQ(players.Count(), nations.Count());
    EXPECT_EQ(players[1], "Sperland");
    EXPECT_EQ(scenario->GetGroup("switches")[3], "Switch3");
    EXPECT_EQ(scenario->GetGroup("switches").Count(), 256);
    EXPECT_EQ(scenario->GetGroup("objectives")[12], "Objective12");
    EXPECT_EQ(scenario->GetGroup("timers").Count(), 32);
    EXPECT_EQ(scenario->DynGroups()[63], "DynGroup63_Dyn");
    EXPECT_EQ(scenario->RecordedGroupCount(), 0);
    EXPECT_EQ(scenario->Triggers().Count(), 0);
    EXPECT_EQ(scenario->Zones().Count(), 1) << "zones and groups stay";
}

// The declarations hold a group "peoples" but no "nations". The scenario is constructed outside
// ErrorOf, so loading such data has to succeed; the lack is reported only when a reset needs the
// nations to fill the players.
TEST_F(ScenarioTest, ResetNeedsTheNations) {
    WriteDataFile("FuncDecl", "#FUNCTIONS\r\n#END\r\n#GROUPS\r\n#peoples\r\nA\r\n#END\r\n");
    WriteDataFile("FuncStruct", "");
    Scenario withoutNations(game);
    EXPECT_EQ(ErrorOf([&] { withoutNations.ResetObjects(); }),
              "Constant group [nations] not found.");
}

// The number is the lowest one whose name is free, not the list's length. With Timer0 to Timer31
// taken the result is Timer32; once entry 5 is renamed, Timer5 is free and is chosen although the
// list still has 32 entries.
TEST_F(ScenarioTest, MakeUniqueName) {
    TextList texts;
    EXPECT_EQ(Scenario::MakeUniqueName(texts, "Trigger"), "Trigger0");
    for (int i = 0; i < 32; ++i)
        texts.Add("Timer" + std::to_string(i));
    EXPECT_EQ(Scenario::MakeUniqueName(texts, "Timer"), "Timer32");
    texts[5] = "x";
    EXPECT_EQ(Scenario::MakeUniqueName(texts, "Timer"), "Timer5");
}

struct MissingFileCase {
    const char* file;
    const char* message;
};

class MissingDataFileTest : public testsupport::ModelFolderTest,
                            public ::testing::WithParamInterface<MissingFileCase> {};

// Starts from a complete sample folder and removes a single file, so the message can only come
// from that file's reader. The string table is loaded beforehand because it has a data file of its
// own.
TEST_P(MissingDataFileTest, ConstructionFails) {
    CopySampleData();
    StringTable::Load(GameDirectory());
    std::filesystem::remove(game / "Data" / GetParam().file);
    EXPECT_EQ(ErrorOf([&] { Scenario s(game); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingDataFileTest,
    ::testing::Values(MissingFileCase{"FuncDecl", "No functions decl file."},
                      MissingFileCase{"FuncStruct", "No groups structure file."},
                      MissingFileCase{"orders.lst", "Cannot open order.lst file."},
                      MissingFileCase{"unitslist.dat", "Cannot Find file unitslist.dat"},
                      MissingFileCase{"upglist.dat", "Cannot open upglist.dat"}));

TEST_F(ScenarioTest, DefaultGameDirectoryIsTheCurrentOne) {
    const auto previous = std::filesystem::current_path();
    // The current directory belongs to the whole process. EXPECT_NO_THROW catches a failing
    // constructor, and the old directory is put back before ASSERT_TRUE can leave the test;
    // otherwise later tests would run in the wrong folder.
    std::filesystem::current_path(game);
    std::unique_ptr<Scenario> here;
    EXPECT_NO_THROW(here = std::make_unique<Scenario>());
    std::filesystem::current_path(previous);
    ASSERT_TRUE(here);
    EXPECT_EQ(here->GameDirectory(), platform::GamePathFromHost(game));
}

// --- argument texts

TEST_F(ScenarioTest, GetArgumentStringByKind) {
    // Ten map groups put the dynamic groups at 10 and up in the "groups" numbering: value 12 is 12
    // - 10 = 2, DynGroup2_Dyn, while value 2 is still the map group G2.
    FillMap(3, 10);
    scenario->GetGroup("objectives")[1] = "Hold the bridge";
    auto trigger = std::make_unique<CommandBlock>();
    // Longer than the shown part of a trigger's text: of the 100 characters the first 96 are kept
    // and "..." is added, all inside quotes.
    trigger->text = std::string(100, 'T');
    scenario->Triggers().Append(std::move(trigger));

    // One lookup: the function to build a command for, its argument values, the zero-based
    // argument to show and the expected text.
    struct Case {
        const char* function;
        std::vector<int> values;
        int argument;
        std::string shown;
    };
    const int pikeman = PackUnitType(0, 0);
    // The argument's declared kind decides the text. Group arguments give a name, with quotes for
    // objectives and triggers; plain integers and constants give their digits; formations and unit
    // types are looked up in their own lists. Out-of-range zones, groups, triggers and unit types
    // give an empty text instead of an error. Arguments with no value to show, such as the
    // direction or a page not yet set, give their placeholder word.
    const Case cases[] = {
        {"SendGroup", {2, 1}, 0, "G2"},
        {"SendGroup", {12, 1}, 0, "DynGroup2_Dyn"},
        {"SendGroup", {2, 1}, 1, "Z1"},
        {"SendGroup", {2, 7}, 1, ""},   // beyond the zones
        {"SendGroup", {200, 0}, 0, ""}, // beyond the dynamic groups
        {"SendGroup", {-3, 0}, 0, ""},
        {"ObjectiveDone", {1}, 0, "\"Hold the bridge\""},
        {"ObjectiveDone", {13}, 0, ""},
        {"RunTrigger", {0}, 0, "\"" + std::string(96, 'T') + "...\""},
        {"RunTrigger", {1}, 0, ""}, // no such trigger
        {"StartTimer", {0, 45}, 1, "45"},
        {"SetResource", {0, 1, 7}, 1, "1"},
        {"CreateObject0", {0, 0, 0, 3, 1, pikeman}, 4, "Column"},
        {"CreateObject0", {0, 0, 0, 3, 1, pikeman}, 5, "Marovian pikeman"},
        {"CreateObject0", {0, 0, 0, 3, 1, -1}, 5, ""},
        {"CreateObject0", {0, 0, 0, 3, 1, 0x7F7F}, 5, ""},
        {"CreateObject0", {0, 0, 0, 3, 1, pikeman}, 3, "direction"},
        {"InitialUpgradeEx", {0, PackUpgrade(0, 0, 1)}, 1, "Pike drill"},
        {"ShowPageEx", {0}, 0, "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.argument));
        auto command = Make(c.function, c.values);
        EXPECT_EQ(scenario->GetArgumentString(*command, c.argument), c.shown);
    }
}

TEST_F(ScenarioTest, PageTextIsShownQuoted) {
    auto command = Make("ShowPageEx", {0});
    // The same command without a page record shows the placeholder "page". With a record attached,
    // the record's text is shown in place of the argument's value.
    command->page = std::make_unique<PageRecord>(PageRecord{0, "castle.gp", "Day one"});
    EXPECT_EQ(scenario->GetArgumentString(*command, 0), "\"Day one\"");
}

TEST_F(ScenarioTest, GetArgumentStringErrors) {
    auto command = Make("SendGroup", {0, 0});
    // SendGroup has two arguments, so 2 is the first index past the end. The limit is the bound
    // function's argument count, not the size of the argument arrays.
    for (int bad : {-1, 2, 8}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf([&] { scenario->GetArgumentString(*command, bad); }),
                  "Scenario::GetArgumentString - Incorrect argument index.");
    }
    auto formation = Make("CreateObject0", {0, 0, 0, 0, 0, 0});
    const int formations = static_cast<int>(scenario->Orders().size());
    // Set to the number of formations, one past the last valid index, since the range is
    // half-open. Unlike an unknown zone or unit type, a wrong formation throws.
    formation->value[4] = formations;
    EXPECT_EQ(ErrorOf([&] { scenario->GetArgumentString(*formation, 4); }),
              "Wrong Formation Index. Value " + std::to_string(formations) +
                  " is not in bounds [0, " + std::to_string(formations) + ").");

    // Built by hand to reach two errors that declared functions do not give: a group name the
    // scenario lacks, and a kind outside the known ones, which has to be written straight into the
    // array. The command keeps a pointer to this template, so the template must outlive it.
    Template odd;
    odd.AddArgGroup("unknown");
    odd.AddArgGroup("g");
    odd.kind[1] = 9;
    TermCommand bad;
    bad.SetFunction(&odd);
    EXPECT_EQ(ErrorOf([&] { scenario->GetArgumentString(bad, 0); }),
              "Scenario::GetArgumentString - object group <unknown> not found.");
    EXPECT_EQ(ErrorOf([&] { scenario->GetArgumentString(bad, 1); }),
              "Scenario::GetArgumentString - incorrect argument type.");
    // A command with no function has no arguments, so even index 0 is refused.
    TermCommand unbound;
    EXPECT_EQ(ErrorOf([&] { scenario->GetArgumentString(unbound, 0); }),
              "Scenario::GetArgumentString - Incorrect argument index.");
}

TEST_F(ScenarioTest, GetObjectString) {
    FillMap(3, 10);
    auto send = Make("SendGroup", {12, 2});
    EXPECT_EQ(scenario->GetObjectString(*send, 0), "DynGroup2_Dyn");
    EXPECT_EQ(scenario->GetObjectString(*send, 1), "Z2");
    send->value[0] = 4;
    EXPECT_EQ(scenario->GetObjectString(*send, 0), "G4");
    auto save = Make("SaveSelectedUnits", {3, 7});
    // SaveSelectedUnits numbers its argument within the dynamic groups themselves, so 7 is
    // DynGroup7_Dyn even though there are ten map groups. The same 7 in SendGroup would lie among
    // the map groups.
    EXPECT_EQ(scenario->GetObjectString(*save, 1), "DynGroup7_Dyn");
    EXPECT_EQ(scenario->GetObjectString(*save, 0), "3") << "other groups give the number";
    // The timer's duration is a plain integer and names no object, so asking for its object text
    // is an error, not an empty result.
    auto timer = Make("StartTimer", {1, 30});
    EXPECT_EQ(ErrorOf([&] { scenario->GetObjectString(*timer, 1); }),
              "Scenario::GetObjectString - argument doesn't have object type.");
    EXPECT_EQ(ErrorOf([&] { scenario->GetObjectString(*timer, 2); }),
              "Scenario::GetArgumentString - Incorrect argument index.");
}

// A name is looked up in several lists, and the result is a number in the list where it was found.
// Those numbers overlap: G0 and Pikeman(MA) both have the value 0, so the number alone does not
// tell which list matched.
TEST_F(ScenarioTest, ResolveObjectName) {
    FillMap(3, 4);
    scenario->MapGroups().Add("Z1"); // a map group that is also a zone
    scenario->MapGroups().Add("G0"); // a second group of the same name
    EXPECT_EQ(scenario->ResolveObjectName("Z1"), 1) << "zones first";
    EXPECT_EQ(scenario->ResolveObjectName("G0"), 0) << "the first equal text";
    // Four filled groups and the two added above make six map groups, so dynamic group 3 has the
    // number 6 + 3 = 9.
    EXPECT_EQ(scenario->ResolveObjectName("DynGroup3_Dyn"), 6 + 3);
    EXPECT_EQ(scenario->ResolveObjectName("Mortar(SP)"), PackUnitType(1, 3));
    EXPECT_EQ(scenario->ResolveObjectName("Nothing"), -1);
    EXPECT_EQ(scenario->FindUnitTypeByText("Pikeman(MA)"), 0);
}

// The index a script reader resolves names with gives what the scans give,
// where names repeat within a list and across the lists.
TEST_F(ScenarioTest, ObjectNameIndexResolvesAsTheScans) {
    FillMap(3, 4);
    scenario->MapGroups().Add("Z1");            // also a zone
    scenario->MapGroups().Add("G0");            // a second group of that name
    // Lands at map group index 6, yet the expected value is 7 + 3 = 10: dynamic groups are tried
    // before map groups, though their numbers come after them.
    scenario->MapGroups().Add("DynGroup3_Dyn"); // also a dynamic group
    scenario->Zones().Add("Z0");                // a second zone of that name
    // Built after the last name is added, so that the index and the scans work from the same
    // lists.
    const ObjectNameIndex index(*scenario);
    const struct {
        std::string_view name;
        int value;
    } cases[] = {
        {"Z0", 0},
        {"Z1", 1},
        {"G0", 0},
        {"G3", 3},
        {"DynGroup3_Dyn", 7 + 3},
        {"Mortar(SP)", PackUnitType(1, 3)},
        {"", -1},
        {"Nothing", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scenario->ResolveObjectName(c.name), c.value);
        EXPECT_EQ(index.Resolve(c.name), c.value);
    }
}

// Several declared functions may share a script name. BindCommand picks the one whose form,
// argument count and constant values match what was read, then stores the function in the command
// and composes its text.
TEST_F(ScenarioTest, BindCommandMatchesNameFormCountAndConstants) {
    FillMap(1, 5);
    TermCommand read;
    read.form = FormPlain;
    // These are the player, the constant and the amount. The constant 1 selects "Set wood" among
    // the SetResource declarations; a 9 in that place, as in the last case below, matches none.
    for (int v : {2, 1, 300})
        read.AddArg(v);
    const Template* bound = scenario->BindCommand(read, "SetResource");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->caption, "Set wood");
    EXPECT_EQ(read.text, "Set the wood of [Player2] to 300.");

    TermCommand negated;
    negated.form = FormNot;
    negated.AddArg(4);
    ASSERT_NE(scenario->BindCommand(negated, "IsSwitchOn"), nullptr);
    EXPECT_EQ(negated.function->caption, "Switch is off");

    TermCommand save;
    save.AddArg(1);
    // With five map groups, 12 means dynamic group 7 in the "groups" numbering. Binding learns
    // that this argument is counted within the dynamic groups and takes the five off again.
    save.AddArg(5 + 7); // resolved in the "groups" numbering
    ASSERT_NE(scenario->BindCommand(save, "SaveSelectedUnits"), nullptr);
    EXPECT_EQ(save.value[1], 7);

    TermCommand unknown;
    // Given an old function on purpose: a failed bind has to clear the pointer, so that the
    // command does not keep a function that does not fit.
    unknown.function = &scenario->Functions()[0];
    EXPECT_EQ(scenario->BindCommand(unknown, "NoSuchFunction"), nullptr);
    EXPECT_EQ(unknown.function, nullptr);
    TermCommand wrongConstant;
    for (int v : {0, 9, 1})
        wrongConstant.AddArg(v);
    EXPECT_EQ(scenario->BindCommand(wrongConstant, "SetResource"), nullptr);
}

} // namespace
