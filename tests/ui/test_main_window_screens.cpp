// Pictures of the main window with a loaded sample mission and of the dialogs
// of this window, saved into the build folder (test-output/ui) for a look,
// with checks that they are drawn from the skin.

#include "test_main_window_support.h"

#include "editor/model/check.h"
#include "editor/model/command_block.h"
#include "editor/model/condition_set.h"
#include "editor/model/editor_trees.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/ui/command_dialogs.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/dialog_layout.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/enter_string.h"
#include "editor/ui/info_dialogs.h"
#include "editor/ui/mission_select.h"
#include "tests/support/qt_pixels.h"

#include <QImage>

#include <array>
#include <set>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::ui;

using namespace wintest;
using testsupport::CountPixels;

namespace {

// Fixture for the picture tests. Each test brings the window to a known state, queues an answer
// for a modal dialog and then runs the command that opens it. The inherited TearDown fails the
// test if a queued answer was not used or an unexpected dialog came up.
class Screens : public MainWindowTest {
protected:
    // A command of the function `name` with the given values.
    std::unique_ptr<TermCommand> Call(const char* name, std::vector<int> values) {
        Template* function = Editor().Functions().FindByName(name);
        EXPECT_NE(function, nullptr) << name;
        auto command = std::make_unique<TermCommand>();
        command->SetFunction(function);
        for (size_t i = 0; i < values.size(); ++i)
            command->value[i] = values[i];
        command->UpdateText(Editor());
        return command;
    }

    // A mission on the Ashford map with a few triggers, saved and opened again.
    void MakeSampleMission() {
        // The answer is queued before the command because RunCommand returns only after the file
        // dialog has closed. Queued later, the driver would take the dialog for an unexpected one
        // and reject it.
        driver.Expect<QFileDialog>(
            [this](QFileDialog& dialog) { ChooseFile(dialog, game_ / "Maps" / "Ashford.m3d"); });
        window->RunCommand(kCmdNew);
        ASSERT_TRUE(Editor().IsLoaded());
        // Tests refer to these triggers by position and text: index 2 must stay "The bridge is
        // lost", which the rename dialog is expected to show.
        const char* names[] = {"Defend the northern ford", "Reinforcements arrive",
                               "The bridge is lost", "Victory"};
        // The arguments are derived from t, the first alternating between 0 and 1. For t = 2 this
        // gives GroupInZone(0, 2), SendGroup(0, 0), SetSwitch(0, 1) and StartTimer(0, 90).
        for (int t = 0; t < 4; ++t) {
            auto trigger = std::make_unique<CommandBlock>();
            trigger->text = names[t];
            if (t == 0)
                trigger->conditions.Append(Call("Always", {}));
            else
                trigger->conditions.Append(Call("GroupInZone", {t % 2, t % 3}));
            // Only the second trigger gets two conditions.
            if (t == 1)
                trigger->conditions.Append(Call("IsSwitchOn", {0}));
            trigger->actions.Append(Call("SendGroup", {t % 2, (t + 1) % 3}));
            trigger->actions.Append(Call("SetSwitch", {t % 2, 1}));
            trigger->actions.Append(Call("StartTimer", {t % 2, 30 * (t + 1)}));
            Editor().Triggers().Append(std::move(trigger));
        }
        // The triggers went straight into the list, not through a window command, so their texts
        // and the modified mark are set by hand before saving.
        Editor().UpdateTexts();
        Editor().SetModified(true);
        driver.Expect<CSaveInfo>([](CSaveInfo& dialog) { dialog.done(1); });
        window->RunCommand(kCmdSave);
        window->RunCommand(kCmdClose);
        // Closing and opening again makes the tests work on triggers read back from the saved
        // files, not on the objects built above. Row 0 is enough, as this fixture starts without
        // the shipped missions.
        driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
            dialog.List()->SelectIndex(0);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        window->RunCommand(kCmdOpen);
        ASSERT_TRUE(Editor().IsLoaded());
        ASSERT_EQ(Editor().Triggers().Count(), 4);
    }

    static void ExpectSkinned(const QImage& image, const QRect& area) {
        // The wood and frame bitmaps are brown: most of the area is neither
        // grey nor white nor black.
        int brown = 0, total = 0;
        // Every seventh pixel in both directions is sampled, without the area's last row and
        // column. An area of 110 by 30 gives 16 * 5 = 80 samples, so at least 41 must be brown. An
        // area with no samples fails, since 0 is not greater than 0.
        for (int y = area.top(); y < area.bottom(); y += 7)
            for (int x = area.left(); x < area.right(); x += 7) {
                const QColor c = image.pixelColor(x, y);
                ++total;
                // Grey, white and black have red equal to blue and drop out. The caption colour
                // (67, 43, 19) passes: 67 > 34 and 43 > 19.
                if (c.red() > c.blue() + 15 && c.green() > c.blue())
                    ++brown;
            }
        EXPECT_GT(brown * 2, total) << "brown " << brown << " of " << total;
    }

    void Save(QWidget& widget, const std::string& name) {
        const QImage image = widget.grab().toImage();
        ASSERT_FALSE(image.isNull());
        const fs::path file = TestOutputDir("ui") / name;
        ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    }

    // The dialog as its layout makes it: its size and every control in its
    // rectangle; the wood frame and the caption in dark brown on the plate
    // drawn from the skin. The picture goes to the build folder.
    void ExpectLaidOut(LayoutDialog& dialog, int layoutId, const std::string& name) {
        SCOPED_TRACE(name);
        const DialogLayout& layout = GetDialogLayout(layoutId);
        EXPECT_EQ(dialog.size(), DluToPixels(layout.size));
        // Must run while the dialog is open, from the driver's action and before the closing
        // click, because isVisible is false for every control of a hidden dialog.
        for (const LayoutControl& control : layout.controls) {
            SCOPED_TRACE(control.id);
            QWidget* widget = dialog.Widgets().Get(control.id);
            // Leaves this function at the first missing control, so no picture is saved in that
            // case.
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->geometry(), DluToPixels(control.rect));
            EXPECT_TRUE(widget->isVisible());
        }
        const QImage image = dialog.grab().toImage();
        ASSERT_FALSE(dialog.Text().empty()) << "the plate shows the caption";
        // A strip 40 pixels wide near the left edge, keeping 80 pixels clear of top and bottom. A
        // dialog 161 pixels high or less leaves nothing to sample and fails here.
        ExpectSkinned(image, QRect(10, 80, 40, dialog.height() - 160));
        EXPECT_GT(
            CountPixels(image, QRect(dialog.width() / 2 - 100, 10, 200, 30), QColor(67, 43, 19)),
            10);
        Save(dialog, name + ".png");
    }
};

// The main window with the mission the sample game directory ships.
class ShippedScreens : public Screens {
protected:
    // SetUp asks this before the window starts and then copies UserMissions into the temporary
    // game folder too.
    bool KeepShippedMissions() const override { return true; }
};

TEST_F(ShippedScreens, MainWindowWithTheShippedSampleMission) {
    // Checked in the source tree and before any answer is queued: TearDown also runs for a skipped
    // test and would report an unused answer.
    const fs::path shipped = fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "UserMissions";
    if (!fs::exists(shipped / "Thornvale.add"))
        GTEST_SKIP() << "the sample game directory ships no mission yet";
    driver.Expect<CMissionSelect>([](CMissionSelect& dialog) {
        const auto& paths = dialog.MapPaths();
        // Finds the mission by its path, so its row may change. This relies on MapPaths and the
        // list having the same order.
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i].find("Thornvale") != std::string::npos)
                dialog.List()->SelectIndex(static_cast<int>(i));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    window->RunCommand(kCmdOpen);
    ASSERT_TRUE(Editor().IsLoaded());
    ASSERT_GT(Editor().Triggers().Count(), 0);
    const auto& top = Tree().View().TopLevel();
    for (size_t t = 0; t < 2 && t < top.size(); ++t) {
        Tree().View().SetExpanded(top[t].get(), true);
        for (const auto& heading : top[t]->children)
            Tree().View().SetExpanded(heading.get(), true);
    }
    // The path goes trigger, heading, entry. Heading 0 holds the conditions and heading 1 the
    // actions, so this is the first trigger's first action.
    SelectInTree({0, 1, 0});
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    ASSERT_TRUE(image.save(
        QString::fromStdString((TestOutputDir("ui") / "main_window_sample.png").string())));
    ExpectSkinned(image, QRect(5, window->ClientRect().top() + 2, 110, 30));
}

TEST_F(Screens, MainWindowWithALoadedMission) {
    MakeSampleMission();
    // An ASSERT inside MakeSampleMission leaves only that function, so the test checks again
    // before it uses the tree.
    ASSERT_TRUE(Editor().IsLoaded());
    // Expand the second trigger and select one of its actions.
    SelectInTree({1, 1, 0});
    ASSERT_NE(Tree().View().Selected(), nullptr);
    Tree().View().SetExpanded(Tree().View().TopLevel()[1]->children[0].get(), true);
    Tree().View().SetExpanded(Tree().View().TopLevel()[0].get(), true);
    Tree().View().SetExpanded(Tree().View().TopLevel()[0]->children[1].get(), true);
    QCoreApplication::processEvents();
    // update only schedules a repaint; the second processEvents delivers it, after the first has
    // finished the work left by expanding the items.
    window->update();
    QCoreApplication::processEvents();

    const QImage image = window->grab().toImage();
    ASSERT_TRUE(
        image.save(QString::fromStdString((TestOutputDir("ui") / "main_window.png").string())));
    // The buttons' strip and the framed panel are drawn from the skin.
    ExpectSkinned(image, QRect(5, window->ClientRect().top() + 2, 110, 30));
    const QRect panel = window->PanelRect();
    ExpectSkinned(image, QRect(panel.left() + 2, panel.top() + 2, 20, panel.height() - 10));
    EXPECT_EQ(window->windowTitle().toStdString(), CScenEditDlg::kScenarioCaption);
    EXPECT_EQ(window->Button(kIdModify)->text().toStdString(), Txt("txtModify"));
    EXPECT_TRUE(window->Button(kIdModify)->isEnabled());
}

TEST_F(Screens, TheDialogsOfTheWindow) {
    MakeSampleMission();
    ASSERT_TRUE(Editor().IsLoaded());
    SelectInTree({0, 0, 0});
    // Taken before the dialog opens, to show afterwards that Cancel added no condition.
    const int conditions = Editor().Trigger(0)->conditions.Count();

    driver.Expect<CComNew>([this](CComNew& dialog) {
        TreeItem* item = FindItem(dialog.FunctionTree()->View().TopLevel(), "Group is in a zone");
        // A failed ASSERT here leaves only the lambda, with the dialog still open. The driver
        // closes it after its 20 second limit and records it as unexpected.
        ASSERT_NE(item, nullptr);
        dialog.FunctionTree()->View().SelectByUser(item);
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "its arguments are not given yet";
        QCoreApplication::processEvents();
        // The chooser offers the catalogue's sections; the preview shows the
        // chosen function with its places open.
        EXPECT_EQ(dialog.FunctionTree()->Tree().size(),
                  BuildFunctionChooser(Editor().Functions(), ChooserKind{}).size());
        ASSERT_NE(dialog.Preview()->Command(), nullptr);
        EXPECT_EQ(dialog.Preview()->Command()->function->name, "GroupInZone");
        EXPECT_FALSE(dialog.Preview()->AllFilled());
        ExpectLaidOut(dialog, kLayoutComNew, "com_new");
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    window->RunCommand(kCmdAddCondition);
    ASSERT_NE(Editor().Trigger(0), nullptr);
    EXPECT_EQ(Editor().Trigger(0)->conditions.Count(), conditions);

    driver.Expect<CComEdit>([this](CComEdit& dialog) {
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        // The second trigger's first action, every place given.
        ASSERT_NE(dialog.CommandText()->Command(), nullptr);
        EXPECT_EQ(dialog.CommandText()->Command()->function->name, "SendGroup");
        EXPECT_TRUE(dialog.CommandText()->AllFilled());
        ExpectLaidOut(dialog, kLayoutComEdit, "com_edit");
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    // The selection decides what Modify opens: an action brings up CComEdit, while a whole
    // trigger, as with {2} below, brings up CEnterString for its name.
    SelectInTree({1, 1, 0});
    window->RunCommand(kCmdModify);

    driver.Expect<CEnterString>([this](CEnterString& dialog) {
        EXPECT_EQ(dialog.TextEdit()->WindowText(), "The bridge is lost");
        ExpectLaidOut(dialog, kLayoutEnterString, "enter_string");
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    SelectInTree({2});
    window->RunCommand(kCmdModify);

    driver.Expect<CMissionSelect>([this](CMissionSelect& dialog) {
        // The one saved mission, under its title.
        EXPECT_EQ(dialog.Titles(), std::vector<std::string>{Editor().Title()});
        // Exactly one, because the fixture starts with an empty UserMissions and MakeSampleMission
        // saves a single mission.
        EXPECT_EQ(dialog.List()->WindowItems().size(), 1u);
        ExpectLaidOut(dialog, kLayoutMissionSelect, "mission_select");
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    window->RunCommand(kCmdDeleteMission);

    driver.Expect<CSaveInfo>([this](CSaveInfo& dialog) {
        // The report names the mission's files.
        const std::string report = dialog.Report()->WindowText();
        // The files carry the base name of the map chosen in MakeSampleMission, so another map
        // there means other names here.
        for (const char* file : {"Ashford.cms", "Ashford.txt", "Ashford.add", "Ashford.m3d",
                                 "Ashford.bmp", "Ashford.dsc"})
            EXPECT_NE(report.find(file), std::string::npos) << file << "\n" << report;
        ExpectLaidOut(dialog, kLayoutSaveInfo, "save_info");
        dialog.done(1);
    });
    window->RunCommand(kCmdSave);

    driver.Expect<CAboutDlg>([this](CAboutDlg& dialog) {
        ExpectLaidOut(dialog, kLayoutAbout, "about");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    window->RunCommand(kCmdAbout);
}

TEST(DialogLayouts, EveryLayoutIsFoundByItsIdAndNoOther) {
    std::set<int> ids;
    for (const DialogLayout& layout : AllDialogLayouts()) {
        // Compares addresses: the lookup must return the table's own entry, not a copy or another
        // entry with the same id.
        EXPECT_EQ(FindDialogLayout(layout.id), &layout);
        EXPECT_TRUE(ids.insert(layout.id).second) << "repeated layout " << layout.id;
    }
    // Adding or removing a layout means changing this count.
    EXPECT_EQ(ids.size(), 19u);
    EXPECT_EQ(GetDialogLayout(kLayoutMainWindow).caption, std::string("Plotwright"));
    // The two lookups differ for an unknown id: FindDialogLayout returns nullptr, which callers
    // must check, while GetDialogLayout throws.
    EXPECT_EQ(FindDialogLayout(999), nullptr);
    EXPECT_THROW(GetDialogLayout(901), EditorError);
}

TEST(DialogLayouts, EveryControlLiesInsideItsDialog) {
    for (const DialogLayout& layout : AllDialogLayouts()) {
        SCOPED_TRACE(layout.id);
        const QRect dialog(QPoint(0, 0), layout.size);
        // A new set for each dialog: ids must be unique within a dialog, where controls are looked
        // up by id, but may repeat in another.
        std::set<int> ids;
        for (const LayoutControl& control : layout.controls) {
            EXPECT_TRUE(dialog.contains(control.rect)) << control.id;
            EXPECT_TRUE(ids.insert(control.id).second) << "repeated id " << control.id;
        }
    }
    // The numbers fit factors of 1.5 across and 13/8 down, rounded to nearest: 478 gives 717, 311
    // gives 505.375 and so 505, and 28 gives 45.5 and so 46. Cutting off the fraction would make
    // the last one 45.
    EXPECT_EQ(DluToPixels(QSize(478, 311)), QSize(717, 505));
    EXPECT_EQ(DluToPixelsY(28), 46); // a button's face height
}

} // namespace
