// The problems window, the find window and F3 in the real main window
// (offscreen) on the sample mission: F8 lists the problems of a damaged copy
// and Enter selects a problem's item in the tree; the caption counts the
// errors; Ctrl+Shift+F finds a text typed into its field, Enter and F3 and
// Shift+F3 move through the matches in the tree.

#include "test_main_window_support.h"

#include "editor/editing/find_text.h"
#include "editor/model/command.h"
#include "editor/model/scramble.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/find_window.h"
#include "editor/ui/mission_select.h"
#include "editor/ui/problems_window.h"
#include "tests/support/files.h"

using namespace plotwright::model;
using namespace plotwright::editing;
using namespace plotwright::ui;
using namespace wintest;
using namespace testsupport;

namespace {

class SideWindows : public MainWindowTest {
protected:
    bool KeepShippedMissions() const override { return true; }

    fs::path Script() { return game_ / "UserMissions" / "Thornvale" / "Thornvale.cms"; }

    // Replaces a statement of the sample's script (scrambled on disk).
    void ChangeStatement(const std::string& from, const std::string& to) {
        std::string script = ReadFile(Script());
        ScrambleBuffer(reinterpret_cast<unsigned char*>(script.data()), script.size());
        const size_t at = script.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        script.replace(at, from.size(), to);
        ScrambleBuffer(reinterpret_cast<unsigned char*>(script.data()), script.size());
        WriteFile(Script(), script);
    }

    void OpenThornvale() {
        driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
            dialog.List()->SelectIndex(0);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        Key(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(Editor().IsLoaded());
    }

    std::string SelectedText() {
        const TreeItem* item = Tree().View().Selected();
        return item ? item->text : "(none)";
    }
};

TEST_F(SideWindows, F8ListsTheProblemsAndEnterSelectsTheirItems) {
    ChangeStatement("SendGroup( Hill Archers,Old Ford )", "SendGroup( Hill Archers,Nowhere )");
    ChangeStatement("EnableUnit( 0,Dragoon(MA),1 )", "RunTrigger( 99 )");
    testing::internal::CaptureStderr();
    OpenThornvale();
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_NE(boxes.find("1 statement of the mission script"), std::string::npos) << boxes;
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Scenario Editor \u2014 2 errors"));

    Key(Qt::Key_F8);
    CProblemsWindow* problems = window->ProblemsWindow();
    ASSERT_NE(problems, nullptr);
    ASSERT_TRUE(problems->isVisible());
    ASSERT_GE(problems->Problems().size(), 2u);
    const auto& items = problems->List()->View().TopLevel();
    ASSERT_EQ(items.size(), problems->Problems().size());
    EXPECT_EQ(items[0]->text.rfind("&cError: ", 0), 0u) << items[0]->text;
    EXPECT_NE(items[0]->text.find("line "), std::string::npos) << "the left-out statement";

    // The call naming no trigger: Enter selects it, inside its expanded trigger.
    size_t noTrigger = 0;
    while (noTrigger < items.size() &&
           problems->Problems()[noTrigger].kind != ProblemKind::NoSuchTrigger)
        ++noTrigger;
    ASSERT_LT(noTrigger, items.size());
    problems->List()->View().SelectByUser(items[noTrigger].get());
    QTest::keyClick(problems, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(problems->isVisible()) << "Enter keeps the window";
    const plotwright::model::Command* call = problems->Problems()[noTrigger].place.command;
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(SelectedText(), call->text);
    ASSERT_NE(Tree().View().Selected(), nullptr);
    EXPECT_TRUE(Tree().View().Selected()->parent->parent->expanded) << "its trigger";

    // Deleting the call mends the error: the caption and the list follow.
    Key(Qt::Key_Delete);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Scenario Editor \u2014 1 error"));
    EXPECT_EQ(CountErrors(problems->Problems()), 1);

    QTest::keyClick(problems, Qt::Key_Escape);
    EXPECT_FALSE(problems->isVisible());
}

// The map and the briefing pictures can change while the editor is in the
// background: coming back, it checks again when they did.
TEST_F(SideWindows, APictureRemovedOutsideIsAProblemOnReturn) {
    OpenThornvale();
    const auto missingPictures = [this] {
        return std::count_if(
            window->Problems().begin(), window->Problems().end(),
            [](const Problem& p) { return p.kind == ProblemKind::MissingPicture; });
    };
    ASSERT_EQ(missingPictures(), 0);
    const fs::path picture = game_ / "Missions" / "Pictures" / "Castle.gp";
    const std::string bytes = ReadFile(picture);
    fs::remove(picture);
    window->Activated(true);
    EXPECT_GE(missingPictures(), 1);
    WriteFile(picture, bytes);
    window->Activated(true);
    EXPECT_EQ(missingPictures(), 0);
}

TEST_F(SideWindows, FindTakesTypingAndF3MovesThroughTheMatches) {
    OpenThornvale();
    EXPECT_EQ(window->windowTitle().toStdString(), CScenEditDlg::kScenarioCaption)
        << "the sample has no error";
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    CFindWindow* find = window->FindWindow();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());

    // Typing goes to the field (the main window's keys are for the tree).
    QTest::keyClicks(find->TextField()->Editor(), "old ford");
    QCoreApplication::processEvents();
    EXPECT_EQ(find->TextField()->WindowText(), "old ford");
    const std::vector<TextMatch> matches = find->Matches();
    ASSERT_GE(matches.size(), 3u);
    EXPECT_EQ(find->Results()->View().TopLevel().size(), matches.size());

    QTest::keyClick(find->TextField()->Editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(SelectedText(), Tree().View().ItemAt(matches[0].place.path)->text);
    EXPECT_NE(SelectedText().find("Old Ford"), std::string::npos) << SelectedText();

    Key(Qt::Key_F3);
    EXPECT_EQ(Tree().View().Selected(), Tree().View().ItemAt(matches[1].place.path));
    Key(Qt::Key_F3);
    EXPECT_EQ(Tree().View().Selected(), Tree().View().ItemAt(matches[2].place.path));
    Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Tree().View().Selected(), Tree().View().ItemAt(matches[1].place.path));

    // An object instead: the zone, whose uses are listed.
    const auto& kinds = ObjectKinds();
    const int zone =
        static_cast<int>(std::find(kinds.begin(), kinds.end(), ObjectKind::Zone) - kinds.begin()) +
        1;
    find->Kinds()->SelectIndex(zone);
    emit find->Kinds()->SelectionChanged();
    const std::vector<ObjectRef> ford = FindObjects(Editor(), "Old Ford", ObjectKind::Zone);
    ASSERT_EQ(ford.size(), 1u);
    TreeItem* object = find->Objects()->View().TopLevel()[static_cast<size_t>(ford[0].index)].get();
    EXPECT_EQ(object->text.rfind("Old Ford (", 0), 0u) << object->text;
    find->Objects()->View().SelectByUser(object);
    QCoreApplication::processEvents();
    ASSERT_TRUE(find->Query().object);
    EXPECT_EQ(find->Matches().size(), RunSearch(Editor(), find->Query()).size());
    EXPECT_GE(find->Matches().size(), 2u);
}

} // namespace
