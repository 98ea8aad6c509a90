// Renders the gallery offscreen: every control of the composed dialog is
// checked for what the skin draws with the gallery's sample content (faces,
// highlight bars, separators, swatches, the colours of each kind of text),
// and saved as a PNG into the build folder for looking at.

#include "editor/model/term_command.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_separator.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/skin/gallery/gallery.h"
#include "editor/skin/nation_colors.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "editor/skin/skinned_scroll_bar.h"
#include "tests/support/files.h"
#include "tests/support/qt_app.h"
#include "tests/support/qt_pixels.h"

#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::skin;
using namespace testsupport;

namespace {

// The share of the pixels of `area` that show `tile` tiled from (left, top).
double TileShare(const QImage& image, const QRect& area, const QImage& tile, int left, int top) {
    int matches = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            matches += SameRgb(image.pixel(x, y),
                               tile.pixel((x - left) % tile.width(), (y - top) % tile.height()));
    return area.isEmpty() ? 0.0 : static_cast<double>(matches) / (area.width() * area.height());
}

// True when the face part `id` shows at (x, y) of a button image.
bool FaceAt(const QImage& image, int id, int x, int y, int bx, int by) {
    return SameRgb(image.pixel(x, y), SkinBitmap(id).pixel(bx, by));
}

// The gallery shown and filled with its samples, as the gallery program shows it.
class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        gallery.show();
        gallery.FillSamples();
        QApplication::processEvents();
    }

    static QImage Picture(QWidget* widget) { return widget->grab().toImage(); }

    WithApp app;
    GalleryDialog gallery;
};

TEST_F(Gallery, RendersEveryControlToPng) {
    const auto dir = TestOutputDir("skin-gallery");
    const std::pair<const char*, QWidget*> controls[] = {
        {"dialog", &gallery},         {"tree", gallery.tree},
        {"list", gallery.list},       {"swatch_list", gallery.players},
        {"edit", gallery.edit},       {"command_preview", gallery.preview},
        {"caption", gallery.caption}, {"separator", gallery.separator},
        {"button", gallery.okButton}, {"button_disabled", gallery.applyButton},
    };
    for (const auto& [name, widget] : controls) {
        SCOPED_TRACE(name);
        const QImage image = Picture(widget);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), widget->size());
        const auto path = dir / (std::string(name) + ".png");
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    }
    // The hot face, captured while the mouse is over the button.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(gallery.cancelButton, &move);
    EXPECT_TRUE(gallery.cancelButton->Hot());
    EXPECT_TRUE(Picture(gallery.cancelButton)
                    .save(QString::fromStdString((dir / "button_hot.png").string()), "PNG"));
}

TEST_F(Gallery, DialogShowsItsCaptionOnThePlateAndIsTransparentOutsideItsShape) {
    const QImage image = Picture(&gallery);
    // The caption in dark brown on the plate at the top.
    EXPECT_GT(CountPixels(image, QRect(300, 10, 300, 30), QColor(67, 43, 19)), 10);
    // The lower twenty pixels are the bottom buttons only.
    EXPECT_EQ(qAlpha(image.pixel(200, gallery.height() - 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(600, gallery.height() - 25)), 255);
    EXPECT_EQ(qAlpha(image.pixel(450, 400)), 255);
}

TEST_F(Gallery, TreeShowsEachTextInItsStyleColourAndTheSelectedRowHighlighted) {
    CoolTreeCtrl& tree = *gallery.tree;
    const QImage image = Picture(&tree);
    const TreeItem* selected = tree.View().Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(tree.View().PathOf(selected), tree.StoredPath());
    const int rowRight = tree.width() - SkinnedScrollBar::kWidth;
    const QImage& bar = SkinBitmap(skinbmp::kHighlightTile);
    int rows = 0;
    for (const TreeItem* item : tree.View().VisibleItems()) {
        const QRect text = tree.TextRect(item);
        if (text.isEmpty() || text.bottom() >= image.height())
            continue;
        SCOPED_TRACE(item->text);
        ++rows;
        const CoolTreeCtrl::ItemStyle style = CoolTreeCtrl::ParseItemText(item->text);
        EXPECT_GT(CountPixels(image, text.intersected(QRect(0, 0, rowRight, image.height())),
                              style.color),
                  5);
        // Between the caps the selected row is the highlight bar; the others are not.
        const QRect row(20, text.top(), rowRight - 40, CoolTreeCtrl::kItemHeight);
        const double share = TileShare(image, row, bar, 0, text.top());
        if (item == selected)
            EXPECT_GT(share, 0.5);
        else
            EXPECT_LT(share, 0.2);
    }
    // The first trigger and its conditions are expanded, and the selection
    // opened the second trigger's actions.
    EXPECT_GE(rows, 10);
}

TEST_F(Gallery, ListShowsTheSelectedRowHighlightedAndSeparatorsBelowMarkedItems) {
    CoolListBox& list = *gallery.list;
    const QImage image = Picture(&list);
    EXPECT_EQ(list.WindowSelection(), 1);
    const QImage& bar = SkinBitmap(skinbmp::kHighlightTile);
    for (int index : {0, 1, 2, 4}) {
        SCOPED_TRACE(index);
        const QRect row = list.RowRect(index);
        // The items marked "&l" (0 and 4) have a white line below their row.
        const QRect below(row.left(), row.bottom() + 1, row.width(), 1);
        if (index == 0 || index == 4)
            EXPECT_GE(CountPixels(image, below, Qt::white), row.width() - 1);
        else
            EXPECT_EQ(CountPixels(image, below, Qt::white), 0);
        const QRect middle(row.left() + 20, row.top(), row.width() - 40, row.height());
        const double share = TileShare(image, middle, bar, row.left(), row.top());
        if (index == 1)
            EXPECT_GT(share, 0.5);
        else
            EXPECT_LT(share, 0.2);
        EXPECT_GT(CountPixels(image, row, QColor(253, 222, 175)), 5);
    }
}

TEST_F(Gallery, NationListShowsEachNationsSwatch) {
    CoolListBox& players = *gallery.players;
    ASSERT_TRUE(players.Swatches());
    const QImage image = Picture(&players);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const QRect row = players.RowRect(index);
        // The swatch starts 25 pixels into the row and is 30 wide.
        const QPoint swatch(row.left() + 25 + 15, row.center().y());
        EXPECT_TRUE(
            SameRgb(image.pixel(swatch), ToQColor(NationColors[static_cast<size_t>(index)]).rgb()));
    }
}

TEST_F(Gallery, ButtonsShowTheFaceOfTheirState) {
    struct Case {
        const char* name;
        CoolButton* button;
        bool hot;
        int middle;
        QColor text;
    };
    const Case cases[] = {
        {"ok", gallery.okButton, false, skinbmp::kFaceNormalMiddle, QColor(67, 43, 19)},
        {"disabled apply", gallery.applyButton, false, skinbmp::kFaceDisabledMiddle,
         QColor(43, 43, 43)},
        {"hot cancel", gallery.cancelButton, true, skinbmp::kFaceHotMiddle, QColor(67, 43, 19)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hot) {
            QMouseEvent move(QEvent::MouseMove, QPointF(30, 20),
                             c.button->mapToGlobal(QPointF(30, 20)), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(c.button, &move);
            ASSERT_TRUE(c.button->Hot());
        }
        EXPECT_EQ(c.button->height(), CoolButton::kFaceHeight);
        const QImage image = Picture(c.button);
        // The middle of the face is tiled from x = 23, two pixels down.
        EXPECT_TRUE(FaceAt(image, c.middle, 30, 38, 7, 36));
        EXPECT_TRUE(FaceAt(image, skinbmp::kButtonTopLeft, 3, 3, 3, 3));
        EXPECT_GT(CountPixels(image, QRect(20, 10, c.button->width() - 40, 26), c.text), 5);
    }
}

TEST_F(Gallery, TextControlsDrawInTheSkinColours) {
    // The edit: light brown text on black.
    const QImage edit = Picture(gallery.edit);
    EXPECT_GT(CountPixels(edit, edit.rect(), QColor(235, 198, 139)), 5);
    EXPECT_GT(CountPixels(edit, edit.rect(), Qt::black), edit.width() * edit.height() / 2);
    // The caption: its text in light brown.
    const QImage caption = Picture(gallery.caption);
    EXPECT_GT(CountPixels(caption, caption.rect(), QColor(233, 196, 151)), 10);
    // The separator: its ornament, centred.
    const QImage separator = Picture(gallery.separator);
    const QImage& ornament = SkinBitmap(skinbmp::kSeparator);
    ASSERT_EQ(separator.height(), ornament.height());
    const int left = (separator.width() - ornament.width()) / 2;
    for (const QPoint p : {QPoint(0, 0), QPoint(146, 9), QPoint(291, 18)})
        EXPECT_TRUE(SameRgb(separator.pixel(p + QPoint(left, 0)), ornament.pixel(p))) << p.x();
}

TEST_F(Gallery, PreviewShowsTheSentenceAndEveryPlaceAsFilledOrOpen) {
    const QImage image = Picture(gallery.preview);
    const TermCommand* command = gallery.preview->Command();
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->function->slotCount, 3);
    const QRect line(0, command->function->slot[0].top, image.width(),
                     command->function->slot[0].bottom - command->function->slot[0].top);
    EXPECT_GT(CountPixels(image, line, QColor(253, 222, 175)), 5);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TemplateSlot& slot = command->function->slot[static_cast<size_t>(k)];
        const QRect place(slot.left, slot.top, slot.right - slot.left, slot.bottom - slot.top);
        ASSERT_FALSE(place.isEmpty());
        // The units (0) and the turns (2) are given, the zone (1) is not.
        if (slot.filled) {
            EXPECT_NE(k, 1);
            EXPECT_GT(CountPixels(image, place, Qt::white), 5);
        } else {
            EXPECT_EQ(k, 1);
            EXPECT_GT(CountPixels(image, place, QColor(230, 230, 230)), 5);
            EXPECT_EQ(CountPixels(image, place, Qt::white), 0);
        }
    }
}

// Enlarged crops of details, for looking at the bitmaps closely.
TEST_F(Gallery, SavesEnlargedDetails) {
    const QImage image = Picture(&gallery);
    const auto dir = TestOutputDir("skin-gallery");
    const std::pair<const char*, QRect> crops[] = {
        {"zoom_corner", QRect(0, 0, 160, 120)},      {"zoom_plate", QRect(330, 0, 240, 70)},
        {"zoom_buttons", QRect(550, 570, 340, 150)}, {"zoom_tree", QRect(72, 120, 320, 200)},
        {"zoom_list", QRect(500, 120, 320, 150)},
    };
    for (const auto& [name, rect] : crops) {
        const QImage crop =
            image.copy(rect).scaled(rect.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_TRUE(crop.save(QString::fromStdString((dir / (std::string(name) + ".png")).string()),
                              "PNG"));
    }
}

} // namespace
