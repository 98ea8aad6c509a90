// The real main window, offscreen, in a temporary copy of the sample game
// directory: a mission made from a sample map, edited, saved, closed, opened
// again and exported as text, and the window's rules for keys, questions,
// failed saves and opens, the mission list and the activation refresh.

#include "test_main_window_support.h"

#include "editor/files/scenario_dump.h"
#include "editor/files/text_export.h"
#include "editor/model/scramble.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/ui/command_dialogs.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/enter_string.h"
#include "editor/ui/info_dialogs.h"
#include "editor/ui/mission_select.h"
#include "editor/ui/ui_support.h"
#include "tests/support/child_process.h"
#include "tools/mapgen/map_writer.h"

#include <QAbstractButton>
#include <QAction>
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

TEST_F(MainWindow, AFailedOpenLeavesNoScenarioLoaded) {
    StartScenario();
    ExpectSaveReport();
    Key(Qt::Key_S, Qt::ControlModifier);
    // The saved script is damaged.
    std::string script = "#SCRIPT\r\nCONDITION \tNoSuchFunction() \r\nACTION \t\t\r\n#END\r\n";
    ScrambleBuffer(reinterpret_cast<unsigned char*>(script.data()), script.size());
    WriteFile(game_ / "UserMissions" / "Ashford" / "Ashford.cms", script);

    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
        ASSERT_EQ(dialog.Titles().size(), 1u);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    testing::internal::CaptureStderr();
    Key(Qt::Key_O, Qt::ControlModifier);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string(kErrorCaption) + ": "), std::string::npos) << errors;
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Editor().IsLoaded());
    EXPECT_EQ(Editor().Triggers().Count(), 0);
    EXPECT_TRUE(Tree().View().Empty());
    EXPECT_FALSE(window->MenuAction(kCmdSave)->isEnabled());
}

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
};

TEST_F(ActivationRefresh, ReReadsTheMapOnlyWhenNoDialogIsOpen) {
    const fs::path map = game_ / "Maps" / "Changing.m3d";
    WriteMapBytes(map, MapWithZones(1));
    NewOn(map);
    ASSERT_TRUE(Editor().IsLoaded());
    ASSERT_EQ(Editor().Zones().Count(), 1);

    // The map editor added a zone while the editor was in the background.
    WriteMapBytes(map, MapWithZones(2));
    Activate();
    EXPECT_EQ(Editor().Zones().Count(), 2);
    EXPECT_EQ(Editor().RecordedZoneCount(), 1); // recorded right before the re-read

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

TEST(MainWindowProgram, StartsOnlyWithTheStringsFile) {
    const GameFolder empty("window_nostr");
    ProcessOptions options;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"VANTORRA_NO_DIALOGS", "1"}};
    options.workingDirectory = empty.Game();
    const ProcessResult editor = RunProcess(PLOTWRIGHT_PROGRAM, {}, options);
    EXPECT_FALSE(editor.timedOut);
    EXPECT_NE(editor.exitCode, 0);
    EXPECT_NE(editor.err.find("Vantorra Scenario Editor Error: Error opening strings file"),
              std::string::npos)
        << editor.err;
}

} // namespace
