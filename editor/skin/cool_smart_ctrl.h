#pragma once
// The display of a command's sentence with clickable argument places. It draws
// the TermCommand given by SetCommand through its Template and records in the
// template's slots where each argument's text was drawn, so that a click can
// be mapped to the argument it hit.

#include "editor/control/control.h"

#include <QWidget>

namespace plotwright::skin {

class CoolSmartCtrl : public QWidget, public control::SmartCtrl {
    Q_OBJECT
public:
    // The sentence is laid out this far inside the control on every side.
    static constexpr int kMargin = 20;

    explicit CoolSmartCtrl(QWidget* parent = nullptr);

    // Stores the command (not owned) and repaints.
    void SetCommand(model::TermCommand* command) override;

    // The index of the slot whose drawn rectangle holds the screen point
    // strictly inside, or -1 (also without a command).
    int HitTest(const QPoint& screenPoint) const;
    // The same for a point in the control's own coordinates.
    int HitTestLocal(const QPoint& point) const;
    // True when a command is shown and every slot of its template is filled.
    bool AllFilled() const;

    // Lays the sentence out as the paint does, recording the slot rectangles;
    // draws into `dc` when given.
    void Layout(QPainter* dc);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace plotwright::skin
