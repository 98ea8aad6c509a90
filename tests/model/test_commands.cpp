/*
 * Checks how command lists, single commands, IF blocks and triggers keep their order, compose
 * their texts, clone themselves and survive a changed map. The list tests use bare blocks that
 * carry only a name, while the ScenarioTest cases take functions from the sample data and pass
 * argument values as indices into the lists that FillMap has filled. The map-change tests depend
 * on an order of calls: texts are composed and group counts recorded against the old map, then the
 * lists are replaced, then validation runs. Composed texts are compared whole, so the sentences in
 * the sample data are part of what is tested.
 */
#include "editor/model/check.h"
#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "model_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace plotwright::model;

namespace {

using testsupport::ScenarioTest;

// The fallback text makes an action that wrongly succeeds fail the string comparison readably.
// Only EditorError is caught; another exception type leaves this helper and fails the test by
// itself.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EditorError& e) {
        return e.what();
    }
    return "(no error)";
}

// Sets nothing but the text, which is what Names reads, so it serves as a cheap, recognisable list
// element.
std::unique_ptr<CommandBlock> Trigger(const std::string& name) {
    auto trigger = std::make_unique<CommandBlock>();
    trigger->text = name;
    return trigger;
}

// Puts a semicolon after each text, so one comparison covers count and order: two elements give
// "a;b;", an empty list gives "".
std::string Names(const CommandSeq& list) {
    std::string names;
    for (const auto& command : list)
        names += command->text + ";";
    return names;
}

TEST(CommandSeq, ListOperations) {
    CommandSeq list;
    // The index names the element to insert behind. An empty list has no element 0, so only -1,
    // the front, is accepted.
    EXPECT_EQ(ErrorOf([&] { list.InsertAfter(0, Trigger("x")); }),
              "Cannot insert element to the list.");
    list.InsertAfter(-1, Trigger("b"));
    EXPECT_EQ(Names(list), "b;");
    list.InsertAfter(-1, Trigger("a"));
    list.Append(Trigger("d"));
    // The list is a, b, d here, so inserting after index 1 puts c between b and d.
    list.InsertAfter(1, Trigger("c"));
    EXPECT_EQ(Names(list), "a;b;c;d;");
    EXPECT_EQ(ErrorOf([&] { list.InsertAfter(4, Trigger("x")); }),
              "Cannot insert element to the list.");

    // Moving past either end, or with an index outside the list, is reported as -1 and leaves the
    // order alone; it doesn't throw as InsertAfter does.
    EXPECT_EQ(list.MoveUp(0), -1);
    EXPECT_EQ(list.MoveDown(3), -1);
    EXPECT_EQ(list.MoveUp(4), -1);
    EXPECT_EQ(list.MoveDown(-1), -1);
    EXPECT_EQ(Names(list), "a;b;c;d;");
    // MoveUp(1) swaps a and b, giving b, a, c, d; MoveDown(2) then swaps c and d.
    EXPECT_EQ(list.MoveUp(1), 0);
    EXPECT_EQ(list.MoveDown(2), 0);
    EXPECT_EQ(Names(list), "b;a;d;c;");

    EXPECT_EQ(list.Get(4), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Delete(4), -1);
    // Three of the four elements are left after this: a, d, c. Remove(1) then hands d to the
    // caller, and with a and c remaining, index 2 is out of range.
    EXPECT_EQ(list.Delete(0), 3);
    std::unique_ptr<Command> removed = list.Remove(1);
    EXPECT_EQ(removed->text, "d");
    // Remove throws on a bad index, where Delete answers -1.
    EXPECT_EQ(ErrorOf([&] { list.Remove(2); }), "List index when deleting is out of bounds.");
    EXPECT_EQ(ErrorOf([&] { list.Remove(-1); }), "List index when deleting is out of bounds.");

    // The test still owns the removed command, so the list must not take over the pointer it is
    // given here.
    list.Set(0, *removed);
    EXPECT_EQ(Names(list), "d;c;");
    EXPECT_NE(list.Get(0), removed.get()) << "Set stores a clone";
    // Setting beyond the end is ignored: nothing is appended and nothing is thrown.
    list.Set(5, *removed);
    EXPECT_EQ(list.Count(), 2);

    CommandSeq copy;
    copy.Append(Trigger("old"));
    copy.Assign(list);
    EXPECT_EQ(Names(copy), "d;c;");
    // Self-assignment has to keep the elements; clearing the target before reading the source
    // would empty both.
    copy.Assign(copy);
    EXPECT_EQ(Names(copy), "d;c;");
    // The copy must still read the same after its source is emptied, which proves that it doesn't
    // share the elements.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Names(copy), "d;c;");
}

TEST(CommandSeq, CollectTexts) {
    CommandSeq list;
    TextList out;
    out.Add("stale");
    list.Append(Trigger("a"));
    list.CollectTexts(out);
    // A count of 1 shows that the earlier "stale" entry was replaced and not added to.
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0], "a");
    // Together with "a" this makes 257 commands, more than the text list takes.
    for (int i = 0; i < 256; ++i)
        list.Append(Trigger("t"));
    EXPECT_EQ(ErrorOf([&] { list.CollectTexts(out); }), "List is overfilled.");
}

TEST(TermCommand, AddArgAndSetFunction) {
    TermCommand command;
    EXPECT_EQ(command.type, Command::kTermCommand);
    for (int i = 0; i < kMaxArguments; ++i)
        command.AddArg(i);
    EXPECT_EQ(ErrorOf([&] { command.AddArg(9); }),
              "TermCommand::AddArg - Can't add extra argument to command.");
    Template t;
    t.AddArgGroup("g");
    // Binding a function replaces the arguments added above: the count drops to the template's
    // two, the group argument starts at 0, the constant brings its 4, and a value behind the new
    // arguments reads 0.
    t.AddIntConst(4);
    t.form = FormNot;
    command.SetFunction(&t);
    EXPECT_EQ(command.argumentCount, 2);
    EXPECT_EQ(command.form, FormNot);
    EXPECT_EQ(command.value[0], 0);
    EXPECT_EQ(command.value[1], 4);
    EXPECT_EQ(command.value[7], 0);
}

TEST_F(ScenarioTest, ComposedTexts) {
    FillMap(3, 2);
    EXPECT_EQ(Make("Always", {})->text, "Always.");
    // The values are indices: 1 picks G1 from the map groups and 2 picks Z2 from the zones.
    auto send = Make("SendGroup", {1, 2});
    EXPECT_EQ(send->text, "Send [G1] to [Z2].");
    EXPECT_EQ(send->argumentText[0], "G1");
    EXPECT_EQ(Make("StartTimer", {3, 60})->text, "Start [Timer3] for 60 seconds.");
    EXPECT_EQ(Make("MissionTimeElapsed", {30})->text, "30 seconds of the mission have passed.");
    EXPECT_EQ(Make("ObjectiveDone", {0})->text, "Objective \"Objective0\" is done.");
    auto unfilled = Make("SendGroup", {1, 2});
    // Parsing the slots again leaves them unfilled, so the sentence shows default texts in place
    // of G1 and Z2. MarkSlotsFilled below undoes this.
    unfilled->function->ParseSlots();
    unfilled->UpdateText(*scenario);
    EXPECT_EQ(unfilled->text, "Send [group] to [zone].");
    unfilled->function->MarkSlotsFilled();
    // Bytes above 127 must reach the composed text unchanged.
    scenario->GetGroup("players")[0] = "\xE1\xEE\xF0";
    EXPECT_EQ(Make("PlayerDefeated", {0})->text, "[\xE1\xEE\xF0] is defeated.");
}

TEST_F(ScenarioTest, LongTextsAreKeptWhole) {
    FillMap(1, 1);
    scenario->Zones()[0] = std::string(300, 'z');
    scenario->MapGroups()[0] = std::string(300, 'g');
    auto send = Make("SendGroup", {0, 0});
    // Each argument text is cut at 96 characters; the sentence beyond 512 bytes stays whole.
    EXPECT_EQ(send->text,
              "Send [" + std::string(96, 'g') + "...] to [" + std::string(96, 'z') + "...].");
    // Works on a copy, so the scenario's own "Always" keeps its sentence and arguments.
    Template longSentence = *Function("Always");
    longSentence.sentence = std::string(2000, 'a') + " <1:x>";
    longSentence.argumentCount = 0;
    longSentence.AddArgChInteger(0, -1);
    longSentence.ParseSlots();
    TermCommand command;
    command.SetFunction(&longSentence);
    command.value[0] = 5;
    command.UpdateText(*scenario);
    // The seven extra characters are the space, the five of "chint" and the full stop. Neither the
    // value 5 nor the slot's own "x" appears.
    EXPECT_EQ(command.text.size(), 2000u + 7u);
    EXPECT_EQ(command.text.substr(2000), " chint.") << "unfilled slots show their default text";
}

TEST_F(ScenarioTest, ConditionTexts) {
    FillMap(2, 2);
    auto trigger = Trigger("T");
    trigger->UpdateText(*scenario);
    // A trigger without conditions reads as one that applies always.
    EXPECT_EQ(trigger->conditions.text, "Always.");
    trigger->conditions.Append(Make("GroupInZone", {0, 1}));
    trigger->conditions.Append(Make("IsSwitchOn", {2}));
    trigger->UpdateText(*scenario);
    // Condition texts are joined with no separator between them.
    EXPECT_EQ(trigger->conditions.text, "Group [G0] is in [Z1].[Switch2] is on.");
    EXPECT_EQ(trigger->text, "T");
}

TEST_F(ScenarioTest, CloneKeepsEverything) {
    FillMap(2, 2);
    auto trigger = Trigger("Guard");
    trigger->repeatCount = kNoTimesLine;
    trigger->conditions.Append(Make("GroupInZone", {0, 1}));
    auto page = Make("ShowPageEx", {0});
    page->page = std::make_unique<PageRecord>(PageRecord{3, "castle.gp", "Day one"});
    trigger->actions.Append(std::move(page));
    auto ifBlock = std::make_unique<IfBlock>();
    ifBlock->thenActions.Append(Make("SendGroup", {1, 0}));
    trigger->actions.Append(std::move(ifBlock));
    trigger->UpdateText(*scenario);

    std::unique_ptr<Command> copy = trigger->Clone();
    // Clone returns the base type, so the casts also check that each copy kept its real class.
    auto* clone = dynamic_cast<CommandBlock*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->text, "Guard");
    EXPECT_EQ(clone->repeatCount, kNoTimesLine);
    EXPECT_EQ(clone->conditions.text, trigger->conditions.text);
    auto* clonedPage = dynamic_cast<TermCommand*>(clone->actions.Get(0));
    ASSERT_NE(clonedPage, nullptr);
    ASSERT_TRUE(clonedPage->page);
    EXPECT_EQ(*clonedPage->page, (PageRecord{3, "castle.gp", "Day one"}));
    // The page record is owned by its command, so equal contents at a different address are
    // needed: a deep copy.
    EXPECT_NE(clonedPage->page.get(),
              dynamic_cast<TermCommand*>(trigger->actions.Get(0))->page.get());
    EXPECT_EQ(clonedPage->argumentText[0], "") << "a clone's argument texts wait for UpdateText";
    clone->UpdateText(*scenario);
    // The argument text comes from the page record's title, in quotes, and not from the value 0.
    EXPECT_EQ(clonedPage->argumentText[0], "\"Day one\"");
}

TEST_F(ScenarioTest, IfBlockRecomposesItsBranches) {
    FillMap(2, 2);
    IfBlock block;
    block.conditions.Append(Make("IsSwitchOn", {1}));
    block.thenActions.Append(Make("SendGroup", {1, 0}));
    block.elseActions.Append(Make("SendGroup", {0, 1}));
    block.UpdateText(*scenario);
    EXPECT_EQ(block.text, "if [Switch1] is on.");

    std::unique_ptr<Command> copy = block.Clone();
    auto& clone = dynamic_cast<IfBlock&>(*copy);
    // A clone starts with empty argument texts. Composing them first gives Validate names to
    // compare; -1 means that the block stands as it is.
    clone.UpdateText(*scenario);
    EXPECT_EQ(clone.Validate(*scenario), -1);
    EXPECT_EQ(clone.thenActions.Count(), 1) << "the branches were recomposed, so nothing is purged";
    EXPECT_EQ(clone.elseActions.Count(), 1);

    IfBlock other;
    other.CopyFrom(block);
    EXPECT_EQ(other.type, Command::kIfBlock);
    EXPECT_EQ(other.thenActions.Count(), 1);
    EXPECT_EQ(other.conditions.Count(), 1);
}

TEST_F(ScenarioTest, PurgeAfterTheMapChanged) {
    FillMap(3, 2);
    auto trigger = Trigger("T");
    trigger->conditions.Append(Make("GroupInZone", {0, 1})); // zone Z1
    trigger->actions.Append(Make("SendGroup", {0, 1}));      // zone Z1
    trigger->actions.Append(Make("SendGroup", {1, 1}));      // zone Z1
    trigger->actions.Append(Make("SendGroup", {1, 2}));      // zone Z2
    auto ifBlock = std::make_unique<IfBlock>();
    ifBlock->conditions.Append(Make("GroupInZone", {1, 1}));
    ifBlock->thenActions.Append(Make("SendGroup", {0, 2}));
    trigger->actions.Append(std::move(ifBlock));
    scenario->Triggers().Append(std::move(trigger));
    // Composing stores the names behind the indices. Validation needs them to find the same zone
    // again once the list has changed.
    scenario->UpdateTexts();
    scenario->RecordGroupCounts();

    // Z1 was renamed in the map editor, Z2 moved to the front.
    scenario->Zones().Clear();
    for (const char* zone : {"Z2", "Z0", "Renamed"})
        scenario->Zones().Add(zone);
    // Validation has to come before the texts are composed anew. The other way round, index 1
    // would already read "Z0" and the loss of Z1 would go unnoticed.
    scenario->ValidateTriggers();
    scenario->UpdateTexts();

    const CommandBlock* kept = scenario->Trigger(0);
    EXPECT_EQ(kept->conditions.Count(), 0);
    EXPECT_EQ(kept->conditions.text, "Always.");
    ASSERT_EQ(kept->actions.Count(), 2) << "the first two actions named the renamed zone";
    // Z2 was index 2 and is found by name at index 0, so the value is rewritten and the sentence
    // still names Z2.
    EXPECT_EQ(dynamic_cast<TermCommand*>(kept->actions.Get(0))->value[1], 0);
    EXPECT_EQ(kept->actions.Get(0)->text, "Send [G1] to [Z2].");
    const auto* block = dynamic_cast<const IfBlock*>(kept->actions.Get(1));
    ASSERT_NE(block, nullptr) << "an IF block whose conditions were purged stays";
    EXPECT_EQ(block->conditions.Count(), 0);
    EXPECT_EQ(block->thenActions.Count(), 1);
}

TEST_F(ScenarioTest, DynamicGroupsFollowTheNumberOfMapGroups) {
    FillMap(1, 10);
    scenario->RecordGroupCounts();
    auto grow = Make("SendGroup", {12, 0}); // dynamic group 2 behind 10 map groups
    auto shrink = grow->Clone();
    auto gone = Make("SendGroup", {9, 0});
    auto& shrunk = dynamic_cast<TermCommand&>(*shrink);
    shrunk.UpdateText(*scenario);
    EXPECT_EQ(grow->argumentText[0], "DynGroup2_Dyn");

    // Nothing records the counts again, so 10 remains the reference for both changes: 12 - 10 + 11
    // = 13 here, and 12 - 10 + 8 = 10 for the clone below.
    FillMap(1, 11);
    EXPECT_EQ(grow->Validate(*scenario), -1);
    EXPECT_EQ(grow->value[0], 13);
    grow->UpdateText(*scenario);
    EXPECT_EQ(grow->argumentText[0], "DynGroup2_Dyn");

    FillMap(1, 8);
    EXPECT_EQ(shrunk.Validate(*scenario), -1);
    EXPECT_EQ(shrunk.value[0], 10);
    shrunk.UpdateText(*scenario);
    EXPECT_EQ(shrunk.argumentText[0], "DynGroup2_Dyn");
    // Index 9 lay below the 10 map groups, so it meant G9 and not a dynamic group. With 8 groups
    // left it can't be shifted, and the result is 0 instead of -1.
    EXPECT_EQ(gone->Validate(*scenario), 0) << "map group G9 has gone";
}

TEST_F(ScenarioTest, ValidateTriggersRenumbersOnce) {
    FillMap(1, 10);
    scenario->RecordGroupCounts();
    auto trigger = Trigger("T");
    trigger->actions.Append(Make("SendGroup", {12, 0}));
    scenario->Triggers().Append(std::move(trigger));
    scenario->UpdateTexts();
    FillMap(1, 11);
    scenario->ValidateTriggers();
    // The shift by one must be applied once; applying it again would give 14.
    scenario->ValidateTriggers(); // a second activation without a change
    const auto* send = dynamic_cast<TermCommand*>(scenario->Trigger(0)->actions.Get(0));
    EXPECT_EQ(send->value[0], 13);
}

TEST_F(ScenarioTest, UnboundCommandsStayAsTheyAre) {
    TermCommand unbound;
    unbound.text = "kept";
    unbound.UpdateText(*scenario);
    EXPECT_EQ(unbound.text, "kept");
    // With no function bound there is nothing to compose or compare, so the text stays and the
    // command counts as valid.
    EXPECT_EQ(unbound.Validate(*scenario), -1);
}

} // namespace
