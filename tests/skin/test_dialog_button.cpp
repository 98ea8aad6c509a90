// The skinned dialog and button on real widgets offscreen: the window shape,
// the frame's caption plate, RunModal's end codes, the click on press and the
// three faces.

#include "editor/skin/cool_button.h"
#include "editor/skin/cool_dialog.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "tests/support/qt_app.h"
#include "tests/support/qt_pixels.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace plotwright::skin;
using namespace testsupport;

using namespace skinbmp;

namespace {

// True when the face part `id` shows at (x, y) of the button image.
bool FaceAt(const QImage& image, int id, int x, int y, int bx, int by) {
    // (x, y) is a pixel of the image and (bx, by) the pixel of the part expected there, so the
    // part's own corner lies at (x - bx, y - by). For (12, 30) and (10, 28) that is (2, 2).
    return SameRgb(image.pixel(x, y), SkinBitmap(id).pixel(bx, by));
}

} // namespace

TEST(CoolDialog, TheLowerTwentyPixelsOfTheShapeAreTheBottomButtons) {
    TestApp();
    CoolDialog dialog(101);
    dialog.resize(400, 300);
    auto* ok = new CoolButton("OK", &dialog);
    auto* cancel = new CoolButton("Cancel", &dialog);
    ok->setGeometry(60, 300 - CoolButton::kFaceHeight, 100, CoolButton::kFaceHeight);
    cancel->setGeometry(240, 300 - CoolButton::kFaceHeight, 100, CoolButton::kFaceHeight);
    dialog.show();
    QApplication::processEvents();
    const QRegion region = dialog.WindowRegion();
    ASSERT_FALSE(region.isEmpty());
    const QRegion buttons =
        ok->Shape().translated(ok->pos()) + cancel->Shape().translated(cancel->pos());
    int inside = 0;
    for (int y = 280; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const QPoint p(x, y);
            // Both directions count: a button pixel missing from the region fails as much as a
            // stray one. The assertion stops at the first mismatch instead of reporting up to
            // 8000.
            ASSERT_EQ(region.contains(p), buttons.contains(p)) << x << "," << y;
            inside += region.contains(p);
        }
    // Two empty regions would also agree in the loop above, so more than 2520 of the band's 8000
    // pixels must belong to the buttons.
    EXPECT_GT(inside, 2 * 90 * 14);
    // Above them the frame: its inner rectangle and the outer corner pieces.
    EXPECT_TRUE(region.contains(QPoint(5, 5)));
    EXPECT_FALSE(region.contains(QPoint(4, 40)));
    EXPECT_TRUE(region.contains(QPoint(0, 0)));
    EXPECT_TRUE(region.contains(QPoint(0, 279)));
    // This point is above the twenty-pixel band, yet outside the shape: x = 200 lies in the gap
    // between the buttons, which cover 60 to 159 and 240 to 339.
    EXPECT_FALSE(region.contains(QPoint(200, 277)));
    // The shape stays for the dialog's life.
    dialog.resize(500, 400);
    dialog.hide();
    dialog.show();
    // The region is a copy taken at 400 x 300, so a shape rebuilt for the new size at the second
    // show would differ from it.
    EXPECT_EQ(dialog.WindowRegion(), region);
    // Outside its shape the window is transparent.
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(qAlpha(image.pixel(200, 290)), 0);
    EXPECT_EQ(qAlpha(image.pixel(2, 100)), 0);
    EXPECT_EQ(qAlpha(image.pixel(100, 100)), 255);
}

TEST(CoolDialog, ACaptionOfWidthZeroGivesAPlateOfWidth100CentredInTheFrame) {
    TestApp();
    EnsureBitmapSet(BitmapSet::Dialog);
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The block ends the painter, so that its drawing is finished before the pixels are read.
        QPainter dc(&image);
        CoolDialog::DrawFrame(dc, QRect(0, 0, 500, 300), "", true);
    }
    // The plate covers x = 200 to 299. Its left part starts at 200, its middle at 247 and its
    // right part at 260, 40 pixels before the end; all three lie one pixel below the frame's top.
    const int plateLeft = (500 - 100) / 2, plateRight = plateLeft + 100;
    const QImage& left = SkinBitmap(kPlateLeft);
    const QImage& right = SkinBitmap(kPlateRight);
    const QImage& middle = SkinBitmap(kPlateMiddle);
    const QImage& edge = SkinBitmap(kEdgeTop);
    ASSERT_FALSE(left.isNull());
    EXPECT_TRUE(SameRgb(image.pixel(plateLeft + 10, 1 + 30), left.pixel(10, 30)));
    EXPECT_TRUE(SameRgb(image.pixel(plateRight - 40 + 20, 1 + 30), right.pixel(20, 30)));
    EXPECT_TRUE(SameRgb(image.pixel(plateLeft + 47 + 5, 1 + 30), middle.pixel(5, 30)));
    // The top edge resumes right of the plate and ends left of it.
    EXPECT_TRUE(SameRgb(image.pixel(plateRight + 3, 5 + 30), edge.pixel(3, 30)));
    // Left of the plate the edge is tiled from x = 58, so pixel 199 shows column 141 modulo the
    // tile's width. Right of the plate the tiling starts afresh at its end.
    EXPECT_TRUE(SameRgb(image.pixel(plateLeft - 1, 5 + 30),
                        edge.pixel((plateLeft - 1 - 58) % edge.width(), 30)));
    // The background inside the frame is tile 188 from (58, 61).
    EXPECT_TRUE(SameRgb(image.pixel(58 + 80 + 7, 61 + 9), SkinBitmap(kBackground).pixel(7, 9)));
}

TEST(CoolDialog, CaptionPlateTextIsDarkBrown) {
    TestApp();
    QImage image(500, 300, QImage::Format_RGB32);
    {
        QPainter dc(&image);
        CoolDialog::DrawFrame(dc, QRect(0, 0, 500, 300), "Mission properties", true);
    }
    EXPECT_GT(CountPixels(image, QRect(150, 17, 200, 17), QColor(67, 43, 19)), 10);
}

TEST(CoolDialog, RunModalStoresTheCaptionAndReturnsTheEndCode) {
    TestApp();
    CoolDialog dialog(102);
    dialog.resize(300, 200);
    auto* ok = new CoolButton("OK", &dialog);
    ok->setGeometry(100, 154, 100, 46);
    QObject::connect(ok, &CoolButton::clicked, &dialog, &CoolDialog::accept);
    // The timer fires only once RunModal runs its event loop, so the press has to be queued before
    // the call. A press without a release is enough, because the button clicks on the press.
    QTimer::singleShot(0, ok, [ok] { QTest::mousePress(ok, Qt::LeftButton); });
    EXPECT_EQ(dialog.RunModal("Trigger name"), CoolDialog::kIdOk);
    EXPECT_EQ(dialog.Text(), "Trigger name");
    EXPECT_EQ(dialog.windowTitle(), "Trigger name");
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.RunModal("Again"), CoolDialog::kIdCancel);
}

TEST(CoolButton, APressSendsTheClickAtOnceAndMovingOffCancelsNothing) {
    TestApp();
    QWidget window;
    window.resize(300, 100);
    auto* button = new CoolButton("OK", &window);
    button->setGeometry(10, 10, 120, 46);
    window.show();
    QSignalSpy clicks(button, &CoolButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button->isDown());
    QTest::mouseMove(&window, QPoint(250, 80));
    // Button coordinates (240, 70) are the window's (250, 80), well outside the 120 x 46 button. A
    // second click sent by the release would raise the count to 2.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(240, 70));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(CoolButton, HotWhileTheMouseIsOver) {
    TestApp();
    QWidget window;
    window.resize(300, 100);
    auto* button = new CoolButton("OK", &window);
    button->setGeometry(10, 10, 120, 46);
    window.show();
    EXPECT_EQ(button->CurrentLook(), CoolButton::Look::Normal);
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 20), button->mapToGlobal(QPointF(30, 20)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    EXPECT_TRUE(button->Hot());
    // The middle tile is 71 wide and starts at (23, 2), so pixel (60, 30) shows its column 37, row
    // 28.
    EXPECT_TRUE(FaceAt(button->grab().toImage(), kFaceHotMiddle, 60, 30, (60 - 23) % 71, 28));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->Hot());
    // A press clears the hot state too.
    QApplication::sendEvent(button, &move);
    // The move just sent has made the button hot again; without it the check below would pass on
    // the state left by the leave event.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_FALSE(button->Hot());
}

TEST(CoolButton, FacesAndTextColours) {
    TestApp();
    QWidget window;
    window.resize(300, 100);
    auto* button = new CoolButton("Apply", &window);
    button->setGeometry(10, 10, 120, 46);
    window.show();
    struct Case {
        const char* name;
        bool enabled;
        bool down;
        int left, middle, right;
        QColor text;
    };
    const Case cases[] = {
        {"normal", true, false, kFaceNormalLeft, kFaceNormalMiddle, kFaceNormalRight,
         QColor(67, 43, 19)},
        {"selected", true, true, kFaceHotLeft, kFaceHotMiddle, kFaceHotRight, QColor(67, 43, 19)},
        {"disabled", false, false, kFaceDisabledLeft, kFaceDisabledMiddle, kFaceDisabledRight,
         QColor(43, 43, 43)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setEnabled(c.enabled);
        // setDown holds the pressed face for the grab. A mouse press would not, since the button
        // is up again once the click is sent.
        button->setDown(c.down);
        const QImage image = button->grab().toImage();
        // Left end at (2, 2), right end at (120 - 21 - 2, 2), middle tiled from x = 23.
        EXPECT_TRUE(FaceAt(image, c.left, 12, 30, 10, 28));
        EXPECT_TRUE(FaceAt(image, c.right, 120 - 23 + 10, 30, 10, 28));
        EXPECT_TRUE(FaceAt(image, c.middle, 30, 38, 7, 36));
        EXPECT_GT(CountPixels(image, QRect(20, 10, 80, 26), c.text), 5);
        // The corner caps.
        EXPECT_TRUE(FaceAt(image, kButtonTopLeft, 3, 3, 3, 3));
        EXPECT_TRUE(FaceAt(image, kButtonBottomRight, 120 - 8 + 3, 37 + 3, 3, 3));
    }
}

TEST(CoolButton, LayoutTextKeepsALeadingUnderscore) {
    // Only a leading underscore of the first string carries over to the text; the rest of that
    // string has no effect here.
    EXPECT_EQ(CoolButton::LayoutText("_x", "Apply"), "_Apply");
    EXPECT_EQ(CoolButton::LayoutText("Button1", "Apply"), "Apply");
    EXPECT_EQ(CoolButton::LayoutText("", ""), "");
}
