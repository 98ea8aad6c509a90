// The skinned tree on real widgets offscreen: paths and packed selections, the
// actions through the control, the rebuild that keeps the view, the window's
// life with its dialog, style marks, the highlight bar and the scroll bar.

#include "editor/skin/cool_tree_ctrl.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "tests/support/qt_app.h"
#include "tests/support/qt_pixels.h"
#include "tests/support/trees.h"

#include <QHelpEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::skin;
using namespace testsupport;

namespace {

struct TreeWindow : WithApp {
    QWidget window;
    CoolTreeCtrl* tree;
    explicit TreeWindow(int rows = 10) {
        window.resize(320, rows * CoolTreeCtrl::kItemHeight + 20);
        tree = new CoolTreeCtrl(&window);
        tree->setGeometry(10, 10, 300, rows * CoolTreeCtrl::kItemHeight);
    }
    void Show() {
        window.show();
        QApplication::processEvents();
    }
    std::string Selected() {
        const TreeItem* item = tree->View().Selected();
        return item ? item->text : "(none)";
    }
};

// The tree's picture as its window's paint left it on the screen.
QImage PaintedOnScreen(TreeWindow& w) {
    w.window.repaint();
    const QImage screen = w.window.screen()
                              ->grabWindow(w.window.winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    return screen.copy(w.tree->geometry());
}

} // namespace

TEST(CoolTreeCtrl, APackedSelectionSetBeforeTheShowSelectsAtIt) {
    TreeWindow w;
    w.tree->SetTree(GridTree(4, 3));
    w.tree->SetPackedSelection(0x00FF0102, -1);
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({2, 1, -1, 0, -1, -1, -1, -1}));
    w.Show();
    // The second child of the third top-level item.
    EXPECT_EQ(w.Selected(), "2.1");
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({2, 1}));
}

TEST(CoolTreeCtrl, APackedSelectionOnAShownTreeTakesEffect) {
    TreeWindow w;
    w.Show();
    w.tree->SetTree(GridTree(4, 3));
    w.tree->SetPackedSelection(0xFFFF0003, -1);
    EXPECT_EQ(w.Selected(), "3.0");
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({3, 0}));
}

TEST(CoolTreeCtrl, SetSelectionPathAppliesAndReadingGivesItBack) {
    TreeWindow w;
    w.Show();
    w.tree->SetTree(GridTree(3, 3));
    w.tree->SetSelectionPath(Path({1, 2, 0}));
    EXPECT_EQ(w.Selected(), "1.2.0");
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({1, 2, 0}));
    // A path beyond the tree stops at the last item that exists.
    w.tree->SetSelectionPath(Path({7, 9}));
    EXPECT_EQ(w.Selected(), "2.2");
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({2, 2}));
}

TEST(CoolTreeCtrl, ReadsTheSelectionFiveLevelsDeep) {
    TreeWindow w;
    TextTree tree;
    TextNode* node = AddNode(tree, "a");
    AddNode(tree, "b");
    for (int d = 1; d < 5; ++d) {
        node->Add("x");
        node->Add("y");
        node = node->Add("level " + std::to_string(d));
    }
    w.tree->SetTree(std::move(tree));
    w.Show();
    const TreeItem* item = w.tree->View().TopLevel()[0].get();
    while (!item->children.empty())
        item = item->children.back().get();
    w.tree->View().Select(const_cast<TreeItem*>(item));
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({0, 2, 2, 2, 2, -1, -1, -1}));
}

TEST(CoolTreeCtrl, ActionsWorkThroughTheControl) {
    TreeWindow w;
    w.Show();
    w.tree->SetTree(GridTree(3, 3));
    w.tree->SetSelectionPath(Path({1, 1}));
    struct Step {
        int code;
        const char* argument;
        const char* selected;
    };
    const Step steps[] = {
        {3, nullptr, "1.2"},    {2, nullptr, "1.1"}, {7, nullptr, "1.0"}, {8, nullptr, "1"},
        {10, nullptr, "1.2"},   {9, nullptr, "1.2"}, {2, nullptr, "1.1"}, {4, "new", "new"},
        {1, nullptr, "1.0"},    {4, nullptr, "1.0"}, {5, nullptr, "1.0"}, {6, nullptr, "1.1"},
        {10, nullptr, "1.1.0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        if (s.argument)
            w.tree->DoAction(s.code, std::string(s.argument));
        else
            w.tree->DoAction(s.code);
        EXPECT_EQ(w.Selected(), s.selected);
    }
    EXPECT_EQ(w.tree->View().TopLevel()[1]->children.size(), 3u);
    // Without a window the actions do nothing.
    w.window.hide();
    w.tree->DoAction(1);
    EXPECT_EQ(w.tree->View().Selected(), nullptr);
}

TEST(CoolTreeCtrl, RefreshWithATreeOfTheSameShapeKeepsTheView) {
    TreeWindow w(6);
    w.Show();
    w.tree->SetTree(GridTree(8, 3));
    TreeView& view = w.tree->View();
    view.SetExpanded(view.TopLevel()[2].get(), true);
    view.SetExpanded(view.TopLevel()[2]->children[1].get(), true);
    view.SetExpanded(view.TopLevel()[5].get(), true);
    w.tree->SetSelectionPath(Path({5, 2}));
    view.SetFirstRow(3);
    const int firstRow = view.FirstRow();
    const SelectionPath firstItem = view.PathOf(view.FirstVisible());

    TextTree same = GridTree(10, 3, "x");
    w.tree->SetTree(std::move(same));
    EXPECT_TRUE(view.TopLevel()[2]->expanded);
    EXPECT_TRUE(view.TopLevel()[2]->children[1]->expanded);
    EXPECT_FALSE(view.TopLevel()[2]->children[0]->expanded);
    EXPECT_TRUE(view.TopLevel()[5]->expanded);
    EXPECT_FALSE(view.TopLevel()[0]->expanded);
    EXPECT_FALSE(view.TopLevel()[8]->expanded);
    EXPECT_FALSE(view.TopLevel()[9]->expanded);
    EXPECT_EQ(w.Selected(), "x5.2");
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({5, 2}));
    EXPECT_EQ(view.FirstRow(), firstRow);
    EXPECT_EQ(view.PathOf(view.FirstVisible()), firstItem);
}

TEST(CoolTreeCtrl, AnEndedDialogLeavesTheTreeToBeRebuiltFromTheStoredData) {
    TreeWindow w;
    w.Show();
    w.tree->SetTree(GridTree(3, 2));
    w.tree->SetSelectionPath(Path({2, 1}));
    w.window.hide();
    EXPECT_FALSE(w.tree->WindowExists());
    EXPECT_TRUE(w.tree->View().Empty());
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({2, 1}));
    w.tree->SetSelectionPath(Path({0, 1}));
    w.Show();
    EXPECT_EQ(w.Selected(), "0.1");
    EXPECT_EQ(w.tree->View().TopLevel().size(), 3u);
}

TEST(CoolTreeCtrl, UserSelectionNotifiesAndCollapsingMovesIt) {
    TreeWindow w;
    w.Show();
    w.tree->SetTree(GridTree(3, 2));
    w.tree->SetSelectionPath(Path({0, 1}));
    QSignalSpy changes(w.tree, &CoolTreeCtrl::SelectionChanged);
    // Rows: 0, 0.0, 0.1, 1, 2 -> a click on the text of "1".
    const QPoint onItem(CoolTreeCtrl::TextLeft(0) + 5, 3 * CoolTreeCtrl::kItemHeight + 8);
    QTest::mouseClick(w.tree, Qt::LeftButton, {}, onItem);
    EXPECT_EQ(w.Selected(), "1");
    EXPECT_EQ(changes.count(), 1);
    // The highlight stays at the stored path until the owner reads it.
    EXPECT_EQ(w.tree->StoredPath(), Path({0, 1}));
    EXPECT_EQ(*w.tree->GetSelectionPath(), Path({1}));

    w.tree->SetSelectionPath(Path({0, 1, 0}));
    changes.clear();
    w.tree->View().SetExpanded(w.tree->View().TopLevel()[0].get(), false);
    EXPECT_EQ(w.Selected(), "0");
    EXPECT_EQ(changes.count(), 1);
}

TEST(CoolTreeCtrl, StyleMarks) {
    struct Case {
        const char* raw;
        const char* shown;
        bool bold;
        QColor color;
    };
    const Case cases[] = {
        {"&b&cTitle", "Title", true, QColor(240, 80, 0)},
        {"&wHeading", "Heading", false, Qt::white},
        {"&yCondition", "Condition", false, QColor(253, 222, 175)},
        {"&zOther", "Other", false, QColor(253, 222, 175)},
        {"Plain & simple", "Plain & simple", false, QColor(253, 222, 175)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const CoolTreeCtrl::ItemStyle style = CoolTreeCtrl::ParseItemText(c.raw);
        EXPECT_EQ(style.text.toStdString(), c.shown);
        EXPECT_EQ(style.bold, c.bold);
        EXPECT_EQ(style.color, c.color);
    }
}

TEST(CoolTreeCtrl, DrawsMarkedTextsInTheirColoursAndTheHighlightBarAtTheStoredPath) {
    TreeWindow w;
    w.Show();
    TextTree tree;
    AddNode(tree, "&b&cTitle");
    AddNode(tree, "&wHeading");
    AddNode(tree, "Chosen item with a long text");
    w.tree->SetTree(std::move(tree));
    w.tree->SetSelectionPath(Path({2}));
    const QImage image = w.tree->grab().toImage();
    const int h = CoolTreeCtrl::kItemHeight;
    const int rowRight = w.tree->width() - 26;
    EXPECT_GT(CountPixels(image, QRect(0, 0, rowRight, h), QColor(240, 80, 0)), 5);
    EXPECT_GT(CountPixels(image, QRect(0, h, rowRight, h), Qt::white), 5);
    EXPECT_EQ(CountPixels(image, QRect(0, 0, rowRight, h), Qt::white), 0);

    // The highlight bar: bitmap 343 tiled from the row's left, under the caps
    // (20 pixels each end) and the text.
    const QImage& bar = SkinBitmap(skinbmp::kHighlightTile);
    ASSERT_FALSE(bar.isNull());
    const int top = 2 * h;
    int matches = 0, checked = 0;
    for (int x = rowRight - 60; x < rowRight - 20; ++x)
        for (int y = 0; y < h; ++y) {
            ++checked;
            if (SameRgb(image.pixel(x, top + y), bar.pixel(x % bar.width(), y)))
                ++matches;
        }
    EXPECT_EQ(matches, checked);
    const QImage& cap = SkinBitmap(skinbmp::kHighlightRight);
    EXPECT_TRUE(SameRgb(image.pixel(rowRight - cap.width() + 3, top + 2), cap.pixel(3, 2)));
    // No bar on the other rows.
    EXPECT_FALSE(
        SameRgb(image.pixel(rowRight - 40, h + 5), bar.pixel((rowRight - 40) % bar.width(), 5)));
}

TEST(CoolTreeCtrl, ScrollBarShowsNoThumbAndIgnoresPressesWithFewRows) {
    TreeWindow w(10);
    w.Show();
    w.tree->SetTree(GridTree(3, 0));
    w.tree->grab();
    EXPECT_FALSE(w.tree->ScrollBar().Active());
    const QRect strip = w.tree->ScrollBar().Strip();
    QTest::mouseClick(w.tree, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.bottom() - 4));
    EXPECT_EQ(w.tree->ScrollBar().Position(), 0.0);
    EXPECT_EQ(w.tree->View().FirstRow(), 0);
}

// Rows that all fit: no thumb, and the arrows move nothing (the page once
// counted 52 pixels fewer and showed a thumb for 7 to 10 rows of 10).
TEST(CoolTreeCtrl, ATreeWhoseRowsAllFitShowsNoThumb) {
    for (const int rows : {7, 10}) {
        SCOPED_TRACE(rows);
        TreeWindow w(10);
        w.Show();
        w.tree->SetTree(GridTree(rows, 0));
        w.tree->grab();
        EXPECT_FALSE(w.tree->ScrollBar().Active());
        const QRect strip = w.tree->ScrollBar().Strip();
        QTest::mouseClick(w.tree, Qt::LeftButton, {},
                          QPoint(strip.center().x(), strip.bottom() - 4));
        EXPECT_EQ(w.tree->ScrollBar().Position(), 0.0);
        EXPECT_EQ(w.tree->View().FirstRow(), 0);
    }
    TreeWindow w(10);
    w.Show();
    w.tree->SetTree(GridTree(11, 0));
    w.tree->grab();
    EXPECT_TRUE(w.tree->ScrollBar().Active());
}

TEST(CoolTreeCtrl, ScrollBarArrowsAndThumbScrollTheRows) {
    TreeWindow w(10);
    w.Show();
    w.tree->SetTree(GridTree(50, 0));
    w.tree->grab();
    ASSERT_TRUE(w.tree->ScrollBar().Active());
    const QRect strip = w.tree->ScrollBar().Strip();
    // page = the 10 rows that fit: one arrow press moves 1/10.
    QTest::mouseClick(w.tree, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.bottom() - 4));
    EXPECT_NEAR(w.tree->ScrollBar().Position(), 1.0 / 10, 1e-9);
    EXPECT_EQ(w.tree->View().FirstRow(), static_cast<int>((50 - 10) * (1.0 / 10)));
    QTest::mouseClick(w.tree, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.top() + 4));
    EXPECT_EQ(w.tree->ScrollBar().Position(), 0.0);
    EXPECT_EQ(w.tree->View().FirstRow(), 0);
    // Dragging the thumb to the bottom of the track shows the last rows.
    const QPoint thumb = w.tree->ScrollBar().ThumbRect().center();
    QTest::mousePress(w.tree, Qt::LeftButton, {}, thumb);
    QMouseEvent move(QEvent::MouseMove, QPointF(thumb.x(), strip.bottom()),
                     w.tree->mapToGlobal(QPointF(thumb.x(), strip.bottom())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.tree, &move);
    QTest::mouseRelease(w.tree, Qt::LeftButton, {}, QPoint(thumb.x(), strip.bottom()));
    EXPECT_EQ(w.tree->ScrollBar().Position(), 1.0);
    EXPECT_EQ(w.tree->View().FirstRow(), 40);
}

namespace {

// A row whose text the tree cuts shows it whole as a tooltip; a row shown
// whole has none. The selected row's end arrow covers the last letters, so a
// text that reaches under it counts as cut too.
TEST(CoolTreeCtrl, ClippedRowsShowTheirWholeTextAsTooltip) {
    TreeWindow w(4);
    w.Show();
    TextTree tree;
    AddNode(tree, "Short");
    AddNode(tree, "&b" + std::string(80, 'W'));
    AddNode(tree, "Near the end");
    w.tree->SetTree(std::move(tree));
    w.tree->grab();
    const auto rowPoint = [&](int row) {
        return QPoint(CoolTreeCtrl::TextLeft(0) + 5, row * CoolTreeCtrl::kItemHeight + 8);
    };
    EXPECT_EQ(w.tree->ClippedTextAt(rowPoint(0)), QString());
    EXPECT_EQ(w.tree->ClippedTextAt(rowPoint(1)), QString(80, 'W'));
    EXPECT_EQ(w.tree->ClippedTextAt(QPoint(2, 2)), QString()); // no item there

    // A text ending just inside the row, then under the arrow once selected.
    const QFontMetrics metrics(Gdi().itemFont);
    const int room = w.tree->width() - SkinnedScrollBar::kWidth - (CoolTreeCtrl::TextLeft(0) + 2);
    std::string fitting = "x";
    while (metrics.horizontalAdvance(QString::fromStdString(fitting + "x")) <= room)
        fitting += "x";
    w.tree->View().DeleteAll();
    TextTree second;
    AddNode(second, fitting);
    w.tree->SetTree(std::move(second));
    w.tree->grab();
    EXPECT_EQ(w.tree->ClippedTextAt(rowPoint(0)), QString());
    w.tree->SetSelectionPath(Path({0}));
    w.tree->grab();
    EXPECT_EQ(w.tree->ClippedTextAt(rowPoint(0)), QString::fromStdString(fitting));

    // The tooltip event shows it.
    QHelpEvent help(QEvent::ToolTip, rowPoint(0), w.tree->mapToGlobal(rowPoint(0)));
    QApplication::sendEvent(w.tree, &help);
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(fitting));
}

// The rows' cut texts are kept from paint to paint: a text cut to one room is
// cut anew to another, in its own weight, as a tree made at that width cuts it.
TEST(CoolTreeCtrl, RowsCutTheirTextsAnewWhenTheTreeNarrows) {
    const auto longTree = [] {
        const std::string text = "Send the relief column across the old ford at dawn";
        TextTree tree;
        AddNode(tree, text);
        AddNode(tree, "&b" + text);
        AddNode(tree[1]->children, text);
        return tree;
    };
    const auto shownAt = [&](int width, TreeWindow& w) {
        w.tree->setGeometry(10, 10, width, 4 * CoolTreeCtrl::kItemHeight);
        w.tree->SetTree(longTree());
        w.tree->View().SetExpanded(w.tree->View().TopLevel()[1].get(), true);
        return w.tree->Render();
    };
    TreeWindow narrowed(4);
    narrowed.Show();
    const QImage wide = shownAt(300, narrowed);
    const QImage cutAgain = shownAt(180, narrowed);
    TreeWindow madeNarrow(4);
    madeNarrow.Show();
    EXPECT_NE(wide.size(), cutAgain.size());
    EXPECT_TRUE(cutAgain == shownAt(180, madeNarrow));
}

} // namespace

// The paint draws straight into the window: it shows what Render gives, the
// rows, a bold row, the highlight bar and the scroll bar, also in a window
// with an alpha channel (the skinned dialogs').
TEST(CoolTreeCtrl, ThePaintShowsWhatRenderGives) {
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "translucent window" : "opaque window");
        TreeWindow w(6);
        w.window.setAttribute(Qt::WA_TranslucentBackground, translucent);
        w.Show();
        TextTree tree = GridTree(12, 2);
        tree[0]->text = "&b&cA bold title row";
        w.tree->SetTree(std::move(tree));
        w.tree->SetSelectionPath(Path({1}));
        const QImage rendered = w.tree->Render();
        ASSERT_EQ(rendered.format(), QImage::Format_RGB32);
        EXPECT_TRUE(PaintedOnScreen(w) == rendered);
    }
}
