// What a mission must survive: long object names across open, map re-read and
// export; an open that fails; files that are not files; a script cut off in
// its block; trigger numbers that point forward.

#include "editor/files/map_scenario.h"
#include "editor/files/mission_export.h"
#include "editor/files/script_reader.h"
#include "editor/files/text_export.h"
#include "editor/model/check.h"
#include "editor/model/command_block.h"
#include "editor/model/scramble.h"
#include "editor/model/text_file.h"
#include "mission_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace missiontest;

namespace {

std::string Crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The transform is its own inverse: this also scrambles.
std::string Unscrambled(std::string bytes) {
    ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

std::string ExportError(Scenario& scenario) {
    try {
        ExportMission(scenario);
    } catch (const EditorError& error) {
        return error.what();
    }
    return {};
}

// --- names longer than the 96 characters a command shows

class LongObjectNames : public ::testing::TestWithParam<int> {};

TEST_P(LongObjectNames, SurviveOpenMapRereadAndExport) {
    const int length = GetParam();
    const std::string zone = "Z" + std::string(static_cast<size_t>(length - 1), 'o');
    const std::string group = "G" + std::string(static_cast<size_t>(length - 1), 'r');
    GameFolder folder(SourceDir() / "gamedata" / "Data", "long_names");
    const std::string map = folder.PutMap("Long", MapBytes({"Short", zone}, {group}));

    auto scenario = folder.MakeScenario();
    ASSERT_TRUE(LoadMap(*scenario, map));
    AddTrigger(*scenario, "Move", 1).actions.Append(Call(*scenario, "SendGroup", {0, 1}));
    scenario->UpdateTexts();
    ExportMission(*scenario);
    const std::string script = ReadFile(folder.Mission("Long") / "Long.cms");

    // Open, then re-read the unchanged map as the activation refresh does.
    auto opened = folder.MakeScenario();
    MissionState state;
    ASSERT_TRUE(OpenMission(*opened, map, false, state));
    ASSERT_EQ(opened->Triggers().Count(), 1);
    ASSERT_EQ(opened->Trigger(0)->actions.Count(), 1) << "the reader dropped the command";
    for (int reread = 0; reread < 2; ++reread) {
        opened->RecordGroupCounts();
        ASSERT_TRUE(LoadMap(*opened));
        opened->ValidateTriggers();
        ASSERT_EQ(opened->Trigger(0)->actions.Count(), 1) << "purged on re-read " << reread;
    }
    ExportMission(*opened);
    EXPECT_EQ(ReadFile(folder.Mission("Long") / "Long.cms"), script);
    EXPECT_NE(Unscrambled(script).find("SendGroup( " + group + "," + zone + " )"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongObjectNames, ::testing::Values(96, 97, 127));

// --- an opened mission's dynamic groups through the first activation refresh

// The editor validates on application activation, which normally follows a
// deactivation that recorded the map's group count. A mission opened before
// the first activation (from the command line, or to restore unsaved work)
// must keep its dynamic groups then too.
TEST(OpenedMission, KeepsItsDynamicGroupsThroughAValidationRightAfterTheOpen) {
    GameFolder folder(SourceDir() / "gamedata" / "Data", "dyn_after_open");
    const std::string map = folder.PutMap("Dyn", MapBytes({"Ford"}, {"Vanguard", "Rearguard"}));
    auto scenario = folder.MakeScenario();
    ASSERT_TRUE(LoadMap(*scenario, map));
    scenario->DynGroups()[1] = "Relief_Dyn";
    const int relief = scenario->MapGroups().Count() + 1; // behind the map groups
    AddTrigger(*scenario, "Move", 1).actions.Append(Call(*scenario, "SendGroup", {relief, 0}));
    scenario->UpdateTexts();
    ExportMission(*scenario);
    const std::string script = ReadFile(folder.Mission("Dyn") / "Dyn.cms");

    auto opened = folder.MakeScenario();
    MissionState state;
    ASSERT_TRUE(OpenMission(*opened, map, false, state));
    opened->ValidateTriggers();
    ASSERT_EQ(opened->Trigger(0)->actions.Count(), 1);
    ExportMission(*opened);
    EXPECT_TRUE(ReadFile(folder.Mission("Dyn") / "Dyn.cms") == script) << "the script changed";
    EXPECT_NE(Unscrambled(script).find("SendGroup( Relief_Dyn,Ford )"), std::string::npos);
}

// --- a failed open leaves nothing that can be saved

TEST(FailedOpen, LeavesNothingExportableAndTheOldMissionUntouched) {
    GameFolder folder(SourceDir() / "gamedata" / "Data", "failed_open");
    const std::string first = folder.PutMap("First", MapBytes({"Ford"}, {"Vanguard"}));
    auto scenario = folder.MakeScenario();
    ASSERT_TRUE(LoadMap(*scenario, first));
    AddTrigger(*scenario, "Kept", 1).actions.Append(Call(*scenario, "SendGroup", {0, 0}));
    scenario->UpdateTexts();
    ExportMission(*scenario);
    const std::string script = ReadFile(folder.Mission("First") / "First.cms");

    MissionState state;
    EXPECT_FALSE(OpenMission(*scenario, "Maps\\Missing.m3d", false, state));
    EXPECT_EQ(ExportError(*scenario), "Cannot save mission First: it was not opened whole.");
    EXPECT_EQ(ReadFile(folder.Mission("First") / "First.cms"), script);

    // A bad script fails its open too.
    WriteFile(folder.Mission("First") / "First.cms",
              Unscrambled(Crlf("#SCRIPT\nCONDITION \tNoSuchFunction( 1 )\nACTION \t\t\n\n#END\n")));
    auto other = folder.MakeScenario();
    EXPECT_THROW(OpenMission(*other, first, false, state), EditorError);
    EXPECT_NE(ExportError(*other), "");

    // A map of its own makes a new mission that can be saved again.
    ASSERT_TRUE(LoadMap(*scenario, first));
    EXPECT_EQ(ExportError(*scenario), "");
}

// --- files that are not files

class NotAFile : public ::testing::TestWithParam<const char*> {};

TEST_P(NotAFile, IsRefusedWithTheFilesNameWithoutWaiting) {
    GameFolder folder(SourceDir() / "gamedata" / "Data", "not_a_file");
    const fs::path path = folder.Root() / "thing";
    const std::string kind = GetParam();
    if (kind == "fifo")
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else if (kind == "folder")
        fs::create_directory(path);
    else
        fs::create_symlink("/dev/zero", path);
    try {
        ReadWholeFile(path);
        ADD_FAILURE() << "read";
    } catch (const EditorError& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + ": not a regular file");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFile, ::testing::Values("fifo", "folder", "device"));

TEST(NotAFile, AFileOverTheLimitIsTooLarge) {
    GameFolder folder(SourceDir() / "gamedata" / "Data", "too_large");
    const fs::path path = folder.Root() / "huge.cms";
    { std::ofstream out(path); }
    fs::resize_file(path, kLongestGameFile + 1); // sparse: no disk is used
    try {
        ReadWholeFile(path);
        ADD_FAILURE() << "read";
    } catch (const EditorError& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + ": too large");
    }
    fs::resize_file(path, 10);
    EXPECT_EQ(ReadWholeFile(path)->size(), 10u);
    EXPECT_EQ(ReadWholeFile(folder.Root() / "missing"), std::nullopt);
}

// --- a script cut off inside its block, and trigger numbers pointing forward

class OpenedScript : public ::testing::Test {
protected:
    void SetUp() override {
        map = folder.PutMap("Bay", MapBytes({"Ford"}, {"Vanguard"}));
        WriteFile(folder.Game() / "UserMissions" / "Bay.add",
                  Crlf("Bay\n" + map + "\nUserMissions\\Bay\\Bay.cms\n"));
    }
    void PutScript(const std::string& plain) {
        std::string bytes = Crlf(plain);
        ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        WriteFile(folder.Mission("Bay") / "Bay.cms", bytes);
    }

    GameFolder folder{SourceDir() / "gamedata" / "Data", "opened_script"};
    std::string map;
    std::unique_ptr<Scenario> scenario = folder.MakeScenario();
    MissionState state;
};

TEST_F(OpenedScript, ACutOffScriptFailsTheOpenWithTheFilesName) {
    PutScript("#SCRIPT\nCONDITION \t ALWAYS\nACTION \t\t\n\tSetSwitch( 0,1 ) \n\n"
              "CONDITION \t ALWAYS\nACTION \t\t\n\tSetSw");
    try {
        OpenMission(*scenario, map, false, state);
        ADD_FAILURE() << "opened";
    } catch (const EditorError& error) {
        EXPECT_STREQ(error.what(),
                     "UserMissions\\Bay\\Bay.cms: the mission script ends before #END");
    }
    EXPECT_FALSE(scenario->Exportable());
}

// What cut-off saves of earlier versions left beside the mission (the plain
// replacements' temporaries, the unscrambled script) goes when the mission is
// opened next; other files stay.
TEST_F(OpenedScript, AnOpenRemovesWhatCutOffSavesLeft) {
    PutScript("#SCRIPT\n#END\n");
    const fs::path missions = folder.Game() / "UserMissions";
    const std::vector<fs::path> leftovers = {
        missions / ".Bay.add.AbC123", folder.Mission("Bay") / ".Bay.cms.x1Y2z3",
        folder.Mission("Bay") / "Bay.cms.tmp", folder.Mission("Bay") / ".Bay.txt.pwsave-Qq9Rr8"};
    const fs::path kept = folder.Mission("Bay") / ".Bay.notes.AbC123";
    for (const fs::path& path : leftovers)
        WriteFile(path, "left over");
    WriteFile(kept, "the user's");
    for (const fs::path& path : {leftovers[0], leftovers[1], leftovers[2], leftovers[3], kept})
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));

    ASSERT_TRUE(OpenMission(*scenario, map, false, state));
    for (const fs::path& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(OpenedScript, TriggerNumbersNamingLaterTriggersShowTheirNamesAtOnce) {
    PutScript("#SCRIPT\n"
              "CONDITION \tTriggerFired( 1 )\nACTION \t\t\n\tRunTrigger( 1 ) \n\n"
              "%--\n"
              "CONDITION \t ALWAYS\nACTION \t\t\n\tSetSwitch( 0,1 ) \n\n"
              "#END\n\n#TRIGGERS\nFirst\nSecond\n#END\n");
    ASSERT_TRUE(OpenMission(*scenario, map, false, state));
    const CommandBlock& first = *scenario->Trigger(0);
    EXPECT_EQ(first.conditions.Get(0)->text, "Trigger \"Second\" has fired.");
    EXPECT_EQ(first.actions.Get(0)->text, "Run trigger \"Second\" now.");
}

} // namespace
