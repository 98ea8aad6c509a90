/*
 * Keeps the scroll position as a fraction from 0 to 1 and converts it to thumb pixels for drawing
 * and to rows for the control. Presses and drags change the fraction and report whether it moved;
 * the control then asks for the target row. When the control scrolls by other means, it passes its
 * first row back so that the thumb follows.
 */
#include "editor/skin/skinned_scroll_bar.h"

#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"

#include <QPainter>

#include <algorithm>

namespace plotwright::skin {

using namespace skinbmp;

void SkinnedScrollBar::SetClientRect(const QRect& client) {
    strip_ = QRect(client.right() + 1 - kWidth, client.top(), kWidth, client.height());
}

void SkinnedScrollBar::SetRange(int count, int page, double step) {
    count_ = count;
    page_ = page;
    step_ = step;
}

void SkinnedScrollBar::SetPosition(double position) {
    position_ = std::clamp(position, 0.0, 1.0);
}

void SkinnedScrollBar::FollowRow(int row, int rowsFit) {
    const int range = count_ - rowsFit;
    // Row 5 of 30 with 10 fitting gives 5 / 20 = 0.25; when every row fits, the thumb goes to the
    // top.
    SetPosition(range > 0 ? static_cast<double>(row) / range : 0.0);
}

QRect SkinnedScrollBar::ThumbRect() const {
    const int thumbHeight = BitmapHeight(kThumb) > 0 ? BitmapHeight(kThumb) : 23;
    // For a strip from 0 with height 200 the track runs from 26 to 151, so position 0.5 puts the
    // thumb's top at 26 + 62 = 88.
    const int y = TrackTop() + static_cast<int>((TrackBottom() - TrackTop()) * position_);
    return QRect(strip_.left(), y, strip_.width(), thumbHeight);
}

bool SkinnedScrollBar::Press(const QPoint& point) {
    if (!Active() || !InStrip(point))
        return false;
    const double before = position_;
    // Tested before the arrow zones, so the thumb wins where a short strip makes them overlap.
    // Grabbing it moves nothing yet, hence false.
    if (ThumbRect().contains(point)) {
        dragging_ = true;
        last_ = point;
        return false;
    }
    if (point.y() < strip_.top() + 26)
        SetPosition(position_ - step_);
    else if (point.y() >= strip_.top() + strip_.height() - 26)
        SetPosition(position_ + step_);
    return position_ != before;
}

bool SkinnedScrollBar::Move(const QPoint& point) {
    if (!dragging_)
        return false;
    const int span = TrackBottom() - TrackTop();
    const double scale = span > 0 ? 1.0 / span : 0.0;
    const double before = position_;
    // Adds only the step since the last mouse event: 25 pixels on a span of 125 add 0.2.
    SetPosition(position_ + (point.y() - last_.y()) * scale);
    last_ = point;
    return position_ != before;
}

int SkinnedScrollBar::TargetRow(int rowsFit) const {
    return std::max(0, static_cast<int>((count_ - rowsFit) * position_));
}

void SkinnedScrollBar::Draw(QPainter& dc) const {
    const QImage& track = SkinBitmap(kTrack);
    if (!track.isNull()) {
        const int x = strip_.left() + (strip_.width() - track.width()) / 2;
        TileBitmap(dc, track,
                   Ltrb(x, strip_.top() + 5, x + track.width(), strip_.bottom() + 1 - 5));
    }
    DrawBitmap(dc, SkinBitmap(kArrowUp), strip_.left(), strip_.top());
    DrawBitmap(dc, SkinBitmap(kArrowDown), strip_.left(),
               strip_.bottom() + 1 - BitmapHeight(kArrowDown));
    if (Active()) {
        const QImage& thumb = SkinBitmap(kThumb);
        const QRect at = ThumbRect();
        DrawBitmap(dc, thumb, strip_.left() + (strip_.width() - thumb.width()) / 2, at.top());
    }
}

} // namespace plotwright::skin
