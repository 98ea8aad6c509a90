// The real main window, offscreen, in a temporary copy of the sample game
// directory: a mission made from a sample map, edited, saved, closed, opened
// again and exported as text, and the window's rules for keys, questions,
// failed saves and opens, the mission list and the activation refresh.

#include "test_main_window_support.h"

#include "editor/editing/control_slots.h"
#include "editor/files/scenario_dump.h"
#include "editor/files/text_export.h"
#include "editor/model/scramble.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/command_dialogs.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/dialogs/properties_edit.h"
#include "editor/ui/enter_string.h"
#include "editor/ui/info_dialogs.h"
#include "editor/ui/mission_select.h"
#include "editor/ui/ui_support.h"
#include "tests/support/child_process.h"
#include "tools/mapgen/map_writer.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <algorithm>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::ui;

using namespace wintest;
using namespace testsupport;

namespace {

using Names = std::vector<std::string>;

class MainWindow : public MainWindowTest {
protected:
    void NewOn(const fs::path& map) {
        driver.Expect<QFileDialog>([map](QFileDialog& dialog) { ChooseFile(dialog, map); });
        Key(Qt::Key_N, Qt::ControlModifier);
    }

    void AddTrigger(const std::string& name) {
        driver.Expect<CEnterString>([name](CEnterString& dialog) {
            dialog.TextEdit()->SetWindowText(name);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        Key(Qt::Key_Insert);
    }

    // Adds a condition (or action) of a function that needs no argument,
    // chosen by its caption in the function tree.
    void AddCommand(bool condition, const std::string& caption) {
        driver.Expect<CComNew>([caption](CComNew& dialog) {
            EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "nothing chosen yet";
            TreeItem* item = FindItem(dialog.FunctionTree()->View().TopLevel(), caption);
            ASSERT_NE(item, nullptr) << caption;
            dialog.FunctionTree()->View().SelectByUser(item);
            EXPECT_TRUE(dialog.Preview()->AllFilled());
            EXPECT_TRUE(dialog.OkButton()->isEnabled());
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        Key(Qt::Key_Insert, condition ? Qt::ShiftModifier : Qt::ControlModifier);
    }

    void ExpectSaveReport() {
        driver.Expect<CSaveInfo>([](CSaveInfo& dialog) {
            const std::string report = dialog.Report()->WindowText();
            EXPECT_NE(report.find(Txt("txtSaved") + ":\r\n"), std::string::npos);
            EXPECT_NE(report.find("Ashford.cms"), std::string::npos) << report;
            EXPECT_EQ(dialog.Text(), Txt("txtScenarioSaved"));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
    }

    // A scenario on Ashford with one trigger, modified.
    void StartScenario() {
        NewOn(game_ / "Maps" / "Ashford.m3d");
        ASSERT_TRUE(Editor().IsLoaded());
        AddTrigger("Ford watch");
        ASSERT_EQ(TriggerNames(), Names{"Ford watch"});
    }

    std::string Listing(const std::string& mapPath) {
        const ProcessResult cli =
            RunProcess(PLOTWRIGHT_CLI, {"--game-dir", game_.string(), "listing", mapPath});
        EXPECT_EQ(cli.exitCode, 0) << cli.err;
        return cli.out;
    }

    bool AllTriggersCollapsed() {
        const auto& top = Tree().View().TopLevel();
        return std::none_of(top.begin(), top.end(),
                            [](const auto& item) { return item->expanded; });
    }
};

TEST_F(MainWindow, WithoutAScenarioOnlyTheFileCommandsWork) {
    EXPECT_FALSE(Editor().IsLoaded());
    for (const int command : {kCmdClose, kCmdSave, kCmdPlay, kCmdProperties}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(window->MenuAction(command)->isEnabled());
    }
    EXPECT_TRUE(window->MenuAction(kCmdNew)->isEnabled());
    EXPECT_TRUE(window->MenuAction(kCmdOpen)->isEnabled());
    EXPECT_FALSE(window->Button(kIdAddTrigger)->isEnabled());
    EXPECT_EQ(window->Button(kIdAddTrigger)->text().toStdString(), Txt("txtNewTrigg"));
    EXPECT_EQ(window->windowTitle().toStdString(), "Plotwright");

    // Ins, Shift+Ins and Ctrl+Ins open nothing (the driver closes and
    // reports any dialog that appears).
    Key(Qt::Key_Insert);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Editor().Triggers().Count(), 0);

    // Ctrl+F works in every state: an export with no triggers.
    const fs::path out = root_ / "empty.txt";
    driver.Expect<QFileDialog>([out](QFileDialog& dialog) { ChooseFile(dialog, out); });
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(ReadFile(out), TextExportText(Editor()));
    EXPECT_EQ(ReadFile(out).find(Txt("txtTrigger") + ":"), std::string::npos);
}

TEST_F(MainWindow, MakesEditsSavesClosesAndOpensAMission) {
    NewOn(game_ / "Maps" / "Ashford.m3d");
    ASSERT_TRUE(Editor().IsLoaded());
    EXPECT_EQ(window->windowTitle().toStdString(), CScenEditDlg::kScenarioCaption);
    EXPECT_TRUE(window->MenuAction(kCmdSave)->isEnabled());
    EXPECT_TRUE(window->Button(kIdAddTrigger)->isEnabled());
    EXPECT_GT(Editor().Zones().Count(), 0);

    AddTrigger("Ford watch");
    AddCommand(true, "Always");
    AddCommand(false, "IF block");
    CommandBlock* first = Editor().Trigger(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->conditions.Count(), 1);
    EXPECT_EQ(first->actions.Count(), 1);
    AddTrigger("Bridge");
    EXPECT_EQ(TriggerNames(), (Names{"Ford watch", "Bridge"}));

    // Move the second trigger up with its button.
    SelectInTree({1});
    ASSERT_TRUE(window->Button(kIdMoveUp)->isEnabled());
    QTest::mouseClick(window->Button(kIdMoveUp), Qt::LeftButton);
    EXPECT_EQ(TriggerNames(), (Names{"Bridge", "Ford watch"}));

    // Duplicate the trigger with the conditions and delete the copy with Del.
    SelectInTree({1});
    QTest::mouseClick(window->Button(kIdDuplicate), Qt::LeftButton);
    EXPECT_EQ(TriggerNames(), (Names{"Bridge", "Ford watch", "Ford watch"}));
    EXPECT_EQ(Editor().Trigger(2)->conditions.Count(), 1);
    SelectInTree({2});
    Key(Qt::Key_Delete);
    EXPECT_EQ(TriggerNames(), (Names{"Bridge", "Ford watch"}));
    EXPECT_TRUE(Editor().IsModified());

    // Save: the mission files appear and the saved mission reads back.
    ExpectSaveReport();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Editor().IsModified());
    for (const char* file :
         {"UserMissions/Ashford.add", "UserMissions/Ashford/Ashford.cms",
          "UserMissions/Ashford/Ashford.txt", "UserMissions/Ashford/Ashford.dsc"})
        EXPECT_TRUE(fs::exists(game_ / file)) << file;
    // A lone Always condition is saved as ALWAYS and reads back as none.
    const std::string saved = Listing("Maps\\Ashford.m3d");
    for (const char* name : {"Trigger: Bridge\r\n", "Trigger: Ford watch\r\n", "- IF\r\n"})
        EXPECT_NE(saved.find(name), std::string::npos) << name << saved;

    // Close: nothing loaded, nothing asked (the scenario was saved).
    window->MenuAction(kCmdClose)->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Editor().IsLoaded());
    EXPECT_EQ(Editor().Triggers().Count(), 0);
    EXPECT_TRUE(Tree().View().Empty());
    EXPECT_FALSE(window->MenuAction(kCmdSave)->isEnabled());

    // Open the saved mission: its triggers show collapsed.
    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
        EXPECT_EQ(dialog.Text(), Txt("txtSelMission"));
        const auto& titles = dialog.Titles();
        const auto found = std::find(titles.begin(), titles.end(), "Ashford");
        ASSERT_NE(found, titles.end());
        dialog.List()->SelectIndex(static_cast<int>(found - titles.begin()));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(Editor().IsLoaded());
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_EQ(TriggerNames(), (Names{"Bridge", "Ford watch"}));
    EXPECT_EQ(Tree().View().TopLevel().size(), 2u);
    EXPECT_TRUE(AllTriggersCollapsed());

    // Ctrl+F: the text export of the opened mission, with the default extension.
    driver.Expect<QFileDialog>(
        [this](QFileDialog& dialog) { ChooseFile(dialog, root_ / "listing"); });
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(fs::exists(root_ / "listing.txt"));
    EXPECT_EQ(ReadFile(root_ / "listing.txt"), saved);
}

TEST_F(MainWindow, KeysReachTheTreeOnlyForNavigation) {
    StartScenario();
    AddTrigger("Bridge");
    SelectInTree({0});
    EXPECT_EQ(Editor().CurrentKind(), TriggerList);
    EXPECT_EQ(Editor().CurrentIndex(), 0);

    Key(Qt::Key_Down); // a navigation key moves the selection
    EXPECT_NE(Tree().View().Selected(), Tree().View().TopLevel()[0].get());

    SelectInTree({1});
    Key(Qt::Key_A); // letters are consumed
    Key(Qt::Key_Space);
    EXPECT_EQ(Tree().View().Selected(), Tree().View().TopLevel()[1].get());

    // Enter is Modify: on a trigger it asks for the new name.
    driver.Expect<CEnterString>([](CEnterString& dialog) {
        EXPECT_EQ(dialog.TextEdit()->WindowText(), "Bridge");
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    Key(Qt::Key_Return);
    EXPECT_TRUE(driver.AllHandled());

    // Escape does not close the window, and no button is a default button.
    Key(Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    for (const int id : {kIdAddCondition, kIdAddTrigger, kIdAddAction, kIdDuplicate, kIdMoveUp,
                         kIdModify, kIdMoveDown, kIdDelete}) {
        EXPECT_FALSE(window->Button(id)->isDefault());
        EXPECT_FALSE(window->Button(id)->autoDefault());
    }
}

TEST_F(MainWindow, RenamingToThePresentNameKeepsTheDialogOpen) {
    StartScenario();
    SelectInTree({0});
    Editor().SetDialogAccepted(true); // left over from an earlier run
    driver.Expect<CEnterString>([this](CEnterString& dialog) {
        EXPECT_FALSE(Editor().DialogAccepted()) << "a run starts not accepted";
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); // unchanged: refused
        EXPECT_TRUE(dialog.isVisible());
        dialog.TextEdit()->SetWindowText("Ford guard");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    Key(Qt::Key_Return);
    EXPECT_EQ(TriggerNames(), Names{"Ford guard"});
}

TEST_F(MainWindow, CancelOnTheExitQuestionKeepsTheWindow) {
    StartScenario();
    ASSERT_TRUE(Editor().IsModified());
    // Real message boxes, answered by the driver.
    ::unsetenv("VANTORRA_NO_DIALOGS");
    InstallQtMessageBoxes();
    driver.Expect<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), kPlotwrightCaption);
        EXPECT_EQ(box.text().toStdString(), Txt("txtSaveScenario"));
        ASSERT_NE(box.button(QMessageBox::Cancel), nullptr);
        box.button(QMessageBox::Cancel)->click();
    });
    window->close(); // the close box goes through Exit
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Editor().IsLoaded());
    EXPECT_EQ(TriggerNames(), Names{"Ford watch"});

    driver.Expect<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    window->MenuAction(kCmdExit)->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(fs::exists(game_ / "UserMissions" / "Ashford.add"));
    platform::SetMessageBoxPresenter({});
}

// The save question before Open, as before New, Close and Exit: Cancel keeps
// everything (the mission list is not shown), No goes on to the list.
TEST_F(MainWindow, OpenAsksBeforeItDropsUnsavedWork) {
    StartScenario();
    ASSERT_TRUE(Editor().IsModified());
    ::unsetenv("VANTORRA_NO_DIALOGS");
    InstallQtMessageBoxes();
    driver.Expect<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text().toStdString(), Txt("txtSaveScenario"));
        ASSERT_NE(box.button(QMessageBox::Cancel), nullptr);
        box.button(QMessageBox::Cancel)->click();
    });
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(TriggerNames(), Names{"Ford watch"});
    EXPECT_TRUE(Editor().IsModified());

    driver.Expect<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) { dialog.reject(); });
    Key(Qt::Key_O, Qt::ControlModifier);
    platform::SetMessageBoxPresenter({});
    ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
}

// New starts a mission with nothing of the one before: no description, and
// Close (saved or not) leaves no picture for the next mission to inherit.
TEST_F(MainWindow, NewAndCloseLeaveNothingOfTheMissionBefore) {
    StartScenario();
    Editor().SetDescription("The old mission's words.");
    ASSERT_TRUE(
        window->Properties()->LoadPicture(game_ / "Data" / "UserPictures" / "Sunset_Isles.bmp"));
    ASSERT_TRUE(window->Properties()->Pictures().HasCurrent());
    Editor().SetModified(false);
    NewOn(game_ / "Maps" / "Greywater.m3d");
    EXPECT_EQ(Editor().MissionName(), "Greywater");
    EXPECT_EQ(Editor().Description(), "");
    EXPECT_FALSE(window->Properties()->Pictures().HasCurrent());

    ASSERT_TRUE(
        window->Properties()->LoadPicture(game_ / "Data" / "UserPictures" / "Sunset_Isles.bmp"));
    AddTrigger("Watch");
    ::unsetenv("VANTORRA_NO_DIALOGS");
    InstallQtMessageBoxes();
    driver.Expect<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    Command(kCmdClose);
    platform::SetMessageBoxPresenter({});
    ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
    EXPECT_FALSE(Editor().IsLoaded());
    EXPECT_FALSE(window->Properties()->Pictures().HasCurrent());
}

// Right after Open a trigger-number argument shows the name of the trigger it
// names, also one that stands later in the script.
TEST_F(MainWindow, OpenShowsTheNamesOfLaterTriggersAtOnce) {
    const std::string plain = "#SCRIPT\r\n"
                              "CONDITION \t ALWAYS\r\nACTION \t\t\r\n\tRunTrigger( 1 ) \r\n\r\n"
                              "CONDITION \t ALWAYS\r\nACTION \t\t\r\n\tSetSwitch( 0,1 ) \r\n\r\n"
                              "#END\r\n\r\n#TRIGGERS\r\nFirst\r\nSecond\r\n#END\r\n";
    std::string script = plain;
    ScrambleBuffer(reinterpret_cast<unsigned char*>(script.data()), script.size());
    fs::create_directories(game_ / "UserMissions" / "Ashford");
    WriteFile(game_ / "UserMissions" / "Ashford" / "Ashford.cms", script);
    WriteFile(game_ / "UserMissions" / "Ashford.add",
              "Forward\r\nMaps\\Ashford.m3d\r\nUserMissions\\Ashford\\Ashford.cms\r\n");
    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
        ASSERT_EQ(dialog.Titles().size(), 1u);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(TriggerNames(), (Names{"First", "Second"}));
    const auto& first = Tree().View().TopLevel()[0];
    ASSERT_EQ(first->children.size(), 2u);
    ASSERT_EQ(first->children[1]->children.size(), 1u);
    EXPECT_EQ(first->children[1]->children[0]->text, "Run trigger \"Second\" now.");
}

TEST_F(MainWindow, AFailedSaveKeepsTheWorkAndCancelsExit) {
    StartScenario();
    Editor().SetModified(false);
    fs::remove_all(game_ / "UserMissions");

    testing::internal::CaptureStderr();
    Key(Qt::Key_S, Qt::ControlModifier); // no report dialog: the driver would see it
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string(kErrorCaption) + ": Couldn't create .add file."),
              std::string::npos)
        << errors;
    EXPECT_TRUE(Editor().IsModified());

    // Exit: the question is answered Yes (the default), the save fails, the
    // window stays.
    testing::internal::CaptureStderr();
    window->close();
    QCoreApplication::processEvents();
    errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string(kPlotwrightCaption) + ": " + Txt("txtSaveScenario")),
              std::string::npos);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TriggerNames(), Names{"Ford watch"});

    // With the folder back the save succeeds and the window closes.
    fs::create_directories(game_ / "UserMissions");
    ExpectSaveReport();
    window->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(fs::exists(game_ / "UserMissions" / "Ashford.add"));
}

// A script that fails to read (a bad statement, or cut off inside its block)
// fails the open with the error named (with its file, line and column where
// the reader stood), and leaves no scenario loaded.
class FailedOpen : public MainWindow,
                   public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(FailedOpen, LeavesNoScenarioLoaded) {
    StartScenario();
    ExpectSaveReport();
    Key(Qt::Key_S, Qt::ControlModifier);
    // The saved script is damaged.
    std::string script = GetParam().first;
    ScrambleBuffer(reinterpret_cast<unsigned char*>(script.data()), script.size());
    WriteFile(game_ / "UserMissions" / "Ashford" / "Ashford.cms", script);

    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
        ASSERT_EQ(dialog.Titles().size(), 1u);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    testing::internal::CaptureStderr();
    Key(Qt::Key_O, Qt::ControlModifier);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string(kErrorCaption) + ": " + GetParam().second), std::string::npos)
        << errors;
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Editor().IsLoaded());
    EXPECT_EQ(Editor().Triggers().Count(), 0);
    EXPECT_TRUE(Tree().View().Empty());
    EXPECT_FALSE(window->MenuAction(kCmdSave)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FailedOpen,
    ::testing::Values(
        std::pair{"#SCRIPT\r\nCONDITION \tNoSuchFunction() \r\nACTION \t\t\r\n#END\r\n",
                  "UserMissions\\Ashford\\Ashford.cms:2:12: NoSuchFunction : script command is "
                  "not recognized."},
        std::pair{"#SCRIPT\r\nCONDITION \t ALWAYS\r\nACTION \t\t\r\n\tSetSwitch( 0,1 ) \r\n",
                  "UserMissions\\Ashford\\Ashford.cms: the mission script ends before #END"}));

TEST_F(MainWindow, TheMissionListIsReadAtEveryShow) {
    // No mission: OK chooses nothing and Open does nothing.
    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
        EXPECT_TRUE(dialog.Titles().empty());
        EXPECT_EQ(dialog.List()->Items().Count(), 0);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(Editor().IsLoaded());

    const fs::path addFile = game_ / "UserMissions" / "Greywater.add";
    WriteFile(addFile, "Greywater crossing\r\nMaps\\Greywater.m3d\r\n"
                       "UserMissions\\Greywater\\Greywater.cms\r\n");
    // Delete saved mission: the list now shows it; deleting removes the add file.
    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
        EXPECT_EQ(dialog.Titles(), Names{"Greywater crossing"});
        EXPECT_EQ(dialog.MapPaths(), Names{"Maps\\Greywater.m3d"});
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Key(Qt::Key_D, Qt::ControlModifier); // the question's default is Yes
    EXPECT_FALSE(fs::exists(addFile));

    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
        EXPECT_TRUE(dialog.Titles().empty());
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    Key(Qt::Key_D, Qt::ControlModifier);
}

TEST_F(MainWindow, ADoubleClickOnATriggerRenamesIt) {
    StartScenario();
    TreeItem* item = Tree().View().TopLevel()[0].get();
    const QRect text = Tree().TextRect(item);
    ASSERT_FALSE(text.isEmpty());
    driver.Expect<CEnterString>([](CEnterString& dialog) {
        dialog.TextEdit()->SetWindowText("Ford guard");
        QTest::keyClick(dialog.TextEdit()->Editor(), Qt::Key_Return); // Enter confirms
    });
    QTest::mouseDClick(&Tree(), Qt::LeftButton, Qt::NoModifier, text.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(TriggerNames(), Names{"Ford guard"});
}

// The editing dialogs are no part of the first painted window: they are made
// once it has painted, or before, as soon as the editor or the window asks
// for one.
TEST_F(MainWindow, TheEditingDialogsComeAfterTheFirstPaintOrWhenFirstNeeded) {
    EXPECT_TRUE(window->DialogsMade()) << "the fixture's window has painted";
    window = std::make_unique<CScenEditDlg>();
    window->Initialise();
    EXPECT_FALSE(window->DialogsMade());
    // The editor finds a dialog through its control slot.
    EXPECT_NE(Controls().Get(kSlotEnterStringDialog), nullptr);
    EXPECT_TRUE(window->DialogsMade());
    NewOn(game_ / "Maps" / "Ashford.m3d");
    AddTrigger("Ford watch");
    EXPECT_EQ(TriggerNames(), Names{"Ford watch"});

    // The window's own use of a dialog.
    window = std::make_unique<CScenEditDlg>();
    window->Initialise();
    driver.Expect<CAboutDlg>([](CAboutDlg& dialog) { dialog.done(QDialog::Accepted); });
    Command(kCmdAbout);
    EXPECT_TRUE(window->DialogsMade());
}

TEST_F(MainWindow, TheMenuBarKeepsTheApplicationsFaceAndTheWindowTakesTheCaptionFont) {
    ASSERT_TRUE(window->isVisible());
    const QString caption = plotwright::skin::Gdi().captionFont.toString();
    EXPECT_EQ(window->font().toString(), caption);
    EXPECT_EQ(Tree().font().toString(), caption);
    const QMenuBar* menu = window->Menu();
    const QFont application = QApplication::font(menu);
    EXPECT_EQ(menu->font().family(), application.family());
    EXPECT_EQ(menu->font().pointSizeF(), application.pointSizeF());
    EXPECT_EQ(menu->font().weight(), application.weight());
}

TEST_F(MainWindow, NewAsksBeforeReplacingASavedMission) {
    fs::create_directories(game_ / "UserMissions" / "Ashford");
    ::unsetenv("VANTORRA_NO_DIALOGS");
    InstallQtMessageBoxes();
    driver.Expect<QFileDialog>(
        [this](QFileDialog& dialog) { ChooseFile(dialog, game_ / "Maps" / "Ashford.m3d"); });
    driver.Expect<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text().toStdString(), Txt("txtOverwriteMap"));
        box.button(QMessageBox::No)->click();
    });
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(Editor().IsLoaded());
    platform::SetMessageBoxPresenter({});
}

TEST_F(MainWindow, NewOnAMapThatCannotBeReadChangesNothing) {
    WriteFile(game_ / "Maps" / "Broken.m3d", "this is not a map");
    testing::internal::CaptureStderr();
    NewOn(game_ / "Maps" / "Broken.m3d");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string(kPlotwrightCaption) + ": " + Txt("txtMapCorrupt")),
              std::string::npos)
        << errors;
    EXPECT_FALSE(Editor().IsLoaded());
    EXPECT_EQ(window->windowTitle().toStdString(), "Plotwright");
}

TEST_F(MainWindow, SavesAndLoadsTheScenarioDump) {
    StartScenario();
    const fs::path dump = root_ / "names";
    driver.Expect<QFileDialog>([dump](QFileDialog& dialog) { ChooseFile(dialog, dump); });
    Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    const fs::path written = root_ / "names.dmp";
    ASSERT_TRUE(fs::exists(written));
    std::string bytes = ReadFile(written);
    EXPECT_EQ(bytes, DumpText(Editor()));

    const size_t at = bytes.find("Ford watch");
    ASSERT_NE(at, std::string::npos);
    WriteFile(written, bytes.replace(at, 10, "Ford guard"));
    driver.Expect<QFileDialog>([written](QFileDialog& dialog) { ChooseFile(dialog, written); });
    Key(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(TriggerNames(), Names{"Ford guard"});
    EXPECT_EQ(Tree().View().TopLevel()[0]->text, "&bFord guard");
}

class ActivationRefresh : public MainWindow {
protected:
    static std::vector<unsigned char> MapWithZones(int count) {
        std::vector<MapZone> zones;
        for (int i = 0; i < count; ++i) {
            MapZone zone;
            zone.name = "Zone " + std::to_string(i);
            zones.push_back(zone);
        }
        MapGroup group;
        group.name = "Scouts";
        group.units.resize(2);
        MapImage image;
        image.chunks.push_back({"ZON1", ZoneChunkBody(zones, {group})});
        image.chunks.push_back({".DLL", ScriptPathChunkBody("")});
        image.chunks.push_back({"ENDM", {}});
        return SerializeMap(image);
    }
    void Activate() {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &activate);
        QCoreApplication::processEvents();
    }
    void Deactivate() {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(window.get(), &deactivate);
        window->Deactivated(); // the application's own
    }
};

TEST_F(ActivationRefresh, ReReadsTheMapOnlyWhenNoDialogIsOpen) {
    const fs::path map = game_ / "Maps" / "Changing.m3d";
    WriteMapBytes(map, MapWithZones(1));
    NewOn(map);
    ASSERT_TRUE(Editor().IsLoaded());
    ASSERT_EQ(Editor().Zones().Count(), 1);

    // The map editor added a zone while the editor was in the background.
    Deactivate();
    WriteMapBytes(map, MapWithZones(2));
    Activate();
    EXPECT_EQ(Editor().Zones().Count(), 2);
    EXPECT_EQ(Editor().RecordedZoneCount(), 1); // recorded when the editor lost activation

    // An activation while a dialog is open waits until it has closed.
    WriteMapBytes(map, MapWithZones(3));
    driver.Expect<CAboutDlg>([this](CAboutDlg& dialog) {
        Activate();
        EXPECT_EQ(Editor().Zones().Count(), 2);
        EXPECT_TRUE(window->RefreshPending());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    window->MenuAction(kCmdAbout)->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->RefreshPending());
    EXPECT_EQ(Editor().Zones().Count(), 3);

    // The application's activation re-reads the map too.
    WriteMapBytes(map, MapWithZones(4));
    window->Activated(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(Editor().Zones().Count(), 4);
}

// The map gains a group while the editor is in the background. A command on a
// dynamic group (numbered behind the map's groups) is kept and renumbered
// whichever activation, the window's or the application's, arrives first.
class ActivationOrder : public ActivationRefresh, public ::testing::WithParamInterface<bool> {};

TEST_P(ActivationOrder, KeepsACommandOnADynamicGroupWhenTheMapGainsAGroup) {
    const bool windowFirst = GetParam();
    const fs::path map = game_ / "Maps" / "Changing.m3d";
    WriteMapBytes(map, MapWithZones(1)); // one map group, "Scouts"
    NewOn(map);
    ScenEditor& editor = Editor();
    auto trigger = std::make_unique<CommandBlock>();
    trigger->text = "Send";
    auto send = std::make_unique<TermCommand>();
    send->SetFunction(editor.Functions().FindByName("SendGroup"));
    send->value[0] = 1; // behind the one map group: dynamic group 0
    send->value[1] = 0;
    trigger->actions.Append(std::move(send));
    editor.Triggers().Append(std::move(trigger));
    editor.UpdateTexts();

    Deactivate();
    MapZone zone;
    zone.name = "Zone 0";
    MapGroup second;
    second.name = "Pikemen";
    second.units.resize(2);
    MapGroup scouts;
    scouts.name = "Scouts";
    scouts.units.resize(2);
    MapImage image;
    image.chunks.push_back({"ZON1", ZoneChunkBody({zone}, {scouts, second})});
    image.chunks.push_back({".DLL", ScriptPathChunkBody("")});
    image.chunks.push_back({"ENDM", {}});
    WriteMapBytes(map, SerializeMap(image));
    if (windowFirst)
        Activate();
    window->Activated(true);
    QCoreApplication::processEvents();
    if (!windowFirst)
        Activate();

    ASSERT_EQ(editor.MapGroups().Count(), 2);
    ASSERT_EQ(editor.Trigger(0)->actions.Count(), 1) << "the command was purged";
    const auto* kept = dynamic_cast<const TermCommand*>(editor.Trigger(0)->actions.Get(0));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value[0], 2);
    EXPECT_EQ(editor.GetObjectString(*kept, 0), editor.DynGroups()[0]);
}

INSTANTIATE_TEST_SUITE_P(Orders, ActivationOrder, ::testing::Values(true, false),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param ? "WindowFirst"
                                                               : "ApplicationFirst");
                         });

TEST(MainWindowProgram, StartsOnlyWithTheStringsFile) {
    const GameFolder empty("window_nostr");
    const fs::path folder = empty.Game();
    ProcessOptions options;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                           {"VANTORRA_NO_DIALOGS", "1"},
                           // No remembered game directory and no installed sample to fall back on.
                           {"HOME", empty.Root().string()},
                           {"XDG_CONFIG_HOME", (empty.Root() / "config").string()},
                           {"XDG_DATA_HOME", (empty.Root() / "data").string()}};
    options.workingDirectory = folder;
    const ProcessResult editor = RunProcess(PLOTWRIGHT_PROGRAM, {}, options);
    EXPECT_FALSE(editor.timedOut);
    EXPECT_NE(editor.exitCode, 0);
    EXPECT_NE(editor.err.find("Vantorra Scenario Editor Error: Error opening strings file"),
              std::string::npos)
        << editor.err;
    // The box names the file it tried and how to choose the game directory.
    EXPECT_NE(editor.err.find("Error opening strings file " + (folder / "Data" / "str").string()),
              std::string::npos)
        << editor.err;
    EXPECT_NE(editor.err.find("plotwright --game-dir DIR"), std::string::npos) << editor.err;
}

} // namespace
