// Undo and redo in the real main window (offscreen) on the sample mission.

#include "test_main_window_support.h"

#include "editor/skin/cool_button.h"
#include "editor/skin/cool_list_box.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/info_dialogs.h"
#include "editor/ui/mission_select.h"
#include "editor/ui/ui_support.h"
#include "tests/support/files.h"

#include <QAction>

using namespace plotwright::model;
using namespace plotwright::editing;
using namespace plotwright::ui;
using namespace wintest;
using namespace testsupport;

namespace {

// Runs one round trip through the real window: open the mission, delete a trigger, undo, redo,
// undo again and save, then compare the saved files with those read before the edit. Input goes in
// as key presses, and results are read from the menu texts, the tree, the editor's state and the
// disk. Each step builds on the state left by the one before, so their order matters.
class WindowHistory : public MainWindowTest {
protected:
    bool KeepShippedMissions() const override { return true; }

    void OpenThornvale() {
        // The answer is registered before Ctrl+O is pressed, because the lines after the key press
        // already need the dialog answered and the mission loaded.
        driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
            const auto& titles = dialog.Titles();
            ASSERT_FALSE(titles.empty());
            dialog.List()->SelectIndex(0);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        Key(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(Editor().IsLoaded());
        ASSERT_EQ(Editor().MissionName(), "Thornvale");
    }

    std::string ItemText(int command) { return window->MenuAction(command)->text().toStdString(); }

    fs::path MissionFile(const std::string& extension) {
        return game_ / "UserMissions" / "Thornvale" / ("Thornvale" + extension);
    }
};

TEST_F(WindowHistory, DeleteThenCtrlZThenSaveGivesTheOriginalFilesBack) {
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "c" of "ckg" is one.
    const std::string undoWord = "R\xC3\xBC"
                                 "ckg\xC3\xA4ngig";
    EXPECT_EQ(ItemText(kCmdUndo), undoWord + "\tCtrl+Z");
    EXPECT_FALSE(window->MenuAction(kCmdUndo)->isEnabled());
    EXPECT_FALSE(window->MenuAction(kCmdRedo)->isEnabled());

    OpenThornvale();
    // Taken before the first edit; the indices 0 to 3 are used again after saving.
    const std::vector<std::string> originals = {
        ReadFile(MissionFile(".cms")), ReadFile(MissionFile(".txt")), ReadFile(MissionFile(".dsc")),
        ReadFile(game_ / "UserMissions" / "Thornvale.add")};
    const std::vector<std::string> names = TriggerNames();
    // The trigger at index 1 is deleted below, so there must be at least two.
    ASSERT_GE(names.size(), 2u);

    SelectInTree({1});
    Key(Qt::Key_Delete);
    ASSERT_EQ(TriggerNames().size(), names.size() - 1);
    EXPECT_TRUE(Editor().IsModified());
    // With a step to undo, its name stands between the word and the shortcut; with an empty
    // history the word stands alone.
    EXPECT_EQ(ItemText(kCmdUndo), undoWord + ": " + StepName(StepKind::DeleteTrigger) + "\tCtrl+Z");
    EXPECT_TRUE(window->MenuAction(kCmdUndo)->isEnabled());

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TriggerNames(), names);
    EXPECT_FALSE(Editor().IsModified()) << "undone back to the files";
    EXPECT_EQ(ItemText(kCmdRedo), "Wiederholen: " + StepName(StepKind::DeleteTrigger) + "\tCtrl+Y");
    EXPECT_FALSE(window->MenuAction(kCmdUndo)->isEnabled());
    // The trigger the step touched is selected again.
    ASSERT_NE(Tree().View().Selected(), nullptr);
    // The tree puts "&b" before the name; names[1] is the trigger deleted above.
    EXPECT_EQ(Tree().View().Selected()->text, "&b" + names[1]);

    // Ctrl+Shift+Z redoes, Ctrl+Z undoes again.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(TriggerNames().size(), names.size() - 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TriggerNames(), names);

    driver.Expect<CSaveInfo>([](CSaveInfo& dialog) { dialog.done(1); });
    Key(Qt::Key_S, Qt::ControlModifier);
    // Whole contents are compared, so an undo that brought back the names but changed other data
    // would fail here.
    EXPECT_EQ(ReadFile(MissionFile(".cms")), originals[0]);
    EXPECT_EQ(ReadFile(MissionFile(".txt")), originals[1]);
    EXPECT_EQ(ReadFile(MissionFile(".dsc")), originals[2]);
    EXPECT_EQ(ReadFile(game_ / "UserMissions" / "Thornvale.add"), originals[3]);
}

} // namespace
