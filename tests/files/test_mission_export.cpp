// ExportMission, DeleteMission and MissionExists on scenarios built in code,
// in a temporary game directory with maps made by our map writer. The golden
// case compares every written file with expected bytes written by hand from
// the script grammar (tests/files/golden/small_mission/expected).

#include "editor/files/map_file.h"
#include "editor/files/mission_export.h"
#include "editor/model/scramble.h"
#include "mission_test_support.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <span>
#include <sys/resource.h>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;

using namespace missiontest;

namespace {

// This folder holds both sides of the golden comparison: Data is the game data every fixture test
// starts from, and expected holds the files the export has to reproduce.
const fs::path kGoldenCase = SourceDir() / "tests" / "files" / "golden" / "small_mission";

// The parameter is a copy, so scrambling in place leaves the caller's bytes alone. The same
// ScrambleBuffer call also makes the scrambled text in ScriptOnDiskIsTheScrambledPlainText, so
// these tests rely on it being its own inverse.
std::string Unscrambled(std::string bytes) {
    ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

// The files of one mission folder and its add file, as bytes.
struct MissionBytes {
    // ReadMission fills these by position, so a change of order here needs the same change there.
    std::string add, script, pages, description;
    bool operator==(const MissionBytes&) const = default;
};

// The add file lies in UserMissions itself, beside the mission folder, while the other three lie
// inside that folder and repeat its name.
MissionBytes ReadMission(const GameFolder& folder, const std::string& name) {
    const fs::path dir = folder.Mission(name);
    return {ReadFile(folder.Game() / "UserMissions" / (name + ".add")),
            ReadFile(dir / (name + ".cms")), ReadFile(dir / (name + ".txt")),
            ReadFile(dir / (name + ".dsc"))};
}

// The names in a folder, to show that nothing was left behind.
Names FolderEntries(const fs::path& folder) {
    Names names;
    // Folders are listed as well as files, which is why a test on UserMissions expects "Ford" next
    // to "Ford.add".
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, and the tests compare the result with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the whole fixed-size script path field of a map as raw bytes, so a test can check the
// text, its NUL and whatever follows the NUL.
std::string ScriptPathField(const fs::path& map) {
    const std::string bytes = ReadFile(map);
    // The span only points into bytes, so bytes has to stay alive and unchanged until the field
    // has been found and copied out.
    const std::span<const unsigned char> view(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              bytes.size());
    const MapFieldLocation field = FindScriptPathField(view);
    // A map without the field gives an empty string, which cannot be mistaken for a real field of
    // kMapScriptPathFieldSize bytes.
    if (!field.found)
        return {};
    return bytes.substr(field.offset, kMapScriptPathFieldSize);
}

// Each test gets its own game directory and a scenario with the map Ford already loaded. A test
// changes the scenario or the disk, runs ExportMission directly or through ExportError, and then
// looks at the files.
class MissionExport : public ::testing::Test {
protected:
    MissionExport() : folder(kGoldenCase / "Data", "mission_export") {}

    void SetUp() override {
        scenario = folder.MakeScenario();
        // Commands name the entries of these two lists by index, so SendGroup with {0, 1} is
        // written as SendGroup( Guards,Hill ). The base name of the map file, Ford, becomes the
        // name of the mission.
        mapPath = folder.PutMap("Ford", MapBytes({"Ford", "Hill"}, {"Guards", "Scouts"}));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // scenario without its map.
        ASSERT_TRUE(LoadMap(*scenario, mapPath));
    }

    // The host path of the map, for reading its bytes; mapPath is the string that PutMap returned
    // and LoadMap takes.
    fs::path MapFile() const { return folder.Game() / "Maps" / "Ford.m3d"; }
    // The extension includes its dot and may be longer than one suffix, as in ".cms.tmp".
    fs::path MissionFile(const std::string& extension) const {
        return folder.Mission("Ford") / ("Ford" + extension);
    }
    std::string Expected(const std::string& file) const {
        return ReadFile(kGoldenCase / "expected" / file);
    }

    // Runs the export and returns its error text, or "" when it succeeded.
    std::string ExportError() {
        // Only EditorError becomes text. Another kind of exception leaves the function and fails
        // the test, so it cannot pass for an expected refusal.
        try {
            ExportMission(*scenario);
        } catch (const EditorError& error) {
            return error.what();
        }
        return {};
    }

    // Members are destroyed in reverse order, so the scenario goes before the game directory it
    // was made from.
    GameFolder folder;
    std::unique_ptr<Scenario> scenario;
    std::string mapPath;
};

TEST_F(MissionExport, GoldenMissionFilesMatchTheGrammarByteForByte) {
    BuildGoldenScenario(*scenario, true);
    ExportMission(*scenario);

    // The script is compared in plain form, so a mismatch prints readable text; the scrambled
    // bytes have a test of their own.
    EXPECT_EQ(Unscrambled(ReadFile(MissionFile(".cms"))), Expected("Ford.script"));
    EXPECT_EQ(ReadFile(folder.Game() / "UserMissions" / "Ford.add"), Expected("Ford.add"));
    EXPECT_EQ(ReadFile(MissionFile(".txt")), Expected("Ford.txt"));
    EXPECT_EQ(ReadFile(MissionFile(".dsc")), Expected("Ford.dsc"));
    // The script passes through a temporary file beside its target, and a successful export must
    // not leave it there.
    EXPECT_FALSE(fs::exists(MissionFile(".cms.tmp")));
    // The list is exact: the scenario also stores paths for a .str and a .bmp file, but the export
    // creates neither.
    EXPECT_EQ(FolderEntries(folder.Mission("Ford")), (Names{"Ford.cms", "Ford.dsc", "Ford.txt"}));

    // The path field holds the script path and its NUL; the bytes after the
    // NUL keep their values.
    const std::string text = "UserMissions\\Ford\\Ford.cms";
    // The text has 26 characters, so with the NUL it takes 27 bytes of the field. Building it as a
    // std::string allows a NUL in the middle.
    std::string field(text);
    field += '\0';
    // The test map fills its path field with 'x', so every byte after the NUL should still be 'x'.
    // An export that cleared or padded the rest of the field would fail here.
    field.resize(kMapScriptPathFieldSize, 'x');
    EXPECT_EQ(ScriptPathField(MapFile()), field);
}

TEST_F(MissionExport, ScriptOnDiskIsTheScrambledPlainText) {
    BuildGoldenScenario(*scenario, true);
    ExportMission(*scenario);
    std::string scrambled = Expected("Ford.script");
    ScrambleBuffer(reinterpret_cast<unsigned char*>(scrambled.data()), scrambled.size());
    EXPECT_EQ(ReadFile(MissionFile(".cms")), scrambled);
    // Without this check a ScrambleBuffer that changed nothing would let a plain script on disk
    // pass the comparison above.
    EXPECT_NE(scrambled, Expected("Ford.script"));
}

// The scenario keeps full paths for the mission's files, but the map path is stored relative to
// the game directory, in the form the add file uses.
TEST_F(MissionExport, StoresThePathsAndLeavesTheLastTriggerCurrent) {
    BuildGoldenScenario(*scenario, true);
    ExportMission(*scenario);
    const std::string game = scenario->GameDirectory();
    const MissionPaths& paths = scenario->Paths();
    EXPECT_EQ(paths.addFile, game + "\\UserMissions\\Ford.add");
    EXPECT_EQ(paths.mapFile, "Maps\\Ford.m3d");
    EXPECT_EQ(paths.script, game + "\\UserMissions\\Ford\\Ford.cms");
    EXPECT_EQ(paths.pagesFile, game + "\\UserMissions\\Ford\\Ford.txt");
    EXPECT_EQ(paths.stringFile, game + "\\UserMissions\\Ford\\Ford.str");
    EXPECT_EQ(paths.descriptionFile, game + "\\UserMissions\\Ford\\Ford.dsc");
    EXPECT_EQ(paths.picture, game + "\\UserMissions\\Ford\\Ford.bmp");
    // The last trigger of the golden scenario has index 3.
    EXPECT_EQ(scenario->CurrentTrigger(), 3);
}

TEST_F(MissionExport, ExportingTwiceGivesIdenticalFiles) {
    BuildGoldenScenario(*scenario, true);
    ExportMission(*scenario);
    const MissionBytes first = ReadMission(folder, "Ford");
    const std::string map = ReadFile(MapFile());
    // This run meets a mission folder that exists, a map whose path field is already filled and a
    // scenario that already stores its paths. None of these may change the output.
    ExportMission(*scenario);
    EXPECT_EQ(ReadMission(folder, "Ford"), first);
    EXPECT_EQ(ReadFile(MapFile()), map);
}

TEST_F(MissionExport, EmptyMapWritesFormationsAndUnitTypesOnly) {
    const std::string empty = folder.PutMap("Bare", MapBytes({}, {}));
    ASSERT_TRUE(LoadMap(*scenario, empty));
    // The dynamic groups are emptied by hand, so that #DYNGROUPS has nothing to list either.
    scenario->DynGroups().Clear();
    const std::string script = MissionScriptText(*scenario).bytes;
    // Searching without the "#" covers every heading that contains the word. "#UNITTYPES" is no
    // false hit, because its letters run UNITT and not UNITS.
    EXPECT_EQ(script.find("UNITS"), std::string::npos);
    EXPECT_EQ(script.find("#ZONES"), std::string::npos);
    EXPECT_EQ(script.find("#DYNGROUPS"), std::string::npos);
    // The blank line directly before #FORMATIONS and the #END directly before #UNITTYPES pin the
    // neighbours of the section, not just its presence.
    EXPECT_NE(script.find("\r\n\r\n#FORMATIONS\r\nLine\r\nWedge\r\n#END\r\n\r\n#UNITTYPES\r\n"),
              std::string::npos);
    // With no triggers the script section is still written, with its end marker straight after the
    // heading.
    EXPECT_NE(script.find("#SCRIPT\r\n#END\r\n\r\n"), std::string::npos);
}

// Trigger shapes and what the script holds for them.
struct TriggerCase {
    const char* label;
    int conditions; // GetUnitsAmount0 conditions
    // A count gives a TIMES line with that number; kNoTimesLine leaves the line out.
    int repeatCount;
    int actions; // SendGroup actions
    // The text of the single trigger, from just after the #SCRIPT line up to the separator line.
    const char* expected;
};

// Takes the scenario and map from MissionExport and adds the parameter, so each case starts from a
// scenario of its own.
class TriggerShapes : public MissionExport, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerShapes, WriteTheGrammar) {
    const TriggerCase& c = GetParam();
    CommandBlock& trigger = AddTrigger(*scenario, "T", c.repeatCount);
    // The arguments appear in the script in order: {0, 1, 3, 10} becomes GetUnitsAmount0( Ford,1 )
    // < 10, where the 3 turns into the "<". The second condition has index 1 and so names Hill.
    for (int i = 0; i < c.conditions; ++i)
        trigger.conditions.Append(Call(*scenario, "GetUnitsAmount0", {i, 1, 3, 10}));
    // The remainder alternates the two groups, so three actions name Guards, Scouts and Guards. A
    // writer that repeated or reordered actions would show.
    for (int i = 0; i < c.actions; ++i)
        trigger.actions.Append(Call(*scenario, "SendGroup", {i % 2, 1}));
    const std::string script = MissionScriptText(*scenario).bytes;
    // The separator is a percent sign and 79 dashes, 80 characters in all. Including the heading
    // and #END in the search proves that this trigger is the only content of the section; its name
    // "T" does not appear there.
    const std::string expected =
        std::string("#SCRIPT\r\n") + c.expected + "%" + std::string(79, '-') + "\r\n#END\r\n";
    EXPECT_NE(script.find(expected), std::string::npos) << script;
}

// The cases fix the joints of the grammar. No condition is written as ALWAYS, several are joined
// by AND, and every action but the last is followed by a comma. The line break after the
// conditions goes with the TIMES line, so without that line ACTION follows the condition directly,
// as in "< 10ACTION".
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerShapes,
    ::testing::Values(
        TriggerCase{"NoConditionOnce", 0, 1, 0,
                    "CONDITION \t ALWAYS\r\n\r\nTIMES\t\t1\r\nACTION \t\t\r\n\r\n"},
        TriggerCase{"OneConditionNoTimes", 1, kNoTimesLine, 1,
                    "CONDITION \tGetUnitsAmount0( Ford,1 ) < 10ACTION \t\t\r\n"
                    "\tSendGroup( Guards,Hill ) \r\n\r\n"},
        TriggerCase{"ThreeActions", 2, 7, 3,
                    "CONDITION \tGetUnitsAmount0( Ford,1 ) < 10 AND GetUnitsAmount0( Hill,1 ) "
                    "< 10\r\nTIMES\t\t7\r\nACTION \t\t\r\n"
                    "\tSendGroup( Guards,Hill ), \r\n\tSendGroup( Scouts,Hill ), \r\n"
                    "\tSendGroup( Guards,Hill ) \r\n\r\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Page numbers run through all triggers and through conditions and actions alike. The script text
// and its pages list come from one MissionScriptText call, and PagesFileText numbers the records
// by their place in that list, so the two files agree.
TEST_F(MissionExport, PagesAreNumberedInScriptOrder) {
    AddTrigger(*scenario, "A", 1)
        .actions.Append(WithPage(Call(*scenario, "ShowPageEx"), 1, "first.gp", "One"));
    AddTrigger(*scenario, "B", 1)
        .actions.Append(WithPage(Call(*scenario, "ShowPageEx"), 2, "second.gp", "Two"));
    AddTrigger(*scenario, "C", 1)
        .conditions.Append(WithPage(Call(*scenario, "AskQuestionEx"), 3, "third", "Three?"));
    const MissionScript script = MissionScriptText(*scenario);
    const size_t p0 = script.bytes.find("\tShowPageEx( 0 ) \r\n");
    const size_t p1 = script.bytes.find("\tShowPageEx( 1 ) \r\n");
    // AskQuestionEx is searched for as ShowPageEx( 2 ), because that is the name the script holds
    // for it. The heading in front shows that it stands among the conditions.
    const size_t p2 = script.bytes.find("CONDITION \tShowPageEx( 2 )\r\nTIMES");
    // npos is the largest size_t, so a missing second or third page would pass the order checks
    // below if it were not stopped here.
    ASSERT_NE(p0, std::string::npos);
    ASSERT_NE(p1, std::string::npos);
    ASSERT_NE(p2, std::string::npos);
    EXPECT_LT(p0, p1);
    EXPECT_LT(p1, p2);

    // With no objectives the briefing has no lines of its own, and the expected text can be
    // limited to the pages.
    SetTexts(scenario->GetGroup(kObjectivesGroup), {});
    // The picture name loses its extension and gains the pictures folder, and the number after it
    // is the one given to WithPage. The third name had no extension and is treated the same way.
    EXPECT_EQ(PagesFileText(*scenario, script.pages),
              "#BRIEFING faces 0\r\n"
              "#PAGE0 Missions\\Pictures\\first 1\r\nOne\r\n"
              "#PAGE1 Missions\\Pictures\\second 2\r\nTwo\r\n"
              "#PAGE2 Missions\\Pictures\\third 3\r\nThree?\r\n");
}

TEST_F(MissionExport, ObjectiveThreeIsLetterGAndH) {
    scenario->ResetObjects(); // 13 objectives
    // Objective i owns the letters at positions 2i and 2i + 1 of the alphabet. For 3 these are 6
    // and 7, counted from A as 0, so G and H; the script uses the first of the pair.
    AddTrigger(*scenario, "T", 1).actions.Append(Call(*scenario, "EnableMission", {3}));
    const MissionScript script = MissionScriptText(*scenario);
    EXPECT_NE(script.bytes.find("\tEnableMission( 'G' ) \r\n"), std::string::npos);
    const std::string& objective = scenario->GetGroup(kObjectivesGroup)[3];
    const std::string pages = PagesFileText(*scenario, script.pages);
    // Each objective is written twice, plain under its first letter and between tildes under its
    // second.
    EXPECT_NE(pages.find("{G}" + objective + "\r\n{H}~" + objective + "~\r\n"), std::string::npos);
    // The 13 objectives use up all 26 letters, so the first and last letters are checked as the
    // ends of the range.
    EXPECT_NE(pages.find("{A}"), std::string::npos);
    EXPECT_NE(pages.find("{Z}~"), std::string::npos); // objective 12 is Y and Z
}

TEST_F(MissionExport, PageWithoutRecordIsWrittenEmpty) {
    // No WithPage here, so the command has no picture, number or text of its own.
    AddTrigger(*scenario, "T", 1).actions.Append(Call(*scenario, "ShowPageEx"));
    const MissionScript script = MissionScriptText(*scenario);
    // The command still takes a page number, so the list must hold an entry for it; otherwise the
    // script would refer to a page that the pages file lacks.
    ASSERT_EQ(script.pages.size(), 1u);
    SetTexts(scenario->GetGroup(kObjectivesGroup), {});
    EXPECT_EQ(PagesFileText(*scenario, script.pages),
              "#BRIEFING faces 0\r\n#PAGE0 Missions\\Pictures\\ 0\r\n\r\n");
}

// The add file's map path: relative when the map lies under the game
// directory, the full path otherwise.
struct RelativeCase {
    const char* label;
    const char* game;
    const char* map;
    const char* expected;
};

// RelativeMapPath works on strings alone, so these cases need neither a game directory nor a
// scenario.
class RelativeMapPaths : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeMapPaths, StripTheGameDirectoryOnlyBeforeASeparator) {
    const RelativeCase& c = GetParam();
    EXPECT_EQ(RelativeMapPath(c.game, c.map), c.expected);
}

// The prefix must match in letter case and end at a separator. "C:\Games\Bay.m3d" begins with
// "C:\Game", but the next character is "s", so it stays whole. With the game directory "C:\" the
// separator is already part of the prefix, and "Maps\Bay.m3d" remains. Both kinds of slash count,
// and those in the remainder are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeMapPaths,
    ::testing::Values(
        RelativeCase{"UnderGame", "C:\\Game", "C:\\Game\\Maps\\Bay.m3d", "Maps\\Bay.m3d"},
        RelativeCase{"ForwardSlash", "C:\\Game", "C:\\Game/Maps/Bay.m3d", "Maps/Bay.m3d"},
        RelativeCase{"Elsewhere", "C:\\Game", "D:\\Maps\\Bay.m3d", "D:\\Maps\\Bay.m3d"},
        RelativeCase{"SiblingWithLongerName", "C:\\Game", "C:\\Games\\Bay.m3d",
                     "C:\\Games\\Bay.m3d"},
        RelativeCase{"CaseDiffers", "C:\\Game", "c:\\game\\Maps\\Bay.m3d",
                     "c:\\game\\Maps\\Bay.m3d"},
        RelativeCase{"GameWithTrailingSeparator", "C:\\", "C:\\Maps\\Bay.m3d", "Maps\\Bay.m3d"},
        RelativeCase{"AlreadyRelative", "C:\\Game", "Maps\\Bay.m3d", "Maps\\Bay.m3d"},
        RelativeCase{"NoGameDirectory", "", "Maps\\Bay.m3d", "Maps\\Bay.m3d"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(MissionExport, MapOutsideTheGameDirectoryKeepsItsFullPath) {
    const fs::path elsewhere = folder.Root() / "elsewhere";
    fs::create_directories(elsewhere);
    WriteMapBytes(elsewhere / "Ford.m3d", MapBytes({"Ford"}, {}));
    // The scenario and the add file use the game's form of a path, so the expected text is made
    // from the host path by the same conversion.
    const std::string full = platform::GamePathFromHost(elsewhere / "Ford.m3d");
    ASSERT_TRUE(LoadMap(*scenario, full));
    ExportMission(*scenario);
    // The add file has three lines: title, map path and script path. The script path stays
    // relative even when the map path does not.
    EXPECT_EQ(ReadFile(folder.Game() / "UserMissions" / "Ford.add"),
              scenario->Title() + "\r\n" + full + "\r\nUserMissions\\Ford\\Ford.cms\r\n");
    // The map is updated wherever it lies. The 27 bytes compared are the 26 characters of the path
    // and its NUL, which has to be appended separately because a literal would end before it.
    EXPECT_EQ(ScriptPathField(elsewhere / "Ford.m3d").substr(0, 27),
              std::string("UserMissions\\Ford\\Ford.cms") + '\0');
}

TEST_F(MissionExport, MapBesideAGameDirectoryOfALongerNameKeepsItsFullPath) {
    // The folder has the game directory's name plus an "s", so a plain prefix comparison would
    // wrongly cut the map path.
    const fs::path sibling = folder.Root() / (folder.Game().filename().string() + "s");
    fs::create_directories(sibling);
    WriteMapBytes(sibling / "Ford.m3d", MapBytes({"Ford"}, {}));
    const std::string full = platform::GamePathFromHost(sibling / "Ford.m3d");
    ASSERT_TRUE(LoadMap(*scenario, full));
    ExportMission(*scenario);
    // The line breaks on both sides make the search match a whole line, so a longer path that
    // merely contains this one is not accepted.
    EXPECT_NE(ReadFile(folder.Game() / "UserMissions" / "Ford.add").find("\r\n" + full + "\r\n"),
              std::string::npos);
}

TEST_F(MissionExport, MapWithoutScriptChunkIsLeftUnchanged) {
    // The last argument leaves the script chunk out of the map, so there is no field to take the
    // script path.
    const std::string plain = folder.PutMap("Plain", MapBytes({"Ford"}, {}, false));
    ASSERT_TRUE(LoadMap(*scenario, plain));
    const std::string before = ReadFile(folder.Game() / "Maps" / "Plain.m3d");
    EXPECT_EQ(ExportError(), "");
    EXPECT_EQ(ReadFile(folder.Game() / "Maps" / "Plain.m3d"), before);
    // A missing path field does not stop the export: the mission files are written all the same.
    EXPECT_TRUE(fs::exists(folder.Mission("Plain") / "Plain.cms"));
}

TEST_F(MissionExport, ExistingMissionFolderIsReusedAndOtherFilesStay) {
    // The export writes no .bmp, so this file can survive only if the existing folder is kept.
    WriteFile(folder.Mission("Ford") / "Ford.bmp", "picture");
    WriteFile(MissionFile(".cms"), std::string(100000, 'o')); // longer than the new script
    EXPECT_EQ(ExportError(), "");
    EXPECT_EQ(ReadFile(folder.Mission("Ford") / "Ford.bmp"), "picture");
    // A tail of the old 100000 bytes would make the script on disk longer than the new text and
    // fail the comparison.
    EXPECT_EQ(Unscrambled(ReadFile(MissionFile(".cms"))), MissionScriptText(*scenario).bytes);
}

TEST_F(MissionExport, NoOpenMapIsRefused) {
    // This scenario never loads a map. ExportError works on the fixture's scenario, so the error
    // is caught by hand here.
    auto fresh = folder.MakeScenario();
    std::string error;
    try {
        ExportMission(*fresh);
    } catch (const EditorError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "ExportMission - no map is open, so the mission has no name.");
    EXPECT_EQ(FolderEntries(folder.Game() / "UserMissions"), Names{});
}

TEST_F(MissionExport, NameWhoseScriptPathDoesNotFitIsRefusedBeforeWriting) {
    // "UserMissions\" + name + "\" + name + ".cms" and a NUL: 90 characters fit.
    const std::string fits(90, 'n');
    const std::string tooLong(91, 'n');
    ASSERT_TRUE(LoadMap(*scenario, folder.PutMap(fits, MapBytes({"Ford"}, {}))));
    EXPECT_EQ(ExportError(), "");
    // The 198 characters before the NUL are compared, so a path cut short at the limit would be
    // noticed.
    EXPECT_EQ(ScriptPathField(folder.Game() / "Maps" / (fits + ".m3d")).substr(0, 18 + 180),
              MissionScriptPath(fits));

    ASSERT_TRUE(LoadMap(*scenario, folder.PutMap(tooLong, MapBytes({"Ford"}, {}))));
    // Read before the refused export, to show afterwards that the map was not touched.
    const std::string map = ReadFile(folder.Game() / "Maps" / (tooLong + ".m3d"));
    const std::string error = ExportError();
    EXPECT_NE(error.find("The mission name is too long"), std::string::npos) << error;
    // The message has to include the offending name.
    EXPECT_NE(error.find(tooLong), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder.Game() / "UserMissions" / (tooLong + ".add")));
    EXPECT_FALSE(fs::exists(folder.Mission(tooLong)));
    EXPECT_EQ(ReadFile(folder.Game() / "Maps" / (tooLong + ".m3d")), map);
}

TEST_F(MissionExport, MissingUserMissionsFailsOnTheAddFileAndWritesNothing) {
    // The export creates the mission's own folder when needed, but not UserMissions, so the first
    // file to go there cannot be made.
    fs::remove_all(folder.Game() / "UserMissions");
    const std::string map = ReadFile(MapFile());
    EXPECT_EQ(ExportError(), "Couldn't create .add file.");
    EXPECT_FALSE(fs::exists(folder.Game() / "UserMissions"));
    EXPECT_EQ(ReadFile(MapFile()), map);
    EXPECT_EQ(scenario->Paths().script, ""); // the paths are stored after the add file
}

// A failing step: what stands in the way and the message. A save is all or
// nothing: afterwards no file of the mission has been written, the map is as
// it was, and no temporary file is left.
struct FailureCase {
    const char* label;
    const char* blocker; // a folder made where the file goes
    const char* message; // the start of the message
};

class ExportFailures : public MissionExport, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailures, ReportTheStepAndWriteNothing) {
    const FailureCase& c = GetParam();
    BuildGoldenScenario(*scenario, true);
    // A folder standing under the file's name cannot be replaced by a file, which makes exactly
    // this step fail. The call also creates the mission folder, so its presence afterwards says
    // nothing about the export.
    fs::create_directories(folder.Mission("Ford") / c.blocker);
    const std::string map = ReadFile(MapFile());

    const std::string error = ExportError();
    // Only the start is compared, because the script message goes on with the path of the file.
    EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
    EXPECT_FALSE(fs::exists(folder.Game() / "UserMissions" / "Ford.add"));
    for (const char* extension : {".cms", ".txt", ".dsc"}) {
        // The blocker itself exists as a folder, so its own name is left out of the check.
        if (std::string("Ford") + extension != c.blocker) {
            EXPECT_FALSE(fs::exists(MissionFile(extension))) << extension;
        }
    }
    EXPECT_EQ(ReadFile(MapFile()), map);
    // The blocker alone may remain. This also catches temporary files of the steps that succeeded
    // before the failing one.
    EXPECT_EQ(FolderEntries(folder.Mission("Ford")), (Names{c.blocker}));
    // "Ford" is the folder made above; an add file or a temporary file for it would be an extra
    // entry.
    EXPECT_EQ(FolderEntries(folder.Game() / "UserMissions"), (Names{"Ford"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailures,
    ::testing::Values(FailureCase{"Script", "Ford.cms", "Couldn't write the mission script file "},
                      FailureCase{"Pages", "Ford.txt", "Couldn't write mission pages file."},
                      FailureCase{"Description", "Ford.dsc", "Can't write description file."}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(MissionExport, ScriptThatCannotBeReplacedNamesTheScript) {
    fs::create_directories(MissionFile(".cms"));
    const std::string error = ExportError();
    // Here the whole message is compared, with the full path of the final file and not that of the
    // temporary one.
    EXPECT_EQ(error, "Couldn't write the mission script file " + scenario->GameDirectory() +
                         "\\UserMissions\\Ford\\Ford.cms.");
    EXPECT_FALSE(fs::exists(MissionFile(".cms.tmp")));
}

TEST_F(MissionExport, MissingMapFailsBeforeAnyMissionFileIsWritten) {
    BuildGoldenScenario(*scenario, true);
    // The map was loaded in SetUp, so the scenario still knows it. The export needs the file
    // itself again, because the script path is stored in it.
    fs::remove(MapFile());
    EXPECT_EQ(ExportError(), Txt("txtNoMapFile"));
    EXPECT_FALSE(fs::exists(folder.Game() / "UserMissions" / "Ford.add"));
    // Not even the folder is made, so the map is checked before the mission folder is created.
    EXPECT_FALSE(fs::exists(folder.Mission("Ford")));
}

TEST_F(MissionExport, MapWithoutSignatureIsCorruptAndUnchanged) {
    std::string bytes = ReadFile(MapFile());
    // The map was sound when SetUp loaded it, so only the export meets the changed signature.
    bytes.replace(0, 4, "XDMP");
    WriteFile(MapFile(), bytes);
    EXPECT_EQ(ExportError(), Txt("txtMapCorrupt"));
    EXPECT_EQ(ReadFile(MapFile()), bytes);
    EXPECT_FALSE(fs::exists(MissionFile(".dsc")));
}

// A write that the file system cuts short (here: the file size limit) leaves
// the file that stood there before complete, and no temporary file.
class FileSizeLimit {
public:
    // Lowers the largest file size this process may write for as long as the object lives. The
    // limit holds for every file of the process, so the tests keep the object in a block around
    // the export alone.
    explicit FileSizeLimit(rlim_t bytes) {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the export can report.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        // Only the soft limit is lowered. A process without privileges may raise it again up to
        // the hard limit, which the destructor depends on.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(MissionExport, CutShortScriptLeavesTheOldScriptWhole) {
    BuildGoldenScenario(*scenario, true);
    ExportMission(*scenario);
    const MissionBytes before = ReadMission(folder, "Ford");

    // Each trigger adds at least its separator line of 80 characters and a line break, so 400 of
    // them make more than 32800 bytes, twice the limit set below.
    for (int i = 0; i < 400; ++i)
        AddTrigger(*scenario, "More" + std::to_string(i), 1)
            .actions.Append(Call(*scenario, "SendGroup", {0, 1}));
    std::string error;
    {
        FileSizeLimit limit(16384);
        error = ExportError();
    }
    // The message names the temporary file, so the write failed before the old script was due to
    // be replaced.
    EXPECT_EQ(error, "Couldn't create script temporary file.");
    EXPECT_EQ(ReadMission(folder, "Ford").script, before.script);
    EXPECT_EQ(ReadMission(folder, "Ford").pages, before.pages);
    EXPECT_EQ(FolderEntries(folder.Mission("Ford")), (Names{"Ford.cms", "Ford.dsc", "Ford.txt"}));
}

TEST_F(MissionExport, CutShortPagesFileLeavesTheOldMissionWhole) {
    BuildGoldenScenario(*scenario, true);
    ExportMission(*scenario);
    const MissionBytes before = ReadMission(folder, "Ford");

    // The 40000 characters go into the pages file, while the script gets only the page number. The
    // script therefore stays within the limit and the pages file is the step that fails.
    AddTrigger(*scenario, "Long page", 1)
        .actions.Append(
            WithPage(Call(*scenario, "ShowPageEx"), 0, "long.gp", std::string(40000, 'p')));
    // Made before the limit applies, to know what the script would have become.
    const std::string newScript = MissionScriptText(*scenario).bytes;
    std::string error;
    {
        FileSizeLimit limit(16384);
        error = ExportError();
    }
    EXPECT_EQ(error, "Couldn't write mission pages file.");
    const MissionBytes after = ReadMission(folder, "Ford");
    // Shows that the new trigger really changes the script, so the equality below means that the
    // old file was kept and not that both texts are the same.
    EXPECT_NE(Unscrambled(after.script), newScript);
    EXPECT_EQ(after.script, before.script);
    EXPECT_EQ(after.pages, before.pages);
    EXPECT_EQ(after.description, before.description);
    EXPECT_EQ(FolderEntries(folder.Mission("Ford")), (Names{"Ford.cms", "Ford.dsc", "Ford.txt"}));
}

TEST_F(MissionExport, CutShortAddFileLeavesTheOldAddFileWhole) {
    ExportMission(*scenario);
    const std::string before = ReadFile(folder.Game() / "UserMissions" / "Ford.add");
    // The title is the first line of the add file, so a title of 40000 characters takes that file
    // past the limit of 16384.
    scenario->SetTitle(std::string(40000, 't'));
    std::string error;
    {
        FileSizeLimit limit(16384);
        error = ExportError();
    }
    EXPECT_EQ(error, "Couldn't create .add file.");
    EXPECT_EQ(ReadFile(folder.Game() / "UserMissions" / "Ford.add"), before);
    EXPECT_EQ(FolderEntries(folder.Game() / "UserMissions"), (Names{"Ford", "Ford.add"}));
}

TEST_F(MissionExport, DeleteMissionRemovesOnlyTheAddFile) {
    ExportMission(*scenario);
    // An empty name deletes nothing, as the add file checked next shows.
    DeleteMission(*scenario, "");
    EXPECT_TRUE(fs::exists(folder.Game() / "UserMissions" / "Ford.add"));
    // Only the base name counts: the folder and extension are dropped, and "Ford" leads to
    // UserMissions\Ford.add although the given folder has nothing to do with the game.
    DeleteMission(*scenario, "D:\\Somewhere\\Ford.m3d");
    EXPECT_FALSE(fs::exists(folder.Game() / "UserMissions" / "Ford.add"));
    EXPECT_TRUE(fs::exists(MissionFile(".cms")));
    DeleteMission(*scenario, "Ford"); // already gone: nothing happens
    DeleteMission(*scenario, "..");   // names no mission
    EXPECT_TRUE(fs::exists(folder.Game() / "UserMissions"));
}

TEST_F(MissionExport, MissionExistsTestsTheFolderWithoutChangingDirectory) {
    const fs::path before = fs::current_path();
    // The map exists at this point but its mission does not, so the answer depends on the mission
    // folder and not on the map file.
    EXPECT_FALSE(MissionExists(*scenario, "Maps\\Ford.m3d"));
    ExportMission(*scenario);
    EXPECT_TRUE(MissionExists(*scenario, "Maps\\Ford.m3d"));
    EXPECT_TRUE(MissionExists(*scenario, "D:\\Other\\Ford"));
    EXPECT_FALSE(MissionExists(*scenario, "Maps\\Hill.m3d"));
    // An empty name is no mission, even though the UserMissions folder itself exists.
    EXPECT_FALSE(MissionExists(*scenario, ""));
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(MissionExport, UnboundCommandIsRefusedBeforeAnythingIsWritten) {
    // A command created directly, without Call, has no declared function behind it and so no name
    // that could be written.
    AddTrigger(*scenario, "T", 1).actions.Append(std::make_unique<TermCommand>());
    EXPECT_EQ(ExportError(),
              "TermCommand::WriteScript - the command is bound to no declared function.");
    // The script text is produced before the first file is written, so an error in one command
    // leaves the folder empty.
    EXPECT_EQ(FolderEntries(folder.Game() / "UserMissions"), Names{});
}

TEST_F(MissionExport, FormationOutsideTheOrdersListIsRefusedBeforeAnythingIsWritten) {
    // The fifth argument, 2, is the formation index. The data lists two formations, Line and
    // Wedge, so only 0 and 1 are valid.
    AddTrigger(*scenario, "T", 1)
        .actions.Append(Call(*scenario, "CreateObject0", {0, 0, 0, 0, 2, 0}));
    EXPECT_EQ(ExportError(), "Wrong Formation Index. Value 2 is not in bounds [0, 2).");
    EXPECT_EQ(FolderEntries(folder.Game() / "UserMissions"), Names{});
}

// The writer puts the index of the trigger being written into every
// PreserveTrigger statement, so the sample catalogue must declare the function
// with one argument that is not a constant, or the statement reads back as an
// unknown command.
TEST(SampleDeclarations, PreserveTriggerTakesTheOneNumberTheWriterEmits) {
    // This test reads the sample game data and not the golden case, because it checks the
    // catalogue that belongs to the samples.
    GameFolder folder(SourceDir() / "gamedata" / "Data", "mission_export");
    auto scenario = folder.MakeScenario();
    const Template* preserve = scenario->Functions().FindByName("PreserveTrigger");
    // A missing declaration has to stop the test here, since the next lines read through the
    // pointer.
    ASSERT_NE(preserve, nullptr);
    EXPECT_EQ(preserve->argumentCount, 1);
    EXPECT_NE(preserve->kind[0], kArgConst);
}

} // namespace
