// The sample mission of gamedata/UserMissions: the committed files are what
// the generator writes, the committed mission opens again with every trigger
// as the generator built it, and the generator's check refuses commands whose
// arguments the editor would not accept.

#include "tools/missiongen/sample_mission.h"

#include "editor/files/map_scenario.h"
#include "editor/files/script_reader.h"
#include "editor/model/command_block.h"
#include "editor/model/string_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::files;

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

const fs::path kSampleGame = testsupport::SampleGameDir();

// The regular files under a folder, as paths relative to it, sorted.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    // Directory iteration has no fixed order; sorting makes two listings comparable. Folders are
    // left out, so an empty one goes unnoticed.
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder));
    std::sort(files.begin(), files.end());
    return files;
}

// A copy of the sample game directory in a game folder (the per-user folders
// beside it), with the string table loaded from it.
class GameCopy {
public:
    // Without missions the copy has no UserMissions folder at all. The string table is loaded
    // last, because it is read from the copied files.
    explicit GameCopy(bool withMissions) {
        folder_.CopySample({"Data", "Maps", "Missions"});
        if (withMissions)
            folder_.CopySample({"UserMissions"});
        StringTable::Load(folder_.GamePath());
    }

    const fs::path& Game() const { return folder_.Game(); }

    // A scenario of this game directory, reset, with the sample map read.
    std::unique_ptr<Scenario> MapScenario() const {
        // The objects are reset before the map is read into them. A failed load is only recorded
        // with EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
        auto scenario = std::make_unique<Scenario>(Game());
        scenario->ResetObjects();
        EXPECT_TRUE(LoadMap(*scenario, missiongen::kSampleMap));
        return scenario;
    }

private:
    // Owns the folder on disk. Tests declare the copy before their scenarios, so it is destroyed
    // after them.
    testsupport::GameFolder folder_{"sample_mission"};
};

// Runs the generator program on a game directory; its exit status.
int RunGenerator(const fs::path& game) {
    // Runs as a process of its own, so the test sees exactly what a user's run would leave on
    // disk.
    return testsupport::RunProcess(MISSIONGEN_PROGRAM, {game.string()}).exitCode;
}

// --- the committed files are the generator's output

struct StartState {
    const char* name;
    bool withMissions;                          // the committed mission is there already
    // May be empty; the test checks before it calls, since calling an empty std::function throws.
    std::function<void(const fs::path&)> spoil; // what to damage before the run
};

// GoogleTest would otherwise print the parameter as raw bytes, because it cannot print a struct
// holding a std::function.
void PrintTo(const StartState& state, std::ostream* out) {
    *out << state.name;
}

class GeneratorOutput : public ::testing::TestWithParam<StartState> {};

TEST_P(GeneratorOutput, EqualsTheCommittedFilesByteForByte) {
    GameCopy copy(GetParam().withMissions);
    if (GetParam().spoil)
        GetParam().spoil(copy.Game());
    // Fatal: without a successful run there is no output worth comparing.
    ASSERT_EQ(RunGenerator(copy.Game()), 0);

    const fs::path committed = kSampleGame / "UserMissions";
    const fs::path written = copy.Game() / "UserMissions";
    const std::vector<fs::path> files = FilesUnder(committed);
    // Equal lists mean that no file is missing and none is left over. Fatal, since the loop reads
    // each file from both folders.
    ASSERT_EQ(FilesUnder(written), files);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        // A plain comparison in EXPECT_TRUE keeps bitmaps and scripts out of the failure text; the
        // trace names the file.
        EXPECT_TRUE(ReadFile(written / file) == ReadFile(committed / file));
    }
    // Two equal lists could still lack the same file, so the parts a mission needs are named one
    // by one.
    for (const char* file : {"Thornvale.add", "Thornvale/Thornvale.cms", "Thornvale/Thornvale.txt",
                             "Thornvale/Thornvale.dsc", "Thornvale/Thornvale.bmp"})
        EXPECT_NE(std::find(files.begin(), files.end(), fs::path(file)), files.end()) << file;
    // The map already names the mission's script, so the export leaves it as committed.
    EXPECT_TRUE(ReadFile(copy.Game() / "Maps" / "Thornvale.m3d") ==
                ReadFile(kSampleGame / "Maps" / "Thornvale.m3d"));
}

// The first start has nothing to build on. The second has a truncated script, a changed text, a
// missing picture and a map naming another folder. Both must end in the same bytes, so the output
// cannot depend on what was there before.
INSTANTIATE_TEST_SUITE_P(
    Starts, GeneratorOutput,
    ::testing::Values(StartState{"NoUserMissionsFolder", false, nullptr},
                      StartState{"StaleMissionAndMapField", true,
                                 [](const fs::path& game) {
                                     const fs::path mission = game / "UserMissions" / "Thornvale";
                                     WriteFile(mission / "Thornvale.cms", "cut");
                                     WriteFile(mission / "Thornvale.txt", "#BRIEFING faces 0\r\n");
                                     fs::remove(mission / "Thornvale.bmp");
                                     // Another script path in the map's field.
                                     const fs::path map = game / "Maps" / "Thornvale.m3d";
                                     std::string bytes = ReadFile(map);
                                     const std::string path = "UserMissions\\Thornvale\\";
                                     const size_t at = bytes.find(path);
                                     // Ends only this lambda, not the test, but keeps replace()
                                     // from throwing on a position that was not found.
                                     ASSERT_NE(at, std::string::npos);
                                     // Both paths are equally long, so the map file keeps its size
                                     // and everything after the field stays in place.
                                     bytes.replace(at, path.size(), "UserMissions\\Elsewhere\\");
                                     WriteFile(map, bytes);
                                 }}),
    [](const ::testing::TestParamInfo<StartState>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST(GeneratorProgram, RefusesAFolderWithoutGameData) {
    GameCopy copy(false);
    // The program is pointed at the Maps folder inside the copy. It must report failure with
    // status 1, and must not create a mission folder in the game directory above either.
    EXPECT_EQ(RunGenerator(copy.Game() / "Maps"), 1);
    EXPECT_FALSE(fs::exists(copy.Game() / "UserMissions"));
}

// --- the committed mission opens with every trigger

void ExpectSameCommand(const Command* opened, const Command* built);

// Calls ExpectSameCommand, which comes back here for the lists of an IF block, so nested commands
// are compared to the same depth. The count check is fatal because GetUnchecked takes the index as
// it is.
void ExpectSameList(const CommandSeq& opened, const CommandSeq& built) {
    ASSERT_EQ(opened.Count(), built.Count());
    for (int i = 0; i < built.Count(); ++i) {
        SCOPED_TRACE("command " + std::to_string(i));
        ExpectSameCommand(opened.GetUnchecked(i), built.GetUnchecked(i));
    }
}

void ExpectSameCommand(const Command* opened, const Command* built) {
    // Fatal, because the casts of the opened command below rely on it having the same class as the
    // built one. Only the built command is examined with dynamic_cast.
    ASSERT_EQ(opened->type, built->type);
    EXPECT_EQ(opened->text, built->text);
    if (const auto* call = dynamic_cast<const TermCommand*>(built)) {
        const auto& read = static_cast<const TermCommand&>(*opened);
        // A call whose function was not found on reading would otherwise be dereferenced in the
        // next lines.
        ASSERT_NE(read.function, nullptr);
        EXPECT_EQ(read.function->name, call->function->name);
        EXPECT_EQ(read.function->caption, call->function->caption);
        EXPECT_EQ(read.form, call->form);
        // Fatal for the sake of the loop, which indexes the values of both commands by the built
        // one's count.
        ASSERT_EQ(read.argumentCount, call->argumentCount);
        for (int a = 0; a < call->argumentCount; ++a) {
            // The script numbers a page by its place in the page list; the
            // value the editor stores for a page argument is never written.
            if (call->function->kind[a] == kArgSpecial && call->function->group[a] == "pages")
                continue;
            EXPECT_EQ(read.value[a], call->value[a]) << "argument " << a;
        }
        // Either both calls carry a page or neither does; only then may both pointers be followed.
        ASSERT_EQ(read.page != nullptr, call->page != nullptr);
        if (call->page) {
            EXPECT_EQ(*read.page, *call->page);
        }
        return;
    }
    // Whatever is not a call must be an IF block. Its conditions and both branches are compared as
    // lists of their own.
    const auto* block = dynamic_cast<const IfBlock*>(built);
    ASSERT_NE(block, nullptr);
    const auto& read = static_cast<const IfBlock&>(*opened);
    ExpectSameList(read.conditions.conditions, block->conditions.conditions);
    ExpectSameList(read.thenActions, block->thenActions);
    ExpectSameList(read.elseActions, block->elseActions);
}

// Compares two scenarios, one built in memory by the generator's code and one read from the
// committed files, so a statement lost or altered by writing and reading shows up.
TEST(CommittedMission, OpensWithEveryTriggerAsBuilt) {
    GameCopy copy(true);
    auto built = copy.MapScenario();
    missiongen::BuildSampleMission(*built);

    auto opened = std::make_unique<Scenario>(copy.Game());
    MissionState state;
    // The inner assertion catches a refused file and the outer one an exception; either ends the
    // test before the empty scenario is compared.
    ASSERT_NO_THROW(ASSERT_TRUE(OpenMission(*opened, missiongen::kSampleMap, false, state)));
    // A mission that opens but loses statements on the way would be listed here.
    EXPECT_TRUE(state.dropped.empty());
    opened->UpdateTexts();

    EXPECT_EQ(opened->Title(), built->Title());
    EXPECT_EQ(opened->Description(), built->Description());
    // Arguments such as zones and groups are stored as positions in these lists, so equal numbers
    // in the triggers mean the same thing only when the lists agree, order included.
    for (const std::string_view group :
         {kPlayersGroup, kDynGroupsGroup, kObjectivesGroup, kSwitchesGroup, kTimersGroup,
          kZonesGroup, kMapGroupsGroup}) {
        SCOPED_TRACE(group);
        const TextList& a = opened->GetGroup(group);
        const TextList& b = built->GetGroup(group);
        ASSERT_EQ(a.Count(), b.Count());
        for (int i = 0; i < b.Count(); ++i)
            EXPECT_EQ(a[i], b[i]);
    }
    // Fatal, since the loop fetches triggers of both scenarios by the built one's index.
    ASSERT_EQ(opened->Triggers().Count(), built->Triggers().Count());
    EXPECT_GE(built->Triggers().Count(), 8);
    EXPECT_LE(built->Triggers().Count(), 15);
    for (int t = 0; t < built->Triggers().Count(); ++t) {
        const CommandBlock* a = opened->Trigger(t);
        const CommandBlock* b = built->Trigger(t);
        SCOPED_TRACE("trigger " + std::to_string(t) + " " + b->Name());
        EXPECT_EQ(a->Name(), b->Name());
        EXPECT_EQ(a->repeatCount, b->repeatCount);
        ExpectSameList(a->conditions.conditions, b->conditions.conditions);
        ExpectSameList(a->actions, b->actions);
    }
    // What came from the files must satisfy the generator's own check too, not just equal the
    // built mission.
    EXPECT_TRUE(missiongen::CheckMission(*opened, copy.Game()).empty());
}

// The mission uses what the task of a sample mission asks for.
TEST(CommittedMission, UsesEveryKindOfStatementItShouldShow) {
    // The mission is built in memory here, so the committed mission files are not needed.
    GameCopy copy(false);
    auto built = copy.MapScenario();
    missiongen::BuildSampleMission(*built);
    std::vector<std::string> used;
    int ifWithElse = 0;
    // A std::function captured by reference, because a lambda cannot call itself by name. It walks
    // IF blocks too, so calls inside conditions and branches count as used.
    const std::function<void(const CommandSeq&)> note = [&](const CommandSeq& list) {
        for (const auto& command : list) {
            if (const auto* call = dynamic_cast<const TermCommand*>(command.get())) {
                used.push_back(call->function->name);
            } else if (const auto* block = dynamic_cast<const IfBlock*>(command.get())) {
                // The comparison adds 1 for a block with at least one ELSE action and 0 otherwise.
                ifWithElse += block->elseActions.Count() > 0;
                note(block->conditions.conditions);
                note(block->thenActions);
                note(block->elseActions);
            }
        }
    };
    for (int t = 0; t < built->Triggers().Count(); ++t) {
        note(built->Trigger(t)->conditions.conditions);
        note(built->Trigger(t)->actions);
    }
    EXPECT_GE(ifWithElse, 1);
    for (const char* name : {"ShowPageEx", "AskQuestionEx", "CreateObject0", "EnableUnit",
                             "InitialUpgradeEx", "VarValue", "EnableMission", "DisableMission",
                             "CompleteMission", "PreserveTrigger", "StartTimer", "SetSwitch"})
        EXPECT_NE(std::find(used.begin(), used.end(), name), used.end()) << name;
}

// --- the check

// The first call of that function in the trigger of that name, conditions,
// actions and IF branches included.
TermCommand* FindCall(Scenario& s, const std::string& trigger, const std::string& function) {
    // Depth first: conditions before actions, THEN before ELSE. Once something is found, each
    // level of the search returns at its next step. The pointer leads into the scenario itself, so
    // a change through it spoils the mission; it is valid as long as the command stays there.
    TermCommand* found = nullptr;
    const std::function<void(const CommandSeq&)> search = [&](const CommandSeq& list) {
        for (const auto& command : list) {
            if (found)
                return;
            if (auto* call = dynamic_cast<TermCommand*>(command.get())) {
                if (call->function->name == function)
                    found = call;
            } else if (auto* block = dynamic_cast<IfBlock*>(command.get())) {
                search(block->conditions.conditions);
                search(block->thenActions);
                search(block->elseActions);
            }
        }
    };
    for (int t = 0; t < s.Triggers().Count() && !found; ++t)
        if (s.Trigger(t)->Name() == trigger) {
            search(s.Trigger(t)->conditions.conditions);
            search(s.Trigger(t)->actions);
        }
    // A misspelt name in a case thus fails with a message and not with a null pointer.
    if (!found)
        throw std::runtime_error("no " + function + " in " + trigger);
    return found;
}

// The first trigger with exactly this name; like FindCall it throws when there is none, so callers
// need no check.
CommandBlock* TriggerNamed(Scenario& s, const std::string& name) {
    for (int t = 0; t < s.Triggers().Count(); ++t)
        if (s.Trigger(t)->Name() == name)
            return s.Trigger(t);
    throw std::runtime_error("no trigger " + name);
}

// One damaged mission: how to damage it, and what the check must say about it.
struct Spoiled {
    const char* name;
    const char* trigger; // the trigger the problem is reported in
    std::function<void(Scenario&)> spoil;
    const char* problem; // a part of the reported sentence
};

void PrintTo(const Spoiled& spoiled, std::ostream* out) {
    *out << spoiled.name;
}

class MissionCheck : public ::testing::TestWithParam<Spoiled> {};

// The mission must pass before the damage and give exactly one problem after it. So each case may
// break a single rule; a change with side effects would yield a second report and fail.
TEST_P(MissionCheck, ReportsTheOneSpoiledCommand) {
    GameCopy copy(false);
    auto scenario = copy.MapScenario();
    missiongen::BuildSampleMission(*scenario);
    ASSERT_TRUE(missiongen::CheckMission(*scenario, copy.Game()).empty());

    GetParam().spoil(*scenario);
    const std::vector<std::string> problems = missiongen::CheckMission(*scenario, copy.Game());
    ASSERT_EQ(problems.size(), 1u);
    // The report names the trigger in brackets, as in "(Briefing)", which also shows that the
    // problem was found in the right place.
    EXPECT_NE(problems[0].find(std::string("(") + GetParam().trigger + ")"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
}

// Many cases sit just past a limit: with 8 zones the valid positions are 0 to 7, so Count() itself
// is the first wrong one, and a direction of 256 is one above 255. The others keep every number
// valid and break a rule about place, nesting, pages or binding.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissionCheck,
    ::testing::Values(
        Spoiled{
            "ZoneBehindTheLast", "Briefing",
            [](Scenario& s) { FindCall(s, "Briefing", "SendGroup")->value[1] = s.Zones().Count(); },
            "is not one of the 8 entries"},
        Spoiled{"GroupBehindTheDynamicGroups", "Allies arrive",
                [](Scenario& s) {
                    // Map groups and dynamic groups share one numbering, the dynamic ones
                    // following. With 5 and 3 of them, 7 would be the last valid number and 8 the
                    // one used here.
                    FindCall(s, "Allies arrive", "ChangeOwner")->value[0] =
                        s.MapGroups().Count() + s.DynGroups().Count();
                },
                "is not one of the"},
        Spoiled{"ChangedConstant", "Briefing",
                [](Scenario& s) { FindCall(s, "Briefing", "SetResource")->value[1] = 2; },
                "the constant 0 was changed to 2"},
        Spoiled{"NumberBelowItsBound", "Briefing",
                [](Scenario& s) { FindCall(s, "Briefing", "StartTimer")->value[1] = 0; },
                "outside its bounds"},
        Spoiled{"CatchAllUnitType", "Field cannon",
                [](Scenario& s) {
                    // The last entry does exist in the list, so this is no range error: the check
                    // has to know that the entry stands for no single unit type.
                    const int last = static_cast<int>(s.UnitTypes()[0].units.size()) - 1;
                    FindCall(s, "Field cannon", "EnableUnit")->value[1] = PackUnitType(0, last);
                },
                "names no unit type"},
        Spoiled{"UnknownUpgrade", "Briefing",
                [](Scenario& s) {
                    // The third number is far beyond the upgrades on offer, while the first two
                    // are valid positions.
                    FindCall(s, "Briefing", "InitialUpgradeEx")->value[1] = PackUpgrade(0, 0, 99);
                },
                "names no upgrade"},
        Spoiled{"DirectionOutOfTurn", "Relief column",
                [](Scenario& s) { FindCall(s, "Relief column", "CreateObject0")->value[3] = 256; },
                "outside 0 ... 255"},
        Spoiled{"FormationBehindTheLast", "Second wave",
                [](Scenario& s) {
                    // One past the last entry, as positions start at 0.
                    FindCall(s, "Second wave", "CreateObject0")->value[4] =
                        static_cast<int>(s.Orders().size());
                },
                "is not one of the"},
        Spoiled{
            "PreserveAnotherTrigger", "Raiders regroup",
            [](Scenario& s) { FindCall(s, "Raiders regroup", "PreserveTrigger")->value[0] = 0; },
            "PreserveTrigger keeps trigger 0"},
        Spoiled{"QuestionOutsideAnIfBlock", "Into the wood",
                [](Scenario& s) {
                    // The clone keeps its valid arguments and the original stays where it was, so
                    // the place of the copy is the only thing wrong.
                    TermCommand* question = FindCall(s, "Into the wood", "AskQuestionEx");
                    TriggerNamed(s, "Into the wood")->conditions.Append(question->Clone());
                },
                "AskQuestionEx is not offered at this place"},
        Spoiled{"ConditionAsAction", "Ford lost",
                [](Scenario& s) {
                    // The reverse of the question case: a call that is fine as a condition is
                    // copied among the actions of the same trigger.
                    TriggerNamed(s, "Ford lost")
                        ->actions.Append(FindCall(s, "Ford lost", "GetUnitsAmount0")->Clone());
                },
                "GetUnitsAmount0 is not offered at this place"},
        Spoiled{"NestedIfBlock", "Relief column",
                [](Scenario& s) {
                    // Relies on the third action of this trigger being an IF block. If the mission
                    // is rearranged, the cast gives null and the assertion below reports it.
                    auto* block =
                        dynamic_cast<IfBlock*>(TriggerNamed(s, "Relief column")->actions.Get(2));
                    ASSERT_NE(block, nullptr);
                    // An empty block is enough, since the nesting itself is what gets reported.
                    block->thenActions.Append(std::make_unique<IfBlock>());
                },
                "IF blocks do not nest"},
        Spoiled{
            "PictureNotInTheFolder", "Briefing",
            [](Scenario& s) { FindCall(s, "Briefing", "ShowPageEx")->page->picture = "Moon.gp"; },
            "is no picture of Missions"},
        Spoiled{"FrameThePictureLacks", "Victory",
                [](Scenario& s) { FindCall(s, "Victory", "ShowPageEx")->page->value = 9; },
                "has no frame 9"},
        Spoiled{"PageTextWithALineBreak", "The ford is pressed",
                [](Scenario& s) {
                    // The page is changed in memory only; the check must notice that this text
                    // would not come back the same from a script.
                    FindCall(s, "The ford is pressed", "ShowPageEx")->page->text += "\r\nMore.";
                },
                "does not read back"},
        Spoiled{"PageTextStartingWithADigit", "The ford is pressed",
                [](Scenario& s) {
                    // Here the first character alone is the trouble; the text is a single ordinary
                    // line.
                    FindCall(s, "The ford is pressed", "ShowPageEx")->page->text = "3 raiders.";
                },
                "does not read back"},
        Spoiled{"UnboundCommand", "Victory",
                [](Scenario& s) {
                    // A command made without arguments has no function yet, so the check must
                    // report it without looking at the function's name.
                    TriggerNamed(s, "Victory")->actions.Append(std::make_unique<TermCommand>());
                },
                "bound to no declared function"}),
    [](const ::testing::TestParamInfo<Spoiled>& testInfo) {
        // GoogleTest wants unique names of letters, digits and underscores here, which is why the
        // cases are named in one word.
        return std::string(testInfo.param.name);
    });

} // namespace
