// The command display: the sentence layout, the slot rectangles and hit tests,
// the colours of filled and unfilled slots.

#include "editor/model/template.h"
#include "editor/model/term_command.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/skin/skin_resources.h"
#include "tests/support/qt_app.h"
#include "tests/support/qt_pixels.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace plotwright::model;
using namespace plotwright::skin;
using namespace testsupport;

namespace {

// A two-slot command shown in a real window. The command points to the template and the control to
// the command. Members are destroyed in reverse order, so the window deletes its child control
// while both still exist. The base is built before the members, ahead of the QWidget.
struct MoveCommand : WithApp {
    Template move;
    TermCommand command;
    QWidget window;
    CoolSmartCtrl* preview;
    MoveCommand() {
        // The numbers in the sentence count from 1, the arguments and slots from 0: <1 units> is
        // slot[0].
        move.sentence = "move <1 units> to <2 zone>";
        move.AddArgGroup("groups");
        move.AddArgGroup("zones");
        move.SetArgDefText(0, "units");
        move.SetArgDefText(1, "zone");
        move.ParseSlots();
        // Set after the parse, as the wrapping test does again after its own. Slot 1 stays
        // unfilled.
        move.slot[0].filled = true;
        command.SetFunction(&move);
        command.argumentText[0] = "Northern Guard";
        window.resize(440, 120);
        preview = new CoolSmartCtrl(&window);
        // The offset of 10 keeps the control's coordinates apart from the window's.
        preview->setGeometry(10, 10, 420, 100);
        window.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(CoolSmartCtrl, WithoutACommandNothingIsHitOrFilled) {
    TestApp();
    CoolSmartCtrl preview;
    preview.resize(200, 80);
    // With a command the text starts at (20, 20), so this point lies where text would be.
    EXPECT_EQ(preview.HitTestLocal(QPoint(30, 25)), -1);
    // Having no slots to fill does not count as filled.
    EXPECT_FALSE(preview.AllFilled());
}

TEST(CoolSmartCtrl, SlotRectanglesFollowTheSentence) {
    MoveCommand m;
    m.preview->SetCommand(&m.command);
    // The grab paints the control; the slot rectangles are read after it.
    const QImage image = m.preview->grab().toImage();
    const QFontMetrics metrics(Gdi().itemFont);
    const int h = metrics.height();
    const TemplateSlot& first = m.move.slot[0];
    const TemplateSlot& second = m.move.slot[1];
    // The text starts 20 pixels in, and the display gives the sentence a capital letter. Each
    // later edge is the one before plus the measured width of the next piece.
    const int firstLeft = 20 + metrics.horizontalAdvance("Move ");
    EXPECT_EQ(first.left, firstLeft);
    EXPECT_EQ(first.top, 20);
    EXPECT_EQ(first.right, firstLeft + metrics.horizontalAdvance("Northern Guard"));
    EXPECT_EQ(first.bottom, 20 + h);
    const int secondLeft = first.right + metrics.horizontalAdvance(" to ");
    EXPECT_EQ(second.left, secondLeft);
    // The unfilled last slot shows the default text with a full stop.
    EXPECT_EQ(second.right, secondLeft + metrics.horizontalAdvance("zone."));

    // Colours: the sentence light brown, the filled slot white, the unfilled grey.
    EXPECT_GT(CountPixels(image, QRect(20, 20, firstLeft - 20, h), QColor(253, 222, 175)), 5);
    const QRect firstRect(first.left, first.top, first.right - first.left, h);
    const QRect secondRect(second.left, second.top, second.right - second.left, h);
    EXPECT_GT(CountPixels(image, firstRect, Qt::white), 5);
    EXPECT_GT(CountPixels(image, secondRect, QColor(230, 230, 230)), 5);
    // The unfilled grey of 230 must not be mixed with the filled slot's pure white.
    EXPECT_EQ(CountPixels(image, secondRect, Qt::white), 0);
}

TEST(CoolSmartCtrl, HitTestsTheSlotsStrictlyInside) {
    MoveCommand m;
    m.preview->SetCommand(&m.command);
    m.preview->grab();
    const TemplateSlot& first = m.move.slot[0];
    const TemplateSlot& second = m.move.slot[1];
    const QPoint insideFirst((first.left + first.right) / 2, (first.top + first.bottom) / 2);
    const QPoint insideSecond((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    EXPECT_EQ(m.preview->HitTestLocal(insideFirst), 0);
    EXPECT_EQ(m.preview->HitTestLocal(insideSecond), 1);
    // HitTest takes screen coordinates, HitTestLocal the control's own.
    EXPECT_EQ(m.preview->HitTest(m.preview->mapToGlobal(insideSecond)), 1);
    // A point on the left or top edge itself is a miss.
    EXPECT_EQ(m.preview->HitTestLocal(QPoint(first.left, insideFirst.y())), -1);
    EXPECT_EQ(m.preview->HitTestLocal(QPoint(insideFirst.x(), first.top)), -1);
    // Here x = 25 falls on the word before the first slot.
    EXPECT_EQ(m.preview->HitTestLocal(QPoint(25, insideFirst.y())), -1);
    // Still inside the control, which is 100 high, but below the only line of text.
    EXPECT_EQ(m.preview->HitTestLocal(QPoint(insideFirst.x(), 90)), -1);
}

TEST(CoolSmartCtrl, AllFilledWhenEverySlotIsFilled) {
    MoveCommand m;
    EXPECT_FALSE(m.preview->AllFilled());
    m.preview->SetCommand(&m.command);
    EXPECT_FALSE(m.preview->AllFilled());
    // The flag is changed in the template without another SetCommand, and the control's next
    // answer must follow it.
    m.move.slot[1].filled = true;
    EXPECT_TRUE(m.preview->AllFilled());
    m.preview->SetCommand(nullptr);
    EXPECT_FALSE(m.preview->AllFilled());
}

TEST(CoolSmartCtrl, LongSentencesWrapAndPunctuationStaysWithItsSlot) {
    MoveCommand m;
    // The command keeps its pointer to the template, so a new sentence needs only a new parse and
    // the filled flag again.
    m.move.sentence = "send every unit of <1 units> to the far side of <2 zone>, quickly";
    m.move.ParseSlots();
    m.move.slot[0].filled = true;
    // Margins of 20 on both sides leave 160 pixels for a line, too few for this sentence.
    m.preview->resize(200, 100);
    m.preview->SetCommand(&m.command);
    m.preview->grab();
    const QFontMetrics metrics(Gdi().itemFont);
    // A larger top means that the second slot has moved to a later line.
    EXPECT_GT(m.move.slot[1].top, m.move.slot[0].top);
    EXPECT_LE(m.move.slot[1].right, 200 - 20);
    // The comma is drawn right after the second slot, not part of its rectangle.
    EXPECT_EQ(m.move.slot[1].right - m.move.slot[1].left, metrics.horizontalAdvance("zone"));
}
