/*
 * Flows a template's sentence over wrapped lines, putting an argument's text in place of its <...>
 * mark. Layout measures and, when given a painter, draws in the same pass, so the rectangles it
 * records match what is on screen. Those rectangles are kept in the template's slots, not in the
 * control, and the hit tests read them back as the last Layout left them. SetCommand just
 * schedules a paint, and that paint brings them up to date.
 */
#include "editor/skin/cool_smart_ctrl.h"

#include "editor/model/scanners.h"
#include "editor/model/term_command.h"
#include "editor/skin/skin_resources.h"

#include <QFontMetrics>
#include <QPainter>

using namespace plotwright::model;
using namespace plotwright::control;

namespace plotwright::skin {

namespace {

const QColor kSentenceColor(253, 222, 175);
const QColor kFilledColor(255, 255, 255);
const QColor kUnfilledColor(230, 230, 230);

} // namespace

CoolSmartCtrl::CoolSmartCtrl(QWidget* parent) : QWidget(parent) {
    CreateItemFonts();
    setAttribute(Qt::WA_NoSystemBackground);
}

void CoolSmartCtrl::SetCommand(TermCommand* command) {
    SmartCtrl::SetCommand(command);
    update();
}

void CoolSmartCtrl::Layout(QPainter* dc) {
    // Returning here leaves the slot rectangles as they were.
    if (!command_ || !command_->function || command_->function->sentence.empty())
        return;
    Template& entry = *command_->function;
    const std::string& sentence = entry.sentence;
    const QFont& font = Gdi().itemFont;
    const QFontMetrics metrics(font);
    if (dc) {
        dc->setFont(font);
        dc->setBackgroundMode(Qt::TransparentMode);
    }
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // QRect::right() is the last pixel inside, so one is added to get the exclusive edge used by
    // the wrap tests.
    const int areaRight = area.right() + 1;
    const int lineHeight = metrics.height();
    int x = area.left();
    int y = area.top();
    bool drawnAny = false;
    auto draw = [&](const std::string& text, const QColor& color) {
        if (!dc)
            return;
        dc->setPen(color);
        // drawText takes the baseline, so the ascent is added to make y the top of the line.
        dc->drawText(QPoint(x, y + metrics.ascent()), ToQt(text));
    };
    auto width = [&](const std::string& text) { return metrics.horizontalAdvance(ToQt(text)); };
    // This must run before the text is measured, because the capital may be wider than the small
    // letter.
    auto capitalise = [&](std::string& text) {
        if (!drawnAny && !text.empty())
            text[0] = UpperCase1251(text[0]);
    };

    size_t at = 0;
    for (int i = 0; at < sentence.size(); ++i) {
        // 1. The segment up to the next slot; the slot's place is skipped.
        const size_t open = sentence.find('<', at);
        // A '<' with no '>' after it makes the rest of the sentence plain text. In "move <1 units>
        // to", open is 5 and close is 13, so the segment is "move " and the next one starts at 14.
        const size_t close =
            open == std::string::npos ? std::string::npos : sentence.find('>', open);
        const bool last = open == std::string::npos || close == std::string::npos;
        std::string segment = sentence.substr(at, last ? std::string::npos : open - at);
        at = last ? sentence.size() + 1 : close + 1;
        // When the sentence has more marks than the template has slots, the text before the first
        // surplus mark is drawn and the loop stops.
        const bool slotHere = !last && i < entry.slotCount;

        // 4 (text only). The slot's text: the argument's text when filled,
        // else the argument's default text; a full stop when it ends the sentence.
        std::string slotText;
        TemplateSlot* slot = slotHere ? &entry.slot[static_cast<size_t>(i)] : nullptr;
        if (slot) {
            const int argument = slot->argument;
            if (argument >= 0 && argument < kMaxArguments)
                slotText = slot->filled ? command_->argumentText[static_cast<size_t>(argument)]
                                        : entry.text[static_cast<size_t>(argument)];
            // With nothing after the slot there will be no last segment to carry the full stop, so
            // the slot's text takes it.
            if (at >= sentence.size())
                slotText += ".";
        }
        // 2. The first character drawn is upper-cased.
        if (!segment.empty())
            capitalise(segment);
        else if (slot)
            capitalise(slotText);
        // 3. The segment, wrapped to the next line when it does not fit.
        if (last)
            segment += ".";
        const int segmentWidth = width(segment);
        // A segment moves to the next line whole. It needs 20 spare pixels: with the edge at 300,
        // one ending at 281 already wraps.
        if (x + segmentWidth + 20 > areaRight) {
            x = area.left();
            y += lineHeight;
        }
        draw(segment, kSentenceColor);
        if (!segment.empty())
            drawnAny = true;
        if (last || i >= entry.slotCount)
            break;
        // 4. The slot's text, with its rectangle recorded in the slot.
        x += segmentWidth;
        // Past the break above, slot is not null, since the two conditions tested there are those
        // that set it.
        const int slotWidth = width(slotText);
        if (x + slotWidth > areaRight) {
            x = area.left();
            y += lineHeight;
        }
        draw(slotText, slot->filled ? kFilledColor : kUnfilledColor);
        drawnAny = drawnAny || !slotText.empty();
        slot->left = x;
        slot->top = y;
        slot->right = x + slotWidth;
        slot->bottom = y + lineHeight;
        x += slotWidth;
        // 5. A comma or full stop right after the slot stays with it.
        if (at < sentence.size() && (sentence[at] == ',' || sentence[at] == '.')) {
            const std::string mark(1, sentence[at]);
            draw(mark, kSentenceColor);
            x += width(mark);
            ++at;
        }
    }
}

void CoolSmartCtrl::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    Layout(&dc);
}

int CoolSmartCtrl::HitTestLocal(const QPoint& point) const {
    if (!command_ || !command_->function)
        return -1;
    const Template& entry = *command_->function;
    // The kMaxSlots bound keeps the index inside the array whatever slotCount says.
    for (int i = 0; i < entry.slotCount && i < kMaxSlots; ++i) {
        const TemplateSlot& s = entry.slot[static_cast<size_t>(i)];
        if (point.x() > s.left && point.x() < s.right && point.y() > s.top && point.y() < s.bottom)
            return i;
    }
    return -1;
}

int CoolSmartCtrl::HitTest(const QPoint& screenPoint) const {
    return HitTestLocal(mapFromGlobal(screenPoint));
}

bool CoolSmartCtrl::AllFilled() const {
    if (!command_ || !command_->function)
        return false;
    const Template& entry = *command_->function;
    // A template without slots counts as filled.
    for (int i = 0; i < entry.slotCount && i < kMaxSlots; ++i)
        if (!entry.slot[static_cast<size_t>(i)].filled)
            return false;
    return true;
}

} // namespace plotwright::skin
