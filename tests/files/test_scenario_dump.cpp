// The scenario dump: the bytes SaveDump writes, LoadDump on dumps written by
// SaveDump and by hand, and the auxiliary block that the mission script shares.

#include "editor/files/scenario_dump.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "tests/model/model_test_support.h"
#include "tests/support/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// The object words here become default names with the index appended: "Switch" gives "Switch0",
// "Switch1" and so on. The tests below spell out such names, so a change here has to be made there
// too.
constexpr const char* kStrings = "#STRINGS\r\n"
                                 "txtUserMission New mission\r\n"
                                 "txtMissDescr No description\r\n"
                                 "txtPlayer Player\r\n"
                                 "txtDynGroup Group\r\n"
                                 "txtObjective Objective\r\n"
                                 "txtSwitch Switch\r\n"
                                 "txtTimer Timer\r\n"
                                 "txtALWAYS Always\r\n"
                                 "#END\r\n";

// A small set of declarations: the single function is the one the structure text in SetUp names as
// a condition, and the nations are a plain list.
constexpr const char* kDeclarations = "#FUNCTIONS\r\n"
                                      "Always() \"always\" \"Always\"\r\n"
                                      "#END\r\n"
                                      "#GROUPS\r\n"
                                      "#nations\r\n"
                                      "Red\r\n"
                                      "Blue\r\n"
                                      "#END\r\n";

// Returns a copy, so a list captured before a load can be compared with the live list after it.
std::vector<std::string> Items(const TextList& texts) {
    return {texts.begin(), texts.end()};
}

// Replaces the whole list, its length included. The length matters to a later load, which fills
// existing entries and does not add new ones.
void SetItems(TextList& texts, std::initializer_list<const char*> items) {
    texts.Clear();
    for (const char* item : items)
        texts.Add(item);
}

using Strings = std::vector<std::string>;

class Dump : public testsupport::DataSetScenarioTest {
protected:
    // Runs before each test, so the tests start from default names and without triggers, whatever
    // an earlier test changed.
    void SetUp() override {
        MakeScenario({.strings = kStrings,
                      .declarations = kDeclarations,
                      .structure = "#CONDITION\r\nAlways\r\n#END\r\n"});
    }

    // Loading a dump renames triggers that are already there, so tests that expect trigger names
    // back have to append the triggers first.
    void AddTriggers(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            auto trigger = std::make_unique<CommandBlock>();
            trigger->text = name;
            scenario_->Triggers().Append(std::move(trigger));
        }
    }

    Strings TriggerNames() const {
        Strings names;
        for (const auto& trigger : scenario_->Triggers())
            names.push_back(trigger->text);
        return names;
    }

    // Gives the scenario's own list, not a copy: assigning to an entry changes the scenario.
    TextList& Group(const char* name) { return scenario_->GetGroup(name); }
};

} // namespace

// Sets texts for each section the dump has, so the expected bytes can be written out in full.
TEST_F(Dump, SaveWritesEverySectionInOrderWithCrLf) {
    scenario_->SetTitle("Bridge");
    scenario_->SetDescription("Hold it\nuntil dawn");
    SetItems(Group("objectives"), {"Hold the bridge", "Survive"});
    // A name that begins with "#" is written unchanged; the reader is what drops the sign.
    SetItems(Group("switches"), {"Gate", "#7"});
    // An empty list still gets its header and its "#END".
    SetItems(Group("timers"), {});
    SetItems(Group("players"), {"Red", "Blue"});
    AddTriggers({"Start", "End"});

    const fs::path path = root / "bridge.dmp";
    ASSERT_EQ(SaveDump(*scenario_, path), kDumpDone);
    // Sections after the first are preceded by an empty line, and the line feed inside the
    // description is written as CRLF. The dynamic groups have no section here, although the reader
    // accepts one.
    EXPECT_EQ(ReadFile(path), "#TITLE\r\nBridge\r\n#END\r\n"
                              "\r\n#DESCRIPTION\r\nHold it\r\nuntil dawn\r\n#END\r\n"
                              "\r\n#OBJECTIVES\r\nHold the bridge\r\nSurvive\r\n#END\r\n"
                              "\r\n#TRIGGERS\r\nStart\r\nEnd\r\n#END\r\n"
                              "\r\n#SWITCHES\r\nGate\r\n#7\r\n#END\r\n"
                              "\r\n#TIMERS\r\n#END\r\n"
                              "\r\n#PLAYERS\r\nRed\r\nBlue\r\n#END\r\n");
}

TEST_F(Dump, AuxiliaryBlockIsTheDumpsLastFourSections) {
    AddTriggers({"One"});
    std::string block;
    WriteAuxiliaryBlock(*scenario_, block);
    const std::string dump = DumpText(*scenario_);
    // Guards the subtraction below: the sizes are unsigned, so a block longer than the dump would
    // wrap around to a huge start position.
    ASSERT_GE(dump.size(), block.size());
    EXPECT_EQ(dump.substr(dump.size() - block.size()), block);
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix.
    EXPECT_EQ(block.rfind("\r\n#TRIGGERS\r\nOne\r\n#END\r\n\r\n#SWITCHES\r\nSwitch0\r\n", 0), 0u);

    // Written to an open file, the same bytes.
    const fs::path path = root / "block.bin";
    // Binary mode keeps the C library from translating line ends, which would spoil the comparison
    // of bytes.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteAuxiliaryBlock(*scenario_, file));
    // Closing flushes the buffered bytes; ReadFile could otherwise see a shorter file.
    std::fclose(file);
    EXPECT_EQ(ReadFile(path), block);
}

TEST_F(Dump, NoTriggersWritesAnEmptySectionAndLoadsNothing) {
    const std::string dump = DumpText(*scenario_);
    // The header directly followed by "#END" shows that no empty line stands in for a missing
    // trigger.
    EXPECT_NE(dump.find("\r\n#TRIGGERS\r\n#END\r\n"), std::string::npos);
    LoadDumpFromMemory(*scenario_, dump);
    EXPECT_TRUE(TriggerNames().empty());
}

TEST_F(Dump, SavedDumpLoadsBackIntoTheSameScenario) {
    scenario_->SetTitle("Title");
    scenario_->SetDescription("One line");
    AddTriggers({"Alpha", "Beta"});
    // Entries away from the start show that positions are kept. Objective 12 is the last of 13, so
    // the final line of that section is covered as well.
    Group("switches")[3] = "Door";
    Group("timers")[31] = "Clock";
    Group("players")[1] = "Azure";
    Group("objectives")[12] = "Last";
    const std::string saved = DumpText(*scenario_);
    const Strings switches = Items(Group("switches"));
    const Strings timers = Items(Group("timers"));
    const Strings players = Items(Group("players"));
    const Strings objectives = Items(Group("objectives"));

    // Overwrites the changed values with others, so a load that did nothing would fail the checks
    // below.
    scenario_->SetTitle("x");
    scenario_->SetDescription("y");
    scenario_->Triggers().Get(0)->text = "z";
    Group("switches")[3] = "w";
    Group("timers")[31] = "v";
    Group("players")[1] = "u";
    Group("objectives")[12] = "t";
    LoadDumpFromMemory(*scenario_, saved);

    EXPECT_EQ(scenario_->Title(), "Title");
    EXPECT_EQ(scenario_->Description(), "One line");
    EXPECT_EQ(TriggerNames(), (Strings{"Alpha", "Beta"}));
    EXPECT_EQ(Items(Group("switches")), switches);
    EXPECT_EQ(Items(Group("timers")), timers);
    EXPECT_EQ(Items(Group("players")), players);
    EXPECT_EQ(Items(Group("objectives")), objectives);
}

// Shows what the line format loses. The lists are saved, refilled with other texts of the same
// count and loaded, so an entry the load did not reach is recognised by its filler.
TEST_F(Dump, TextsThatDoNotSurviveAWriteAndRead) {
    scenario_->SetDescription("First\r\nSecond");
    SetItems(Group("switches"), {"#5", "A", "", "B", "Old"});
    SetItems(Group("timers"), {"T0", "#ENDING", "T2"});
    const std::string saved = DumpText(*scenario_);
    // In the expected switches the first "5" comes from the saved "#5", while the last one is this
    // filler: five names were saved, but just four non-empty lines were read.
    SetItems(Group("switches"), {"1", "2", "3", "4", "5"});
    SetItems(Group("timers"), {"a", "b", "c"});
    LoadDumpFromMemory(*scenario_, saved);

    // Only the first line of the description comes back.
    EXPECT_EQ(scenario_->Description(), "First");
    // "#" and a digit comes back as the digit; the empty name's line is skipped,
    // so the later names move up and the last object keeps its old text.
    EXPECT_EQ(Items(Group("switches")), (Strings{"5", "A", "B", "Old", "5"}));
    // A name that begins with "#END" ends its section early.
    EXPECT_EQ(Items(Group("timers")), (Strings{"T0", "b", "c"}));
}

TEST_F(Dump, LinesBeyondTheListAreIgnoredAndGoNowhereElse) {
    std::string dump = "#OBJECTIVES\r\n";
    // Twenty lines meet thirteen objectives: "Goal0" to "Goal12" find a place, "Goal13" to
    // "Goal19" are dropped.
    for (int i = 0; i < 20; ++i)
        dump += "Goal" + std::to_string(i) + "\r\n";
    // No "#END": the lines would run into the next sections if they were read on.
    dump += "#PAGES\r\nPage one\r\nPage two\r\n";
    const Strings dynGroups = Items(Group("dyngroups"));
    LoadDumpFromMemory(*scenario_, dump);

    const Strings objectives = Items(Group("objectives"));
    // The size shows that the surplus lines did not lengthen the list, and it has to hold before
    // front and back are read.
    ASSERT_EQ(objectives.size(), 13u);
    EXPECT_EQ(objectives.front(), "Goal0");
    EXPECT_EQ(objectives.back(), "Goal12");
    // A missing section changes nothing: the pages' lines and the objectives
    // left over are not given to the dynamic groups.
    EXPECT_EQ(Items(Group("dyngroups")), dynGroups);
}

// Loads the same content in two orders and expects the same result, so sections must be found by
// their keyword and not by their position.
TEST_F(Dump, SectionOrderDoesNotMatter) {
    AddTriggers({"a", "b"});
    const std::string writerOrder = "#TITLE\r\nT\r\n#END\r\n"
                                    "\r\n#TRIGGERS\r\nFirst\r\nSecond\r\n#END\r\n"
                                    "\r\n#SWITCHES\r\nS0\r\nS1\r\n#END\r\n"
                                    "\r\n#TIMERS\r\nC0\r\n#END\r\n";
    const std::string otherOrder = "#TIMERS\r\nC0\r\n#END\r\n"
                                   "#SWITCHES\r\nS0\r\nS1\r\n#END\r\n"
                                   "#TRIGGERS\r\nFirst\r\nSecond\r\n#END\r\n"
                                   "#TITLE\r\nT\r\n#END\r\n";
    LoadDumpFromMemory(*scenario_, writerOrder);
    const Strings switches = Items(Group("switches"));
    const Strings timers = Items(Group("timers"));
    EXPECT_EQ(TriggerNames(), (Strings{"First", "Second"}));
    EXPECT_EQ(switches[1], "S1");
    EXPECT_EQ(timers[0], "C0");

    // Resets the names so that the second load cannot pass on what the first one left behind. The
    // two triggers are appended again because the load needs entries to rename.
    scenario_->ResetObjects();
    AddTriggers({"a", "b"});
    LoadDumpFromMemory(*scenario_, otherOrder);
    EXPECT_EQ(scenario_->Title(), "T");
    EXPECT_EQ(TriggerNames(), (Strings{"First", "Second"}));
    EXPECT_EQ(Items(Group("switches")), switches);
    EXPECT_EQ(Items(Group("timers")), timers);
}

TEST_F(Dump, DynGroupsSectionRenamesTheDynamicGroups) {
    // Uses bare line feeds and a leading "#" that is dropped. The third group is not named in the
    // dump and keeps its default, built from the word "Group", its index and "_Dyn".
    LoadDumpFromMemory(*scenario_, "#DYNGROUPS\n#Raiders_Dyn\nEscort_Dyn\n#END\n");
    const TextList& dynGroups = Group("dyngroups");
    EXPECT_EQ(dynGroups[0], "Raiders_Dyn");
    EXPECT_EQ(dynGroups[1], "Escort_Dyn");
    EXPECT_EQ(dynGroups[2], "Group2_Dyn");
}

// The dump is a std::string because one case contains a NUL byte, at which a plain C string would
// end.
struct ReadCase {
    const char* name;
    std::string dump;
    std::string title;
    std::string description;
    Strings firstSwitches; // switches 0, 1, 2 after loading
};

// Dump is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second test base class.
class DumpReading : public Dump, public ::testing::WithParamInterface<ReadCase> {};

// The old texts make a difference between sections visible: without a readable title or
// description the text becomes empty, while switches without a line keep their names.
TEST_P(DumpReading, Reads) {
    const ReadCase& c = GetParam();
    scenario_->SetTitle("old title");
    scenario_->SetDescription("old description");
    LoadDumpFromMemory(*scenario_, c.dump);
    EXPECT_EQ(scenario_->Title(), c.title);
    EXPECT_EQ(scenario_->Description(), c.description);
    const TextList& switches = Group("switches");
    EXPECT_EQ((Strings{switches[0], switches[1], switches[2]}), c.firstSwitches);
}

// One character longer than the longest line that is still read, which the case with 1024
// characters covers.
const std::string kLongLine(1025, 'x');

// A line of 1025 characters ends its section, so "A" before it is loaded and "C" after it is not.
// Empty lines are skipped, which puts "B" into switch 1 in the case with bare carriage returns.
// The NUL case gives its length, 16, explicitly: 11 bytes of header line, 3 for "A" and its line
// end, then the NUL and "B". Without the length the string would stop before the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, DumpReading,
    ::testing::Values(
        ReadCase{"lf_only",
                 "#TITLE\nT\n#END\n#DESCRIPTION\nD\n#END\n#SWITCHES\nA\nB\n#END\n",
                 "T",
                 "D",
                 {"A", "B", "Switch2"}},
        ReadCase{"cr_only",
                 "#TITLE\rT\r#END\r#SWITCHES\rA\r\r\rB\r#END\r",
                 "T",
                 "",
                 {"A", "B", "Switch2"}},
        ReadCase{"empty_title_and_description",
                 "#TITLE\r\n\r\n#END\r\n#DESCRIPTION\r\n#END\r\n",
                 "",
                 "",
                 {"Switch0", "Switch1", "Switch2"}},
        ReadCase{"no_sections", "nothing here\r\n", "", "", {"Switch0", "Switch1", "Switch2"}},
        ReadCase{"empty_file", "", "", "", {"Switch0", "Switch1", "Switch2"}},
        ReadCase{"long_title",
                 "#TITLE\r\n" + kLongLine + "\r\n#END\r\n",
                 "",
                 "",
                 {"Switch0", "Switch1", "Switch2"}},
        ReadCase{"long_line_ends_section",
                 "#SWITCHES\r\nA\r\n" + kLongLine + "\r\nC\r\n#END\r\n",
                 "",
                 "",
                 {"A", "Switch1", "Switch2"}},
        ReadCase{"line_of_1024_is_read",
                 "#SWITCHES\r\n" + std::string(1024, 'y') + "\r\nB\r\n#END\r\n",
                 "",
                 "",
                 {std::string(1024, 'y'), "B", "Switch2"}},
        ReadCase{"section_without_end", "#SWITCHES\r\nA\r\nB", "", "", {"A", "B", "Switch2"}},
        ReadCase{"end_with_more_letters",
                 "#SWITCHES\r\nA\r\n#ENDX\r\nB\r\n",
                 "",
                 "",
                 {"A", "Switch1", "Switch2"}},
        ReadCase{"nul_ends_the_text",
                 std::string("#SWITCHES\r\nA\r\n\0B\r\n", 16),
                 "",
                 "",
                 {"A", "Switch1", "Switch2"}},
        ReadCase{"keyword_at_end_of_text", "#TITLE", "", "", {"Switch0", "Switch1", "Switch2"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Dump, ManyTriggersAreWrittenAndReadBack) {
    for (int i = 0; i < 300; ++i) {
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = "T" + std::to_string(i);
        scenario_->Triggers().Append(std::move(trigger));
    }
    const std::string saved = DumpText(*scenario_);
    // Emptied before the load, so the text checked below has to come from the dump. As lines are
    // assigned in order, losing one on the way would leave the last trigger without "T299".
    for (const auto& trigger : scenario_->Triggers())
        trigger->text.clear();
    LoadDumpFromMemory(*scenario_, saved);
    EXPECT_EQ(scenario_->Triggers().Get(299)->text, "T299");
}

TEST_F(Dump, FilesThatCannotBeWrittenOrReadChangeNothing) {
    const fs::path missingFolder = root / "no-such-folder" / "x.dmp";
    EXPECT_EQ(SaveDump(*scenario_, missingFolder), kDumpFileFailed);
    // Saving does not create a missing folder.
    EXPECT_FALSE(fs::exists(missingFolder));

    // A dump that cannot be read leaves the title alone, unlike a readable one without a title
    // section, which empties it.
    scenario_->SetTitle("kept");
    EXPECT_EQ(LoadDump(*scenario_, root / "absent.dmp"), kDumpFileFailed);
    EXPECT_EQ(scenario_->Title(), "kept");
    EXPECT_EQ(LoadDump(*scenario_, root), kDumpFileFailed); // a folder
    EXPECT_EQ(scenario_->Title(), "kept");
}

TEST_F(Dump, WithoutAPathTheMissionNameIsUsedInTheCurrentFolder) {
    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow. The checks in between use EXPECT, since a failing ASSERT would return before
    // that.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    scenario_->SetMissionName("Bay");
    scenario_->SetTitle("Bay title");
    EXPECT_EQ(SaveDump(*scenario_), kDumpDone);
    EXPECT_TRUE(fs::exists(root / "Bay.dmp"));
    // Changed after saving, so the title can come back just by way of the file.
    scenario_->SetTitle("changed");
    EXPECT_EQ(LoadDump(*scenario_), kDumpDone);
    EXPECT_EQ(scenario_->Title(), "Bay title");

    // A mission name that is not a plain file name is not made into a path.
    scenario_->SetMissionName("..\\Bay");
    // The backslash is refused too, although on POSIX systems it is an ordinary character in a
    // file name.
    EXPECT_EQ(SaveDump(*scenario_), kDumpFileFailed);
    scenario_->SetMissionName("sub/Bay");
    EXPECT_EQ(SaveDump(*scenario_), kDumpFileFailed);
    fs::current_path(before);
}

TEST_F(Dump, SaveReplacesAnExistingDump) {
    const fs::path path = root / "again.dmp";
    // Filler that appears nowhere in a dump, so bytes left over from the old file would show in
    // the comparison.
    WriteFile(path, std::string(10000, 'z'));
    ASSERT_EQ(SaveDump(*scenario_, path), kDumpDone);
    EXPECT_EQ(ReadFile(path), DumpText(*scenario_));
}
