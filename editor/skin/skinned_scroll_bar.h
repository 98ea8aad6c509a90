#pragma once
// The scroll bar of skinned lists and trees. It is no window: its control draws
// it into its own off-screen image and hands it the mouse presses that fall
// into its strip, the control's right 26 pixels.

#include <QPoint>
#include <QRect>

class QPainter;

namespace plotwright::skin {

class SkinnedScrollBar {
public:
    static constexpr int kWidth = 26;

    // The control's client rectangle; the strip is its right 26 pixels.
    void SetClientRect(const QRect& client);
    const QRect& Strip() const { return strip_; }
    bool InStrip(const QPoint& point) const { return strip_.contains(point); }

    // Set at every paint of the control.
    void SetRange(int count, int page, double step);
    int Count() const { return count_; }
    int Page() const { return page_; }
    double Step() const { return step_; }
    // The thumb shows, and presses count, only when page < count.
    bool Active() const { return page_ < count_; }

    double Position() const { return position_; }
    void SetPosition(double position);
    // Follows a scroll the bar did not make: first row `row` of a view that
    // shows `rowsFit` rows.
    void FollowRow(int row, int rowsFit);

    QRect ThumbRect() const;
    int TrackTop() const { return strip_.top() + 26; }
    int TrackBottom() const { return strip_.top() + strip_.height() - 26 - 23; }

    // Mouse handling; each returns true when the position changed.
    bool Press(const QPoint& point);
    bool Move(const QPoint& point);
    void Release() { dragging_ = false; }
    bool Dragging() const { return dragging_; }

    // The first row the control scrolls to: (count - rowsFit) x position.
    int TargetRow(int rowsFit) const;

    void Draw(QPainter& dc) const;

private:
    QRect strip_;
    double position_ = 0.0;
    double step_ = 0.0;
    int count_ = 0;
    int page_ = 0;
    bool dragging_ = false;
    QPoint last_;
};

} // namespace plotwright::skin
