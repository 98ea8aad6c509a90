// The recovery file of unsaved work: written from a scenario, read back and
// restored into another scenario on the same map, it gives the same export;
// it is found only while it is newer than the mission's files; and the writer
// keeps to one write in two seconds, after an edit only.

#include "editor/editing/recovery.h"
#include "editor/files/map_scenario.h"
#include "editor/files/mission_export.h"
#include "editor/files/scenario_dump.h"
#include "editor/files/script_reader.h"
#include "scen_editor_fixture.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::editing;
using namespace editingtest;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

class RecoveryFileTest : public ScenEditorTest {
public:
    void SetUp() override {
        ScenEditorTest::SetUp();
        BuildSample();
        editor->SetTitle("The ford");
        editor->SetDescription("Two lines\r\nof description.");
        editor->SetPictureChoice("/pictures/sunset.bmp");
    }
    fs::path File() { return RecoveryFile(editor->GameDirectory(), editor->MissionName()); }
};

TEST_F(RecoveryFileTest, RestoresAScenarioThatExportsAsTheOneItWasWrittenFrom) {
    const std::string expected = ExportOf(*editor);
    WriteRecoveryFile(*editor, editor->PictureChoice(), File());
    EXPECT_EQ(File().parent_path(), onGame->game.State() / "vantorra" / "recovery");
    // It loads as a dump too.
    const std::string text = ReadFile(File());
    EXPECT_EQ(text.rfind(DumpText(*editor), 0), 0u) << "it starts with the dump";

    const std::optional<RecoveredWork> work = ReadRecoveryFile(File());
    ASSERT_TRUE(work);
    EXPECT_EQ(work->missionName, "Ashford");
    EXPECT_EQ(work->map, editor->MapDirectory() + "Ashford.m3d");
    EXPECT_EQ(work->picture, "/pictures/sunset.bmp");

    // Into a fresh scenario on the same map.
    ScenEditor other(table, onGame->game.Game());
    ASSERT_TRUE(LoadMap(other, work->map));
    other.ResetObjects();
    MissionState state;
    RestoreRecoveredWork(other, *work, state);
    other.SetPictureChoice(work->picture);
    EXPECT_TRUE(ExportOf(other) == expected) << "the restored export differs";
}

TEST_F(RecoveryFileTest, IsFoundOnlyWhileItIsNewerThanTheMissionsFiles) {
    WriteRecoveryFile(*editor, {}, File());
    const std::string game = editor->GameDirectory();
    ASSERT_EQ(FindRecoveredWork(game).size(), 1u) << "a mission never saved";
    EXPECT_EQ(FindRecoveredWork(game, "Ashford").size(), 1u);
    EXPECT_TRUE(FindRecoveredWork(game, "Thornvale").empty());
    EXPECT_TRUE(FindRecoveredWork(game + "\\other").empty()) << "another game directory";

    // Saved after the recovery file was written: nothing to recover.
    fs::last_write_time(File(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    ExportMission(*editor);
    EXPECT_TRUE(FindRecoveredWork(game).empty());

    // A file that is no recovery file is passed over.
    WriteFile(File(), "#TITLE\r\nnot ours\r\n#END\r\n");
    EXPECT_FALSE(ReadRecoveryFile(File()));
}

TEST_F(RecoveryFileTest, TheWriterWritesAfterAnEditAtMostEveryTwoSeconds) {
    using Clock = RecoveryWriter::Clock;
    RecoveryWriter writer;
    writer.SetFile(File());
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(writer.WriteIfDue(*editor, {}, true, start)) << "no edit yet";
    writer.NoteEdit();
    EXPECT_TRUE(writer.WriteIfDue(*editor, {}, true, start));
    EXPECT_TRUE(fs::exists(File()));
    writer.NoteEdit();
    EXPECT_FALSE(writer.WriteIfDue(*editor, {}, true, start + std::chrono::milliseconds(1500)));
    EXPECT_TRUE(writer.WriteIfDue(*editor, {}, true, start + std::chrono::milliseconds(2000)));
    EXPECT_FALSE(writer.WriteIfDue(*editor, {}, true, start + std::chrono::seconds(10)))
        << "nothing new";
    // Back to what is saved: the file goes.
    writer.NoteEdit();
    EXPECT_FALSE(writer.WriteIfDue(*editor, {}, false, start + std::chrono::seconds(20)));
    EXPECT_FALSE(fs::exists(File()));
}

} // namespace
