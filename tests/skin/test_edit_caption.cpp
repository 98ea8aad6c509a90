// The edit field, the caption and the separator on real widgets offscreen.

#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_separator.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "tests/support/qt_app.h"
#include "tests/support/qt_pixels.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace plotwright::skin;
using namespace testsupport;

TEST(CoolEdit, ShowsTheStoredTextAtTheShowAndReadsTheWindowBack) {
    TestApp();
    QWidget window;
    auto* edit = new CoolEdit(&window);
    edit->SetText("Hold the ford");
    // Before the show the text is only stored; the field takes it over when the window appears.
    EXPECT_EQ(edit->WindowText(), "");
    window.show();
    EXPECT_EQ(edit->WindowText(), "Hold the ford");
    edit->SetWindowText("Burn the mill");
    EXPECT_EQ(edit->GetText(), "Burn the mill");
    // An ended dialog: GetText gives the stored text.
    window.hide();
    edit->SetWindowText("lost");
    // The stored text is no longer "Hold the ford", so the field's last text was saved. While
    // hidden, SetWindowText changes neither the stored text nor what the next show displays.
    EXPECT_EQ(edit->GetText(), "Burn the mill");
    window.show();
    EXPECT_EQ(edit->WindowText(), "Burn the mill");
}

TEST(CoolEdit, KeepsWindows1251TextAndCrLfLineEnds) {
    TestApp();
    QWidget window;
    auto* edit = new CoolEdit(&window, true);
    window.show();
    const std::string text = "\xcf\xf0\xe8\xea\xe0\xe7\r\nline two"; // Cyrillic, CR LF
    edit->SetText(text);
    // The cast holds because the edit was made with true, its multi-line form. QPlainTextEdit
    // separates lines with a single LF, so GetText has to put the CR back to return the bytes it
    // was given.
    EXPECT_EQ(static_cast<QPlainTextEdit*>(edit->Editor())->toPlainText(),
              QString::fromUtf8("Приказ\nline two"));
    EXPECT_EQ(edit->GetText(), text);
}

TEST(CoolEdit, HoldsAtMost16383Characters) {
    TestApp();
    QWidget window;
    auto* line = new CoolEdit(&window);
    // A QLineEdit has a maximum length of its own, a QPlainTextEdit does not, so the limit is
    // checked on both kinds. The 3617 characters too many are cut, not refused.
    auto* lines = new CoolEdit(&window, true);
    window.show();
    const std::string longText(20000, 'a');
    line->SetWindowText(longText);
    lines->SetWindowText(longText);
    EXPECT_EQ(line->GetText().size(), 16383u);
    EXPECT_EQ(lines->GetText().size(), 16383u);
}

TEST(CoolEdit, SkinColours) {
    TestApp();
    CoolEdit edit;
    const QPalette palette = edit.Editor()->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text), QColor(235, 198, 139));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(163, 163, 163));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Base), QColor(113, 113, 113));
    // pixelSize() is -1 for a font sized in points, so this also pins that the size is set in
    // pixels.
    EXPECT_EQ(edit.Editor()->font().pixelSize(), 11);
}

TEST(CoolCaption, DrawsItsTextInLightBrown) {
    TestApp();
    QWidget window;
    window.resize(300, 40);
    auto* caption = new CoolCaption("Mission objectives", &window);
    caption->setGeometry(0, 0, 300, 30);
    window.show();
    const QImage image = caption->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += SameRgb(image.pixel(x, y), qRgb(233, 196, 151));
    EXPECT_GT(count, 10);
}

TEST(CoolSeparator, CentresItsOrnament) {
    TestApp();
    QWidget window;
    window.resize(400, 40);
    auto* separator = new CoolSeparator(&window);
    separator->setGeometry(0, 0, 392, 19);
    window.show();
    const QImage image = separator->grab().toImage();
    const QImage& ornament = SkinBitmap(skinbmp::kSeparator);
    ASSERT_EQ(ornament.size(), QSize(292, 19));
    // With a width of 392 and an ornament of 292 the margin is (392 - 292) / 2 = 50. The points
    // are two opposite corners of the ornament and its middle.
    for (const QPoint p : {QPoint(0, 0), QPoint(146, 9), QPoint(291, 18)})
        EXPECT_TRUE(SameRgb(image.pixel(p + QPoint(50, 0)), ornament.pixel(p)));
}
