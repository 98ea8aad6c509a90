// The editor's text trees: the scenario tree of a scenario built from a small
// game data set, the function choosers against MakeChosenCommand over hand-made
// and generated catalogues, and the unit type and upgrade choosers.

#include "editor/model/editor_trees.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "tests/model/model_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace plotwright::model;

namespace fs = std::filesystem;

namespace {

// The expected strings in the tests are put together from these texts. Switch 3 shows as
// "[Switch3]", made of txtOpenBrace, txtSwitch, the number and txtCloseBrace. The space at the end
// of txtIfSmall is what parts "if" from the condition after it, so it must survive in this literal
// and in the reading.
constexpr const char* kStrings = "#STRINGS\r\n"
                                 "txtCONDITION Conditions\r\n"
                                 "txtACTION Actions\r\n"
                                 "txtALWAYS Always\r\n"
                                 "txtIF If\r\n"
                                 "txtTHEN Then\r\n"
                                 "txtELSE Else\r\n"
                                 "txtIfSmall if \r\n"
                                 "txtOpenBrace [\r\n"
                                 "txtCloseBrace ]\r\n"
                                 "txtPlayer Player\r\n"
                                 "txtDynGroup Group\r\n"
                                 "txtObjective Objective\r\n"
                                 "txtSwitch Switch\r\n"
                                 "txtTimer Timer\r\n"
                                 "#END\r\n";

// After its argument types each function has a phrase in which "<1 zone>" stands for the first
// argument. With "North" as zone 0, UnitsInZone with the values {0, 5} reads "Units in [North]
// above 5.": the first letter is raised and a full stop is added.
constexpr const char* kDeclarations =
    "#FUNCTIONS\r\n"
    "Always() \"always\" \"Always\"\r\n"
    "UnitsInZone([zones],[0..max]) \"units in <1 zone> above <2 n>\" \"Units in zone\"\r\n"
    "SwitchOn([switches]) \"<1 switch> is on\" \"Switch is on\"\r\n"
    "AskQuestionEx([_pages]) \"answer to <1 page> is yes\" \"Ask a question\"\r\n"
    "SetSwitch([switches]) \"set <1 switch>\" \"Set switch\"\r\n"
    "ShowPageEx([_pages]) \"show <1 page>\" \"Show page\"\r\n"
    "IfBlock() \"if block\" \"IF block\"\r\n"
    "#END\r\n"
    "#GROUPNAMES\r\n"
    "General \"General\"\r\n"
    "Switches \"Switches\"\r\n"
    "Story \"Story\"\r\n"
    "#END\r\n"
    "#GROUPS\r\n"
    "#nations\r\n"
    "Alpha\r\n"
    "Beta\r\n"
    "#END\r\n";

// General heads two separate runs of conditions with Switches between them, and the second run
// holds only AskQuestionEx. Outside an IF block that function is not offered, so the whole second
// General section has to disappear; inside one the headings are General, Switches, General.
constexpr const char* kStructure = "#CONDITION\r\n"
                                   "#General\r\n"
                                   "Always\r\n"
                                   "UnitsInZone\r\n"
                                   "#Switches\r\n"
                                   "SwitchOn\r\n"
                                   "#General\r\n"
                                   "AskQuestionEx\r\n"
                                   "#END\r\n"
                                   "#ACTION\r\n"
                                   "#Switches\r\n"
                                   "SetSwitch\r\n"
                                   "#Story\r\n"
                                   "ShowPageEx\r\n"
                                   "IfBlock\r\n"
                                   "#END\r\n";

// Each nation closes with a Rest entry, which the unit type chooser must leave out. Alpha has two
// unit types before it, Gamma one and Beta none, so Beta covers the nation that is listed with
// nothing under it.
constexpr const char* kUnits = "Alpha\r\n"
                               "Pike(AL) Pikeman\r\n"
                               "Musket(AL) Musketeer\r\n"
                               "Rest(AL) Other units\r\n"
                               "Beta\r\n"
                               "Rest(BE) Other units\r\n"
                               "Gamma\r\n"
                               "Horse(GA) Horseman\r\n"
                               "Rest(GA) Other units\r\n";

// The upgrade chooser drops the last two nations, so of these three only Alpha is shown; Beta and
// Gamma are there to be left out. Pike has two upgrades and Musket one, which makes position (0,
// 0, 1) valid and (0, 1, 1) invalid.
constexpr const char* kUpgrades = "Alpha Pike(Armor) Pike armour\r\n"
                                  "Alpha Pike(Drill) Pike drill\r\n"
                                  "Alpha Musket(Flint) Flintlock\r\n"
                                  "Beta Cart(Wheel) Iron wheels\r\n"
                                  "Gamma Horse(Shoe) Horse shoes\r\n";

// A game directory with the data set above in a fresh temporary folder.
class GameDir : public testsupport::DataSetScenarioTest {
protected:
    // Runs anew for each test, so the triggers and zones one test adds are not seen by the next.
    void SetUp() override {
        MakeScenario({.strings = kStrings,
                      .declarations = kDeclarations,
                      .structure = kStructure,
                      .units = kUnits,
                      .upgrades = kUpgrades});
    }

    // A command of the named function with the given argument values.
    std::unique_ptr<TermCommand> Call(std::string_view name, std::vector<int> values = {}) {
        auto command = std::make_unique<TermCommand>();
        // The name has to be one that kDeclarations declares, because the result of the lookup is
        // handed on without a check.
        command->SetFunction(scenario_->Functions().FindByName(name));
        // Fills the leading arguments by position and leaves the others as they are. The list must
        // not be longer than the command's own array of values.
        for (size_t i = 0; i < values.size(); ++i)
            command->value[i] = values[i];
        return command;
    }

    CommandBlock& AddTrigger(std::string name) {
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = std::move(name);
        // The reference is taken before the move because the pointer is null afterwards. Only
        // ownership passes to the scenario; the block stays at its address, so callers can go on
        // filling it through the returned reference.
        CommandBlock& added = *trigger;
        scenario_->Triggers().Append(std::move(trigger));
        return added;
    }
};

// Reads one level only, in order; children need a call of their own. Comparing the whole list in
// one assertion checks the number of nodes and their order along with the texts.
std::vector<std::string> Texts(const TextTree& nodes) {
    std::vector<std::string> texts;
    for (const auto& node : nodes)
        texts.push_back(node->text);
    return texts;
}

using Strings = std::vector<std::string>;

} // namespace

// No triggers must mean no nodes at all, rather than a root node with nothing under it.
TEST_F(GameDir, ScenarioWithoutTriggersGivesEmptyTree) {
    EXPECT_TRUE(BuildScenarioTree(*scenario_).empty());
}

// In the expected texts trigger names start with "&b", list headings with "&w" and conditions with
// "&y", while actions have no mark. A condition list without entries shows a single "&yAlways",
// but an empty ELSE list keeps its heading and shows nothing below it.
TEST_F(GameDir, ScenarioTreeShowsTriggersConditionsActionsAndIfBlocks) {
    // The first zone added gets index 0, which is the value the UnitsInZone command below passes
    // as its first argument.
    scenario_->Zones().Add("North");
    CommandBlock& first = AddTrigger("Start");
    first.actions.Append(Call("SetSwitch", {3}));
    CommandBlock& second = AddTrigger("Check");
    second.conditions.Append(Call("UnitsInZone", {0, 5}));
    second.conditions.Append(Call("SwitchOn", {1}));
    auto ifBlock = std::make_unique<IfBlock>();
    ifBlock->thenActions.Append(Call("SetSwitch", {2}));
    second.actions.Append(std::move(ifBlock));
    auto withElse = std::make_unique<IfBlock>();
    // The value -1 selects no page, so the placeholder in the phrase becomes empty and the spaces
    // on both sides of it remain: "Answer to  is yes." with two spaces.
    withElse->conditions.Append(Call("AskQuestionEx", {-1}));
    withElse->thenActions.Append(Call("SetSwitch", {4}));
    withElse->elseActions.Append(Call("SetSwitch", {5}));
    second.actions.Append(std::move(withElse));
    // Has to follow the last Append, so that the texts of all the commands added above are
    // composed before the tree is built.
    scenario_->UpdateTexts();

    const TextTree tree = BuildScenarioTree(*scenario_);
    // A wrong count must stop the test here, since the lines below index into the tree; the same
    // holds for the other ASSERT_EQ checks on node lists.
    ASSERT_EQ(Texts(tree), (Strings{"&bStart", "&bCheck"}));

    const TextNode& start = *tree[0];
    ASSERT_EQ(Texts(start.children), (Strings{"&wConditions", "&wActions"}));
    EXPECT_EQ(Texts(start.children[0]->children), Strings{"&yAlways"});
    EXPECT_EQ(Texts(start.children[1]->children), Strings{"Set [Switch3]."});

    const TextNode& check = *tree[1];
    EXPECT_EQ(Texts(check.children[0]->children),
              (Strings{"&yUnits in [North] above 5.", "&y[Switch1] is on."}));
    const TextTree& actions = check.children[1]->children;
    ASSERT_EQ(Texts(actions), (Strings{"if Always", "if Answer to  is yes."}));

    // An IF block without conditions and with an empty ELSE list.
    const TextNode& plain = *actions[0];
    ASSERT_EQ(Texts(plain.children), (Strings{"&wIf", "&wThen", "&wElse"}));
    EXPECT_EQ(Texts(plain.children[0]->children), Strings{"&yAlways"});
    EXPECT_EQ(Texts(plain.children[1]->children), Strings{"Set [Switch2]."});
    EXPECT_TRUE(plain.children[2]->children.empty());

    const TextNode& full = *actions[1];
    EXPECT_EQ(Texts(full.children[0]->children), Strings{"&yAnswer to  is yes."});
    EXPECT_EQ(Texts(full.children[2]->children), Strings{"Set [Switch5]."});
}

TEST_F(GameDir, ScenarioTreeRecomposesAnIfBlockFromItsConditions) {
    CommandBlock& trigger = AddTrigger("T");
    auto ifBlock = std::make_unique<IfBlock>();
    ifBlock->conditions.Append(Call("SwitchOn", {7}));
    // A wrong text is planted so that the test fails if the tree shows the stored one. The
    // expected text comes from the condition alone: value 7 gives "[Switch7] is on.", and
    // txtIfSmall puts "if " before it.
    ifBlock->text = "stale";
    trigger.actions.Append(std::move(ifBlock));
    trigger.conditions.UpdateText(*scenario_);
    // Only the IF block's conditions are stale: the tree composes them itself.
    const TextTree tree = BuildScenarioTree(*scenario_);
    const TextNode& shown = *tree[0]->children[1]->children[0];
    EXPECT_EQ(shown.text, "if [Switch7] is on.");
    EXPECT_EQ(Texts(shown.children[0]->children), Strings{"&y[Switch7] is on."});
}

// Zone 0 is North and zone 1 is South. One has a switch condition and a South condition, Both has
// a North and a South condition. After the two validations One keeps its switch condition and Both
// has nothing left, so it falls back to Always.
TEST_F(GameDir, PurgedConditionsLeaveTheRestOrAlways) {
    scenario_->Zones().Add("North");
    scenario_->Zones().Add("South");
    CommandBlock& one = AddTrigger("One");
    one.conditions.Append(Call("SwitchOn", {1}));
    one.conditions.Append(Call("UnitsInZone", {1, 2}));
    CommandBlock& both = AddTrigger("Both");
    both.conditions.Append(Call("UnitsInZone", {0, 1}));
    both.conditions.Append(Call("UnitsInZone", {1, 1}));
    scenario_->UpdateTexts();

    // The map editor renamed "South": every command that refers to it goes.
    scenario_->Zones()[1] = "East";
    scenario_->ValidateTriggers();
    // Index 0 exists again once West is added, so a check of the index alone would keep the North
    // condition of Both. The Always expected below requires validation to notice that the zone at
    // that index is a different one.
    scenario_->Zones().Clear();
    scenario_->Zones().Add("West");
    scenario_->ValidateTriggers();
    // Composes the texts again from what validation has left, before the tree reads them.
    scenario_->UpdateTexts();

    const TextTree tree = BuildScenarioTree(*scenario_);
    EXPECT_EQ(Texts(tree[0]->children[0]->children), Strings{"&y[Switch1] is on."});
    EXPECT_EQ(Texts(tree[1]->children[0]->children), Strings{"&yAlways"});
}

// --- function choosers

namespace {

// One made-up function for the catalogue. The name matters only where it is AskQuestionEx or
// IfBlock, which the chooser rules single out; neighbouring entries with the same section can
// share a heading.
struct Entry {
    std::string name;
    std::string section;
    bool condition;
};

// Adds the entries in the order given, so the position in the list is also the index in the
// catalogue. Tests rely on this when they compare a command's function with the address of, say,
// catalogue[4].
FunctionCatalogue MakeCatalogue(const std::vector<Entry>& entries) {
    FunctionCatalogue catalogue;
    int n = 0;
    for (const Entry& e : entries) {
        Template t;
        t.name = e.name;
        t.section = e.section;
        t.isCondition = e.condition;
        // The running number makes every caption unique even when names repeat, so a mix-up of two
        // entries with one name shows in the text. The fifth entry, C4, becomes "C4 #4".
        t.caption = e.name + " #" + std::to_string(n++);
        catalogue.Add(t);
    }
    return catalogue;
}

// The oracle of which entries a chooser offers, written from the rules.
bool Offered(const Template& t, ChooserKind kind) {
    // This test comes first, so the two name rules below apply only within their own kind: an
    // action named AskQuestionEx or a condition named IfBlock is an ordinary entry.
    if (t.isCondition != kind.conditions)
        return false;
    // Asking a question is offered as a condition only inside an IF block.
    if (kind.conditions && t.name == "AskQuestionEx" && !kind.inIfBlock)
        return false;
    // IF blocks do not nest: inside one, the action that would create another is held back.
    if (!kind.conditions && t.name == "IfBlock" && kind.inIfBlock)
        return false;
    return true;
}

// The first flag asks for conditions instead of actions, the second says that the chooser is
// opened inside an IF block. The four pairs are all the combinations there are.
constexpr ChooserKind kAllKinds[] = {{true, false}, {true, true}, {false, false}, {false, true}};

// Every item of the chooser tree gives, through MakeChosenCommand, the entry
// whose caption it shows, in catalogue order; every position beyond the tree
// gives none.
void ExpectChooserAgrees(FunctionCatalogue& catalogue, ChooserKind kind) {
    // Adds the kind to every failure message below, since the same checks run for several kinds.
    SCOPED_TRACE(testing::Message()
                 << "conditions=" << kind.conditions << " inIfBlock=" << kind.inIfBlock);
    // Holds pointers into the catalogue, which are later compared with the function of each
    // command. The catalogue must therefore stay unchanged until this helper returns.
    std::vector<const Template*> offered;
    for (const Template& t : catalogue)
        if (Offered(t, kind))
            offered.push_back(&t);

    const TextTree tree = BuildFunctionChooser(catalogue, kind);
    // Counts items across all sections and is not reset per section, because the offered list is
    // flat while the tree is split by headings.
    size_t next = 0;
    for (size_t s = 0; s < tree.size(); ++s) {
        const TextNode& section = *tree[s];
        // A failed ASSERT leaves only this helper, so the caller still goes on to its next kind or
        // round.
        ASSERT_FALSE(section.children.empty()) << "section " << s;
        if (s > 0) { // a new section opens only where the heading changes
            EXPECT_NE(tree[s - 1]->text, section.text);
        }
        for (size_t i = 0; i < section.children.size(); ++i, ++next) {
            // Guards the reads of offered[next] below when the tree has more items than the rules
            // allow.
            ASSERT_LT(next, offered.size());
            EXPECT_EQ(section.children[i]->text, offered[next]->caption);
            EXPECT_EQ(section.text, offered[next]->section);
            auto command =
                MakeChosenCommand(catalogue, kind, static_cast<int>(s), static_cast<int>(i));
            ASSERT_NE(command, nullptr) << s << "," << i;
            EXPECT_EQ(command->function, offered[next]);
        }
        // The position just past the last item must give no command; it must not run over into the
        // first item of the next section.
        EXPECT_EQ(MakeChosenCommand(catalogue, kind, static_cast<int>(s),
                                    static_cast<int>(section.children.size())),
                  nullptr);
    }
    // Catches the opposite mistake to the check inside the loop: entries that the rules offer but
    // the tree lacks.
    EXPECT_EQ(next, offered.size());
    EXPECT_EQ(MakeChosenCommand(catalogue, kind, static_cast<int>(tree.size()), 0), nullptr);
    // Negative positions are refused for the section as well as for the item.
    EXPECT_EQ(MakeChosenCommand(catalogue, kind, -1, 0), nullptr);
    EXPECT_EQ(MakeChosenCommand(catalogue, kind, 0, -1), nullptr);
}

} // namespace

// Sections follow runs of equal headings, not distinct headings. The conditions run A, A, B, A,
// which gives three sections, and the later A is not merged into the first.
TEST(FunctionChooser, RepeatedHeadingGivesASectionEachTime) {
    FunctionCatalogue catalogue = MakeCatalogue({{"C1", "A", true},
                                                 {"C2", "A", true},
                                                 {"C3", "B", true},
                                                 {"X1", "A", false},
                                                 {"C4", "A", true}});
    const TextTree tree = BuildFunctionChooser(catalogue, {true, false});
    ASSERT_EQ(Texts(tree), (Strings{"A", "B", "A"}));
    EXPECT_EQ(Texts(tree[0]->children), (Strings{"C1 #0", "C2 #1"}));
    EXPECT_EQ(Texts(tree[2]->children), Strings{"C4 #4"});
    // Section 2 is the second A and its item 0 is C4. The action X1 sits before C4 in the
    // catalogue but takes up no position, so the result is catalogue[4]. Comparing addresses
    // proves that the command points at the catalogue's own entry and not at a copy.
    auto command = MakeChosenCommand(catalogue, {true, false}, 2, 0);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->function, &catalogue[4]);
    // An action between two conditions of one heading does not split it.
    EXPECT_EQ(Texts(BuildFunctionChooser(catalogue, {false, false})), Strings{"A"});
}

// Covers a catalogue with entries of the wrong kind only and one with no entries. Position (0, 0)
// must give null there instead of the condition that does exist.
TEST(FunctionChooser, NoQualifyingFunctionGivesEmptyTree) {
    FunctionCatalogue conditionsOnly = MakeCatalogue({{"C1", "A", true}});
    EXPECT_TRUE(BuildFunctionChooser(conditionsOnly, {false, false}).empty());
    EXPECT_EQ(MakeChosenCommand(conditionsOnly, {false, false}, 0, 0), nullptr);
    FunctionCatalogue empty;
    EXPECT_TRUE(BuildFunctionChooser(empty, {true, false}).empty());
}

TEST(FunctionChooser, AskQuestionOnlyInsideAndIfBlockOnlyOutsideAnIfBlock) {
    FunctionCatalogue catalogue = MakeCatalogue({{"AskQuestionEx", "Q", true},
                                                 {"Near", "Q", true},
                                                 {"IfBlock", "Flow", false},
                                                 {"Win", "Flow", false}});
    EXPECT_EQ(Texts(BuildFunctionChooser(catalogue, {true, false})[0]->children),
              Strings{"Near #1"});
    EXPECT_EQ(Texts(BuildFunctionChooser(catalogue, {true, true})[0]->children),
              (Strings{"AskQuestionEx #0", "Near #1"}));
    EXPECT_EQ(Texts(BuildFunctionChooser(catalogue, {false, false})[0]->children),
              (Strings{"IfBlock #2", "Win #3"}));
    EXPECT_EQ(Texts(BuildFunctionChooser(catalogue, {false, true})[0]->children),
              Strings{"Win #3"});
    // IfBlock is filtered out before positions are counted, so item 0 is Win, the entry at index
    // 3. Counting the hidden entry would give IfBlock here.
    auto command = MakeChosenCommand(catalogue, {false, true}, 0, 0);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->function, &catalogue[3]);
}

TEST(FunctionChooser, ChooserAndMakeChosenCommandAgreeOnGeneratedCatalogues) {
    // The fixed seed and the raw engine output, whose sequence the standard defines, give the same
    // catalogues on every run, so a failing round number can be reproduced.
    std::mt19937 random(20240611);
    const char* names[] = {"Fn", "AskQuestionEx", "IfBlock", "Other"};
    // So few names and headings make the special functions and repeated neighbouring headings
    // frequent. The empty heading has to behave like any other.
    const char* headings[] = {"A", "B", "C", ""};
    for (int round = 0; round < 400; ++round) {
        std::vector<Entry> entries;
        // Sizes run from 0 to 23, so an empty catalogue is a possible case too.
        const int size = static_cast<int>(random() % 24);
        for (int i = 0; i < size; ++i)
            entries.push_back({names[random() % 4], headings[random() % 4], random() % 2 == 0});
        FunctionCatalogue catalogue = MakeCatalogue(entries);
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (ChooserKind kind : kAllKinds)
            ExpectChooserAgrees(catalogue, kind);
    }
}

TEST_F(GameDir, ChosenCommandIsBoundToTheDeclaredFunction) {
    FunctionCatalogue& catalogue = scenario_->Functions();
    // Conditions outside an IF block: General (Always, UnitsInZone), Switches
    // (SwitchOn); AskQuestionEx under a second General is left out.
    const TextTree tree = BuildFunctionChooser(catalogue, {true, false});
    ASSERT_EQ(Texts(tree), (Strings{"General", "Switches"}));
    EXPECT_EQ(Texts(BuildFunctionChooser(catalogue, {true, true})),
              (Strings{"General", "Switches", "General"}));
    // Position (0, 1) is the second condition under General, UnitsInZone. Its two arguments come
    // from the declaration "([zones],[0..max])", and a newly chosen command has no page yet.
    auto command = MakeChosenCommand(catalogue, {true, false}, 0, 1);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->function->name, "UnitsInZone");
    EXPECT_EQ(command->argumentCount, 2);
    EXPECT_EQ(command->page, nullptr);
    ExpectChooserAgrees(catalogue, {true, false});
    ExpectChooserAgrees(catalogue, {false, true});
}

// --- unit type and upgrade choosers

TEST_F(GameDir, UnitTypeChooserLeavesOutEachNationsLastUnitType) {
    const TextTree tree = BuildUnitTypeChooser(scenario_->UnitTypes());
    ASSERT_EQ(Texts(tree), (Strings{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Texts(tree[0]->children), (Strings{"Pikeman", "Musketeer"}));
    EXPECT_TRUE(tree[1]->children.empty()); // a single unit type shows nothing
    EXPECT_EQ(Texts(tree[2]->children), Strings{"Horseman"});

    // The expected numbers fit nation + 256 * unit type: Musketeer is 0 + 256 * 1 = 256 and
    // Horseman is 2 + 256 * 0 = 2. Positions the tree does not show give -1, among them Beta's
    // only entry and a fourth nation that does not exist.
    EXPECT_EQ(ChosenUnitType(scenario_->UnitTypes(), 0, 1), 256);
    EXPECT_EQ(ChosenUnitType(scenario_->UnitTypes(), 2, 0), 2);
    EXPECT_EQ(ChosenUnitType(scenario_->UnitTypes(), 0, 2), -1); // the catch-all entry
    EXPECT_EQ(ChosenUnitType(scenario_->UnitTypes(), 1, 0), -1);
    EXPECT_EQ(ChosenUnitType(scenario_->UnitTypes(), 3, 0), -1);
}

TEST_F(GameDir, UpgradeChooserLeavesOutTheLastTwoNations) {
    const TextTree tree = BuildUpgradeChooser(scenario_->Upgrades());
    ASSERT_EQ(Texts(tree), Strings{"Alpha"});
    // The upgrade lines name only "Pike" and "Musket"; the texts expected here are the display
    // names from the unit list.
    ASSERT_EQ(Texts(tree[0]->children), (Strings{"Pikeman", "Musketeer"}));
    EXPECT_EQ(Texts(tree[0]->children[0]->children), (Strings{"Pike armour", "Pike drill"}));
    EXPECT_EQ(Texts(tree[0]->children[1]->children), Strings{"Flintlock"});

    // Upgrades add a third part, 65536 * upgrade, to the number: Pike drill is 0 + 256 * 0 + 65536
    // * 1, and Flintlock is 0 + 256 * 1 + 65536 * 0.
    EXPECT_EQ(ChosenUpgrade(scenario_->Upgrades(), 0, 0, 1), 65536);
    EXPECT_EQ(ChosenUpgrade(scenario_->Upgrades(), 0, 1, 0), 256);
    EXPECT_EQ(ChosenUpgrade(scenario_->Upgrades(), 0, 1, 1), -1);
    EXPECT_EQ(ChosenUpgrade(scenario_->Upgrades(), 1, 0, 0), -1); // not shown
}

// With the last two nations left out, the number to show would come to 0, -1 and -2 for these
// catalogues. The results below zero must count as none and must not turn into a huge unsigned
// bound.
TEST(UpgradeChooser, FewerThanThreeNationsShowNone) {
    NationCatalog two(2);
    two[0].name = "A";
    two[1].name = "B";
    EXPECT_TRUE(BuildUpgradeChooser(two).empty());
    EXPECT_TRUE(BuildUpgradeChooser(NationCatalog(1)).empty());
    EXPECT_TRUE(BuildUpgradeChooser(NationCatalog{}).empty());
    EXPECT_EQ(ChosenUpgrade(NationCatalog{}, 0, 0, 0), -1);
}
