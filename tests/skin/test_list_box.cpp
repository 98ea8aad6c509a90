// The skinned list on real widgets offscreen: items, selection, the window's
// life with its dialog, marks, swatches, text colours and the mouse.

#include "editor/model/check.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/nation_colors.h"
#include "editor/skin/skin_resources.h"
#include "tests/support/qt_app.h"
#include "tests/support/qt_pixels.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::skin;
using namespace testsupport;

namespace {

std::vector<std::string> Strings(int count, const std::string& prefix = "item ") {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(prefix + std::to_string(i));
    return items;
}

// A shown top-level window with one list in it.
struct ListWindow : WithApp {
    // WithApp is a base and so is constructed before this member; a QWidget needs the application
    // object to exist first.
    QWidget window;
    CoolListBox* list;
    explicit ListWindow(int rows = 6) {
        // The list gets room for exactly the given number of whole rows plus its border at top and
        // bottom. The extra 20 leaves a margin of 10 pixels above and below it.
        window.resize(300, rows * CoolListBox::kItemHeight + 2 * CoolListBox::kNonClient + 20);
        list = new CoolListBox(&window);
        list->setGeometry(10, 10, 280,
                          rows * CoolListBox::kItemHeight + 2 * CoolListBox::kNonClient);
    }
    // Kept apart from the constructor so that a test can set items and a selection before the
    // window exists.
    void Show() {
        window.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(CoolListBox, SetItemsWith256StringsShowsThemAll) {
    ListWindow w;
    w.Show();
    w.list->SetItems(Strings(256));
    ASSERT_EQ(w.list->WindowItems().size(), 256u);
    EXPECT_EQ(w.list->WindowItems()[255], "item 255");
}

TEST(CoolListBox, The257thStringFailsAndTheWindowKeepsItsItems) {
    ListWindow w;
    w.Show();
    w.list->SetItems(Strings(3, "old "));
    EXPECT_THROW(w.list->SetItems(Strings(257)), EditorError);
    // The first 256 strings were stored before the throw, but the window was not refilled, so the
    // stored items and the shown ones differ from here on.
    EXPECT_EQ(w.list->Items().Count(), 256);
    ASSERT_EQ(w.list->WindowItems().size(), 3u);
    EXPECT_EQ(w.list->WindowItems()[0], "old 0");
}

TEST(CoolListBox, ItemsAndSelectionSetBeforeTheShowAppearAtIt) {
    ListWindow w;
    w.list->SetItems(Strings(5));
    w.list->SelectIndex(3);
    EXPECT_FALSE(w.list->WindowExists());
    EXPECT_EQ(w.list->GetSelectedIndex(), 3);
    EXPECT_TRUE(w.list->WindowItems().empty());
    w.Show();
    EXPECT_TRUE(w.list->WindowExists());
    EXPECT_EQ(w.list->WindowItems().size(), 5u);
    EXPECT_EQ(w.list->WindowSelection(), 3);
    EXPECT_EQ(w.list->GetSelectedIndex(), 3);
}

TEST(CoolListBox, AStoredIndexBeyondTheItemsBecomesZero) {
    ListWindow w;
    w.list->SelectIndex(9);
    w.list->SetItems(Strings(4));
    w.Show();
    // An index is stored even when there are no items yet, and is held against them only at the
    // show. With 4 items the stored 9 falls back to 0, not to the last item, 3.
    EXPECT_EQ(w.list->WindowSelection(), 0);
    EXPECT_EQ(w.list->GetSelectedIndex(), 0);
}

TEST(CoolListBox, AnEndedDialogLeavesTheListToBeRebuiltAtTheNextShow) {
    ListWindow w;
    w.Show();
    w.list->SetItems(Strings(4));
    w.list->SelectIndex(2);
    w.window.hide();
    EXPECT_FALSE(w.list->WindowExists());
    EXPECT_TRUE(w.list->WindowItems().empty());
    // Without a window the stored index is what counts.
    w.list->SelectIndex(1);
    EXPECT_EQ(w.list->GetSelectedIndex(), 1);
    w.Show();
    EXPECT_EQ(w.list->WindowItems().size(), 4u);
    // Index 2 was chosen in the window and 1 while it was hidden; the later choice wins. The items
    // come back from the stored ones without a new SetItems.
    EXPECT_EQ(w.list->WindowSelection(), 1);
}

TEST(CoolListBox, MarksAtTheStartOfAnItem) {
    struct Case {
        const char* raw;
        const char* shown;
        bool separator;
    };
    // A leading & is dropped, together with an l or a digit right after it, and this repeats while
    // the rest starts with &. "&l&3Red" loses "&l", which sets the separator, then "&3", leaving
    // "Red". In "&xName" the x is no mark and stays, in "&&a" both & go, and "a&lb" keeps
    // everything because its mark is not at the start.
    const Case cases[] = {
        {"&l&3Red", "Red", true},  {"&xName", "xName", false}, {"&7Seven", "Seven", false},
        {"plain", "plain", false}, {"&&a", "a", false},        {"a&lb", "a&lb", false},
        {"&l", "", true},          {"&", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const CoolListBox::ItemText item = CoolListBox::ParseItemText(c.raw);
        EXPECT_EQ(item.text, c.shown);
        EXPECT_EQ(item.separator, c.separator);
    }
}

TEST(CoolListBox, DrawsTextColoursSwatchesAndSeparators) {
    ListWindow w;
    w.Show();
    w.list->SetItems(std::vector<std::string>{"&l&3Red", "Blue Coast", "Tessarine Isles"});
    w.list->SelectIndex(0);
    QImage image = w.list->grab().toImage();
    const QRect row0 = w.list->RowRect(0), row1 = w.list->RowRect(1), row2 = w.list->RowRect(2);
    EXPECT_GT(CountPixels(image, row1, QColor(253, 222, 175)), 5);
    // The separator of item 0: a white line in the gap below its row.
    EXPECT_GE(CountPixels(image, QRect(row0.left(), row0.bottom() + 1, row0.width(), 1), Qt::white),
              row0.width() - 1);
    EXPECT_EQ(CountPixels(image, QRect(row1.left(), row1.bottom() + 1, row1.width(), 1), Qt::white),
              0);

    w.list->DoAction(kListSwatchesOn);
    image = w.list->grab().toImage();
    // The swatch starts 25 pixels into the row (10 + 5 + 10) and is 30 wide.
    const QPoint swatch(row2.left() + 25 + 15, row2.center().y());
    // The row's index picks the swatch colour: row 2 is compared with a written-out value, row 1
    // with entry 1 of the table.
    EXPECT_TRUE(SameRgb(image.pixel(swatch), qRgb(44, 180, 148)));
    const QPoint swatch1(row1.left() + 25 + 15, row1.center().y());
    EXPECT_TRUE(SameRgb(image.pixel(swatch1), ToQColor(NationColors[1]).rgb()));

    w.list->DoAction(kListSwatchesOff);
    w.list->setEnabled(false);
    image = w.list->grab().toImage();
    EXPECT_FALSE(SameRgb(image.pixel(swatch), qRgb(44, 180, 148)));
    EXPECT_GT(CountPixels(image, row1, QColor(163, 163, 163)), 5);
    EXPECT_EQ(CountPixels(image, row1, QColor(253, 222, 175)), 0);
}

TEST(CoolListBox, ThePressSelectsAndAlwaysNotifies) {
    ListWindow w;
    w.Show();
    w.list->SetItems(Strings(3));
    // The spy starts after SetItems, so it counts the clicks alone.
    QSignalSpy changes(w.list, &CoolListBox::SelectionChanged);
    QTest::mouseClick(w.list, Qt::LeftButton, {}, w.list->RowRect(2).center());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(w.list->GetSelectedIndex(), 2);
    // An empty part of the list: still notified, the selection stays.
    QTest::mouseClick(w.list, Qt::LeftButton, {}, w.list->RowRect(5).center());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(w.list->GetSelectedIndex(), 2);
}

TEST(CoolListBox, ADoubleClickOnAnItemGoesToTheParent) {
    ListWindow w;
    w.Show();
    w.list->SetItems(Strings(3));
    QSignalSpy doubles(w.list, &CoolListBox::ItemDoubleClicked);
    QTest::mouseDClick(w.list, Qt::LeftButton, {}, w.list->RowRect(1).center());
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toInt(), 1);
    // Only rows 0 to 2 hold items, so row 4 is empty and the count stays at 1. A single press
    // there would still notify.
    QTest::mouseDClick(w.list, Qt::LeftButton, {}, w.list->RowRect(4).center());
    EXPECT_EQ(doubles.count(), 1);
}

TEST(CoolListBox, TheScrollBarWorksOnlyWithMoreRowsThanFit) {
    // Eight rows of client area: the bar's page is (144 - 52) / 18 = 5 rows.
    ListWindow w(8);
    w.Show();
    // Five rows are not more than the bar's page of five, so the bar stays inactive and a click at
    // its lower end moves nothing.
    w.list->SetItems(Strings(5));
    w.list->grab();
    EXPECT_FALSE(w.list->ScrollBar().Active());
    // The strip's position leaves out the top border, while mouse positions count from the
    // widget's top edge, so the border is added.
    const QRect strip = w.list->ScrollBar().Strip().translated(0, CoolListBox::kNonClient);
    QTest::mouseClick(w.list, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.bottom() - 5));
    EXPECT_EQ(w.list->ScrollBar().Position(), 0.0);
    EXPECT_EQ(w.list->TopIndex(), 0);

    w.list->SetItems(Strings(40));
    w.list->grab();
    ASSERT_TRUE(w.list->ScrollBar().Active());
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(w.list, Qt::LeftButton, {},
                          QPoint(strip.center().x(), strip.bottom() - 5));
    EXPECT_NEAR(w.list->ScrollBar().Position(), 10.0 / 40, 1e-9);
    // Each click moves the bar by 1/40, so ten give 0.25 and a top row of (40 - 8) * 0.25 = 8. The
    // expected row is worked out from the position as read, since rounding may leave that just
    // below 0.25 and the cast would then give 7.
    EXPECT_EQ(w.list->TopIndex(), static_cast<int>((40 - 8) * w.list->ScrollBar().Position()));
    // Keys move the selection; the view follows it and the thumb the view.
    w.list->setFocus();
    QTest::keyClick(w.list, Qt::Key_End);
    EXPECT_EQ(w.list->WindowSelection(), 39);
    // Eight rows fit, so a top row of 32 shows rows 32 to 39 and puts the selected last item at
    // the bottom.
    EXPECT_EQ(w.list->TopIndex(), 32);
    EXPECT_EQ(w.list->ScrollBar().Position(), 1.0);
}

namespace {

TEST(CoolListBox, ClippedItemsShowTheirWholeTextAsTooltip) {
    ListWindow w(4);
    w.Show();
    const std::vector<std::string> items = {"Thornvale", std::string(90, 'M')};
    w.list->SetItems(items);
    w.list->grab();
    const int y = CoolListBox::kNonClient + 8;
    EXPECT_EQ(w.list->ClippedTextAt(QPoint(60, y)), QString());
    // Ninety wide letters cannot fit a list 280 pixels across, so the whole text is returned. A
    // text that fits and a row without an item both give an empty string.
    EXPECT_EQ(w.list->ClippedTextAt(QPoint(60, y + CoolListBox::kItemHeight)), QString(90, 'M'));
    EXPECT_EQ(w.list->ClippedTextAt(QPoint(60, y + 3 * CoolListBox::kItemHeight)), QString());
}

} // namespace
