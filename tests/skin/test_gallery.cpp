// Renders the gallery offscreen and saves one PNG per control (and the whole
// dialog) into the build folder, for looking at.

#include "editor/skin/cool_button.h"
#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_separator.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/skin/gallery/gallery.h"
#include "tests/support/files.h"
#include "tests/support/qt_app.h"

#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace plotwright::skin;
using namespace testsupport;

TEST(Gallery, RendersEveryControlToPng) {
    TestApp();
    GalleryDialog gallery;
    gallery.show();
    gallery.FillSamples();
    QApplication::processEvents();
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
        const QImage image = widget->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), widget->size());
        const auto path = dir / (std::string(name) + ".png");
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    // The hot face, captured while the mouse is over the button.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(gallery.cancelButton, &move);
    EXPECT_TRUE(gallery.cancelButton->Hot());
    EXPECT_TRUE(gallery.cancelButton->grab().toImage().save(
        QString::fromStdString((dir / "button_hot.png").string()), "PNG"));
}

// Enlarged crops of details, for looking at the bitmaps closely.
TEST(Gallery, SavesEnlargedDetails) {
    TestApp();
    GalleryDialog gallery;
    gallery.show();
    gallery.FillSamples();
    QApplication::processEvents();
    const QImage image = gallery.grab().toImage();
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
