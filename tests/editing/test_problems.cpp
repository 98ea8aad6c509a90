// The problems check, where-used and find of the editing layer. The check: a
// table of small missions on the sample map, each with exactly one problem
// of its kind, and the sample mission with no error. Where-used and find on
// the sample mission; the places they give are the tree items that show the
// matches.

#include "editor/editing/find_text.h"
#include "editor/editing/object_refs.h"
#include "editor/editing/problems.h"
#include "editor/files/script_reader.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"
#include "scen_editor_fixture.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::editing;
using namespace editingtest;

namespace {

class ProblemsTest : public ScenEditorTest {
public:
    // One trigger that has no problem: ALWAYS, send the first map group to
    // the first zone.
    void BuildBase() {
        CommandBlock& base = AppendTrigger("Base");
        base.actions.Append(MakeCommand("SendGroup", {0, 0}));
        editor->UpdateTexts();
    }
    std::unique_ptr<TermCommand> PageCall(const std::string& picture) {
        auto call = MakeCommand("ShowPageEx", {0});
        call->page = std::make_unique<PageRecord>(PageRecord{0, picture, "Dawn at the ford."});
        call->UpdateText(*editor);
        return call;
    }
    // Opens the sample mission Thornvale from a copy of the whole sample.
    MissionState OpenSample() {
        onGame->game.CopyWholeSample();
        MissionState state;
        EXPECT_TRUE(OpenMission(*editor, "Maps\\Thornvale.m3d", false, state));
        editor->RefreshTree();
        return state;
    }
    // The text of the tree item at a place, without its mark.
    std::string ItemText(const CommandPlace& place) {
        const TreeItem* item = tree.view.ItemAt(place.path);
        if (!item)
            return "(no item)";
        const std::string& text = item->text;
        return text.size() >= 2 && text[0] == '&' ? text.substr(2) : text;
    }
};

struct ProblemCase {
    const char* label;
    // Adds the one problem to the base mission; returns what the reader left out.
    std::function<std::vector<DroppedStatement>(ProblemsTest&)> make;
    ProblemKind kind;
    Severity severity;
    std::string textPart;
};

class OneProblem : public ProblemsTest, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(OneProblem, IsTheOnlyProblemOfItsMission) {
    BuildBase();
    const std::vector<DroppedStatement> leftOut = GetParam().make(*this);
    editor->UpdateTexts();
    const std::vector<Problem> problems = CheckProblems(*editor, leftOut);
    std::string texts;
    for (const Problem& problem : problems)
        texts += problem.text + "\n";
    ASSERT_EQ(problems.size(), 1u) << texts;
    EXPECT_EQ(problems[0].kind, GetParam().kind);
    EXPECT_EQ(problems[0].severity, GetParam().severity);
    EXPECT_NE(problems[0].text.find(GetParam().textPart), std::string::npos) << problems[0].text;
    EXPECT_EQ(CountErrors(problems), GetParam().severity == Severity::Error ? 1 : 0);
}

std::vector<DroppedStatement> None() {
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OneProblem,
    ::testing::Values(
        ProblemCase{"LeftOutByTheReader",
                    [](ProblemsTest& test) {
                        const std::string group = test.editor->MapGroups()[0];
                        MissionTexts texts;
                        texts.script = "#SCRIPT\r\nCONDITION \t ALWAYS\r\nACTION \t\t\r\n"
                                       "\tSendGroup( " +
                                       group +
                                       ",Z0 ), \r\n"
                                       "\tSendGroup( " +
                                       group + ",Nowhere ) \r\n#END\r\n";
                        texts.script.replace(texts.script.find("Z0"), 2, test.editor->Zones()[0]);
                        MissionState state;
                        ReadMissionTexts(*test.editor, texts, state);
                        test.editor->Trigger(0)->text = "Base";
                        EXPECT_EQ(state.dropped.size(), 1u);
                        return state.dropped;
                    },
                    ProblemKind::LeftOut, Severity::Error, "Nowhere"},
        ProblemCase{"ZoneGoneFromTheMap",
                    [](ProblemsTest& test) {
                        // A call on the last zone, then a map without it.
                        TextList& zones = test.editor->Zones();
                        test.editor->Trigger(0)->actions.Append(
                            test.MakeCommand("SendGroup", {0, zones.Count() - 1}));
                        TextList fewer;
                        for (int z = 0; z + 1 < zones.Count(); ++z)
                            fewer.Add(zones[z]);
                        zones = fewer;
                        return None();
                    },
                    ProblemKind::GoneObject, Severity::Error, "zone"},
        ProblemCase{
            "SwitchOutOfItsGroup",
            [](ProblemsTest& test) {
                test.editor->Trigger(0)->actions.Append(test.MakeCommand("SetSwitch", {300, 1}));
                return None();
            },
            ProblemKind::Unfilled, Severity::Error, "Argument 1"},
        ProblemCase{"PageCallWithoutPage",
                    [](ProblemsTest& test) {
                        test.editor->Trigger(0)->actions.Append(
                            test.MakeCommand("ShowPageEx", {0}));
                        return None();
                    },
                    ProblemKind::Unfilled, Severity::Error, "Argument 1"},
        ProblemCase{"TriggerNumberNamingNoTrigger",
                    [](ProblemsTest& test) {
                        test.editor->Trigger(0)->actions.Append(
                            test.MakeCommand("RunTrigger", {7}));
                        return None();
                    },
                    ProblemKind::NoSuchTrigger, Severity::Error, "no trigger"},
        ProblemCase{"MissionNameTooLongForTheMap",
                    [](ProblemsTest& test) {
                        test.editor->SetMissionName(std::string(100, 'x'));
                        return None();
                    },
                    ProblemKind::ScriptPathTooLong, Severity::Error, "too long"},
        ProblemCase{"SwitchTestedNeverSet",
                    [](ProblemsTest& test) {
                        test.editor->Trigger(0)->conditions.Append(
                            test.MakeCommand("IsSwitchOn", {3}));
                        return None();
                    },
                    ProblemKind::TestedNeverSet, Severity::Warning, "Switch3"},
        ProblemCase{
            "TimerStartedNeverTested",
            [](ProblemsTest& test) {
                test.editor->Trigger(0)->actions.Append(test.MakeCommand("StartTimer", {2, 30}));
                return None();
            },
            ProblemKind::SetNeverTested, Severity::Warning, "Timer2"},
        ProblemCase{"NamedTimerNobodyUses",
                    [](ProblemsTest& test) {
                        test.editor->GetGroup(kTimersGroup)[2] = "Countdown";
                        return None();
                    },
                    ProblemKind::Unused, Severity::Warning, "Countdown"},
        ProblemCase{
            "TwoTriggersOfOneName",
            [](ProblemsTest& test) {
                test.AppendTrigger("Base").actions.Append(test.MakeCommand("SendGroup", {0, 0}));
                return None();
            },
            ProblemKind::SameName, Severity::Warning, "Base"},
        ProblemCase{"TriggerWithoutActions",
                    [](ProblemsTest& test) {
                        test.AppendTrigger("Idle");
                        return None();
                    },
                    ProblemKind::NoActions, Severity::Warning, "no actions"},
        ProblemCase{"PagePictureMissing",
                    [](ProblemsTest& test) {
                        test.editor->Trigger(0)->actions.Append(test.PageCall("Nowhere.gp"));
                        return None();
                    },
                    ProblemKind::MissingPicture, Severity::Warning, "Nowhere.gp"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// A trigger or IF block whose conditions were all left out reads as one
// without conditions: saved, it would run at once. That is an error of its
// own, once for the list; one condition left of two is not.
TEST_F(ProblemsTest, ConditionsAllLeftOutAreAnErrorOfTheirOwn) {
    const std::string group = editor->MapGroups()[0];
    const std::string zone = editor->Zones()[0];
    const std::string gone = "GroupInZone( " + group + ",Nowhere )";
    MissionTexts texts;
    texts.script = "#SCRIPT\r\n"
                   "CONDITION \t" +
                   gone + " AND " + gone +
                   "\r\nACTION \t\t\r\n"
                   "\tSendGroup( " +
                   group + "," + zone +
                   " ) \r\n"
                   "CONDITION \t" +
                   gone + " AND GroupInZone( " + group + "," + zone +
                   " )\r\n"
                   "ACTION \t\t\r\n"
                   "\tIF " +
                   gone + "\r\n\t[\r\n\t\tSendGroup( " + group + "," + zone +
                   " ) \r\n\t]\r\n#END\r\n";
    MissionState state;
    ReadMissionTexts(*editor, texts, state);
    ASSERT_EQ(state.dropped.size(), 4u);
    std::vector<std::pair<ProblemKind, int>> found;
    for (const Problem& problem : CheckProblems(*editor, state.dropped))
        if (problem.severity == Severity::Error)
            found.push_back({problem.kind, problem.place.trigger});
    const std::vector<std::pair<ProblemKind, int>> expected = {
        {ProblemKind::LeftOut, 0},          {ProblemKind::LeftOut, 0},
        {ProblemKind::LeftOut, 1},          {ProblemKind::LeftOut, 1},
        {ProblemKind::NoConditionsLeft, 0}, {ProblemKind::NoConditionsLeft, 1}};
    EXPECT_EQ(found, expected) << "the second trigger keeps a condition; its IF block does not";
}

TEST_F(ProblemsTest, AMissionWithoutFaultsHasNoProblems) {
    BuildBase();
    CommandBlock& second = AppendTrigger("Second");
    second.conditions.Append(MakeCommand("IsSwitchOn", {3}));
    second.actions.Append(MakeCommand("SetSwitch", {3, 0}));
    second.actions.Append(PageCall("Castle.gp"));
    editor->UpdateTexts();
    EXPECT_TRUE(CheckProblems(*editor).empty());
}

// The map re-read lost its last group: a call on it names a group that has
// gone, while a call on a dynamic group (numbered behind the groups the map
// had) or on a map group that stayed names what it did.
TEST_F(ProblemsTest, AMapGroupGoneIsAProblemButTheDynamicGroupsBehindItAreNot) {
    BuildBase();
    TextList& groups = editor->MapGroups();
    editor->RecordGroupCounts(); // as reading the map does
    const int recorded = editor->RecordedGroupCount();
    ASSERT_GE(groups.Count(), 2);
    ASSERT_GE(editor->DynGroups().Count(), 2);
    CommandBlock& trigger = *editor->Trigger(0);
    trigger.actions.Append(MakeCommand("SendGroup", {recorded + 1, 0})); // a dynamic group
    trigger.actions.Append(MakeCommand("SendGroup", {recorded - 1, 0})); // the last map group
    editor->UpdateTexts();
    const std::string lost = groups[recorded - 1];
    TextList fewer;
    for (int g = 0; g + 1 < groups.Count(); ++g)
        fewer.Add(groups[g]);
    groups = fewer;

    const std::vector<Problem> problems = CheckProblems(*editor);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ProblemKind::GoneObject);
    EXPECT_EQ(problems[0].place.command, trigger.actions.GetUnchecked(2))
        << "the lost group's call";
    EXPECT_NE(problems[0].text.find(lost), std::string::npos) << problems[0].text;
}

// The window checks again after the map or a picture changed outside the
// editor: the check says what it read, and a change of any of it is seen.
TEST_F(ProblemsTest, TheInputsOfACheckShowWhatChangedOutside) {
    BuildBase();
    editor->Trigger(0)->actions.Append(PageCall("Castle.gp"));
    editor->Trigger(0)->actions.Append(PageCall("Dusk.gp"));
    editor->UpdateTexts();
    CheckInputs inputs;
    ASSERT_EQ(CheckProblems(*editor, {}, &inputs).size(), 1u); // Dusk.gp is missing
    ASSERT_EQ(inputs.pictures.size(), 2u);
    EXPECT_TRUE(inputs.pictures[0].second);
    EXPECT_FALSE(inputs.pictures[1].second);
    EXPECT_TRUE(InputsAsChecked(*editor, inputs));

    testsupport::WriteFile(inputs.pictures[1].first, "picture");
    EXPECT_FALSE(InputsAsChecked(*editor, inputs));
    std::filesystem::remove(inputs.pictures[1].first);
    EXPECT_TRUE(InputsAsChecked(*editor, inputs));

    editor->GetGroup(kZonesGroup)[0] = "Elsewhere"; // the map re-read renamed a zone
    EXPECT_FALSE(InputsAsChecked(*editor, inputs));
}

// Problems as lines that say everything a problem holds.
std::string Listed(const std::vector<Problem>& problems) {
    std::string listed;
    for (const Problem& problem : problems) {
        listed += std::to_string(static_cast<int>(problem.kind)) + " " +
                  std::to_string(problem.place.trigger) + " " + problem.text;
        for (const int level : problem.place.path.level)
            listed += " " + std::to_string(level);
        listed += problem.place.command ? " call\n" : "\n";
    }
    return listed;
}

// A check that keeps what it found looks again only at the triggers marked
// as edited, and gives what a whole check gives: after edits in place, with
// the triggers moved, with briefing pages numbered anew, after the map lost a
// zone and with a trigger fewer.
TEST_F(ProblemsTest, AKeptCheckGivesWhatAWholeCheckGives) {
    const MissionState state = OpenSample();
    ASSERT_GE(editor->Triggers().Count(), 3);
    KeptChecks kept;
    const auto expectWhole = [&](const char* after) {
        const std::vector<Problem> partly = CheckProblems(*editor, state.dropped, nullptr, &kept);
        const std::vector<Problem> whole = CheckProblems(*editor, state.dropped);
        EXPECT_EQ(Listed(partly), Listed(whole)) << after;
        EXPECT_TRUE(partly == whole) << after;
    };
    const auto append = [&](int trigger, std::unique_ptr<TermCommand> call, bool first = false) {
        CommandBlock& block = *editor->Trigger(trigger);
        call->UpdateText(*editor);
        if (first)
            block.actions.InsertAfter(-1, std::move(call));
        else
            block.actions.Append(std::move(call));
        block.MarkEdited();
    };
    expectWhole("the first check");
    const size_t before = CheckProblems(*editor, state.dropped).size();

    append(1, MakeCommand("RunTrigger", {999}));
    append(2, MakeCommand("StartTimer", {2, 30}));
    expectWhole("calls added to two triggers");
    EXPECT_EQ(CheckProblems(*editor, state.dropped).size(), before + 2);

    // A move changes no trigger in place: the problems of the moved triggers
    // move with them, and the pages behind the first trigger's are numbered anew.
    append(1, PageCall("Nowhere.gp"));
    expectWhole("a missing briefing picture");
    editor->Triggers().MoveDown(0);
    expectWhole("the first trigger moved down");
    AppendTrigger("Last but one").actions.Append(MakeCommand("RunTrigger", {998}));
    AppendTrigger("Last").actions.Append(MakeCommand("RunTrigger", {997}));
    editor->UpdateTexts();
    expectWhole("two triggers added");
    editor->Triggers().MoveDown(editor->Triggers().Count() - 2);
    expectWhole("the last two triggers swapped");

    // A timer set twice in trigger 2, once in trigger 3 and never tested: the
    // warning stands at the first set, the first of trigger 2 and, once trigger
    // 2 moved down, trigger 3's.
    const auto firstSetOfTimer2 = [&] {
        for (const Problem& problem : CheckProblems(*editor, state.dropped, nullptr, &kept))
            if (problem.kind == ProblemKind::SetNeverTested &&
                problem.text.find("Timer2") != std::string::npos)
                return problem.place.command;
        return static_cast<const Command*>(nullptr);
    };
    append(2, MakeCommand("StartTimer", {2, 45}), true);
    append(3, MakeCommand("StartTimer", {2, 60}));
    expectWhole("a timer set in two triggers");
    EXPECT_EQ(firstSetOfTimer2(), editor->Trigger(2)->actions.Get(0));
    const Command* inThree =
        editor->Trigger(3)->actions.Get(editor->Trigger(3)->actions.Count() - 1);
    editor->Triggers().MoveDown(2);
    expectWhole("the trigger of the first set moved down");
    EXPECT_EQ(firstSetOfTimer2(), inThree);

    // Names and actions: a trigger named as an earlier one, one without
    // actions; then two different names that share a kept hash.
    editor->Trigger(3)->text = editor->Trigger(0)->Name();
    editor->Trigger(3)->MarkEdited();
    editor->Trigger(4)->actions.Clear();
    editor->Trigger(4)->MarkEdited();
    expectWhole("a name taken twice, a trigger without actions");
    ASSERT_NE(editor->Trigger(1)->Name(), editor->Trigger(0)->Name());
    kept.triggers[1].nameHash = kept.triggers[0].nameHash;
    expectWhole("two names with the same hash");

    TextList& zones = editor->Zones();
    TextList fewer;
    for (int z = 0; z + 1 < zones.Count(); ++z)
        fewer.Add(zones[z]);
    zones = fewer;
    expectWhole("the map without its last zone");

    editor->Triggers().Delete(1);
    expectWhole("a trigger deleted");
}

TEST_F(ProblemsTest, TheSampleMissionHasNoError) {
    const MissionState state = OpenSample();
    const std::vector<Problem> problems = CheckProblems(*editor, state.dropped);
    for (const Problem& problem : problems)
        EXPECT_EQ(problem.severity, Severity::Warning) << problem.text;
}

// A problem's place is the item of the call in the tree, also inside an IF
// block, and errors come before warnings.
TEST_F(ProblemsTest, ProblemsArePlacedOnTheirTreeItems) {
    BuildSample(); // trigger "A" with an IF block, trigger "B" without actions
    IfOf(TriggerAt(0), 1).thenActions.Append(MakeCommand("RunTrigger", {9}));
    editor->UpdateTexts();
    editor->RefreshTree();
    const std::vector<Problem> problems = CheckProblems(*editor);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].kind, ProblemKind::NoSuchTrigger);
    EXPECT_EQ(problems[0].place.path, Path({0, 1, 1, 1, 2}));
    EXPECT_EQ(ItemText(problems[0].place), problems[0].place.command->text);
    EXPECT_EQ(problems[1].kind, ProblemKind::NoActions);
    EXPECT_EQ(ItemText(problems[1].place), "B");
}

TEST_F(ProblemsTest, WhereUsedFollowsTheBoundValues) {
    OpenSample();
    const std::vector<ObjectRef> ford = FindObjects(*editor, "Old Ford");
    ASSERT_EQ(ford.size(), 1u);
    EXPECT_EQ(ford[0].kind, ObjectKind::Zone);
    const std::vector<ObjectUse> uses = WhereUsed(*editor, ford[0]);
    EXPECT_GE(uses.size(), 2u);
    for (const ObjectUse& use : uses) {
        EXPECT_NE(use.call->text.find("Old Ford"), std::string::npos) << use.call->text;
        EXPECT_EQ(ItemText(use.place), use.call->text);
    }
    EXPECT_EQ(UseCounts(*editor, ObjectKind::Zone)[static_cast<size_t>(ford[0].index)],
              static_cast<int>(uses.size()));

    // A dynamic group is found by its name without "_Dyn", and its uses are
    // those of CreateObject0 (a dynamic-group argument) and of the calls that
    // name it in a map-group argument alike.
    const std::vector<ObjectRef> relief = FindObjects(*editor, "Relief", ObjectKind::DynGroup);
    ASSERT_EQ(relief.size(), 1u);
    std::set<std::string> functions;
    for (const ObjectUse& use : WhereUsed(*editor, relief[0]))
        functions.insert(use.call->function->name);
    EXPECT_TRUE(functions.count("CreateObject0"));
    EXPECT_TRUE(functions.count("SendGroup"));

    // Renaming the zone changes no use: they follow the value, not the text.
    editor->Zones()[ford[0].index] = "Old Bridge";
    EXPECT_EQ(WhereUsed(*editor, ford[0]).size(), uses.size());
    EXPECT_TRUE(FindObjects(*editor, "Old Ford").empty());
}

TEST_F(ProblemsTest, FindIgnoresLetterCaseInLatinAndCyrillic) {
    OpenSample();
    const std::vector<TextMatch> ford = FindText(*editor, "OLD FORD");
    ASSERT_GE(ford.size(), 2u);
    for (const TextMatch& match : ford) {
        EXPECT_TRUE(TextNeedle("old ford").In(match.text)) << match.text;
        EXPECT_EQ(ItemText(match.place), match.text);
    }
    for (size_t i = 1; i < ford.size(); ++i)
        EXPECT_LE(ford[i - 1].place.trigger, ford[i].place.trigger) << "tree order";

    // Data in 1251: Cyrillic capitals find small letters.
    editor->Trigger(0)->text = platform::Utf8ToCp1251("Атака у брода");
    const std::vector<TextMatch> cyrillic = FindText(*editor, platform::Utf8ToCp1251("БРОДА"));
    ASSERT_EQ(cyrillic.size(), 1u);
    EXPECT_EQ(cyrillic[0].place.path, Path({0}));
    EXPECT_TRUE(FindText(*editor, "").empty());
}

// The needle's skips must never step over a match: a table of the places a
// skip could go wrong, then random texts of a small alphabet (many partial
// matches) checked against the standard library's search with the same
// letter case rule.
TEST(TextNeedleTest, FindsWhatAPlainSearchFinds) {
    const std::string ya = platform::Utf8ToCp1251("я"), YA = platform::Utf8ToCp1251("Я");
    struct Case {
        std::string text, needle;
        bool found;
    };
    const std::vector<Case> cases = {
        {"Old Ford", "old ford", true},   // the whole text
        {"Old Ford", "OLD FORD!", false}, // longer than the text
        {"the ford", "THE", true},        // at the start
        {"to the Ford", "ford", true},    // at the end
        {"aaab", "aab", true},            // after a partial match
        {"abcabcabd", "abcabd", true},    // a repeat inside the needle
        {"xxdxxd", "dxxe", false},        // last byte matches, the rest not
        {"fordd", "dd", true},            // the needle's last letter twice
        {"", "a", false},
        {"anything", "", true},
        {"Z" + ya + "z", YA + "Z", true}, // Cyrillic folded as Latin is
        {"Z" + YA + "z", ya + "z", true},
    };
    for (const Case& each : cases)
        EXPECT_EQ(TextNeedle(each.needle).In(each.text), each.found)
            << '"' << each.text << "\" / \"" << each.needle << '"';

    const auto same = [](char a, char b) {
        return platform::LowerCase1251(static_cast<unsigned char>(a)) ==
               platform::LowerCase1251(static_cast<unsigned char>(b));
    };
    std::mt19937 random(20);
    const std::string letters = "abAB" + ya + YA;
    const auto draw = [&](size_t length) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text.push_back(letters[random() % letters.size()]);
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string needle = draw(1 + random() % 5);
        const TextNeedle prepared(needle);
        const std::string text = draw(random() % 24);
        const bool expected =
            std::search(text.begin(), text.end(), needle.begin(), needle.end(), same) != text.end();
        ASSERT_EQ(prepared.In(text), expected) << '"' << text << "\" / \"" << needle << '"';
    }
}

} // namespace
