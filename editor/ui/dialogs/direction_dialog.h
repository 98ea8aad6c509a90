#pragma once
// CDirection: points a direction with the mouse. A direction is 0-255, 256
// steps per full turn, clockwise from east on the screen: 0 east, 64 south,
// 128 west, 192 north. The dialog shows it as an arrow in CDirCtrl; pressing
// the left button anywhere in the dialog and dragging turns the arrow towards
// the mouse. It reads and writes the editor's exchange value.

#include "editor/ui/dialogs/editing_dialog.h"

#include <QPoint>
#include <QPolygonF>
#include <QWidget>

namespace plotwright::ui {

// The angle of the arrow for a direction value.
float DirectionToAngle(int value);
// The angle a drag sets: the arrow points from the centre to the mouse.
float DragAngle(const QPoint& centre, const QPoint& mouse);
// The direction value of an angle, 0-255. The nearest step is taken, so that a
// value shown and confirmed unchanged comes back as it was.
int AngleToDirection(float angle);

// The direction control: the skinned background with the arrow outline,
// rotated by the angle around the control's centre.
class CDirCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CDirCtrl(QWidget* parent = nullptr);

    float Angle() const { return angle_; }
    void SetAngle(float angle);
    // The arrow's eight points in control coordinates.
    QPolygonF Arrow() const;
    // The arrow's tip (its point 100 pixels from the centre).
    QPointF Tip() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float angle_ = 0.0f;
};

class CDirection : public EditingDialog {
    Q_OBJECT
public:
    explicit CDirection(control::ControlTable& table, QWidget* parent = nullptr);

    CDirCtrl* Control() const { return control_; }
    bool Dragging() const { return dragging_; }

protected:
    void OnShown() override;
    void OnOk() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PointAt(const QPoint& dialogPoint);

    CDirCtrl* control_;
    bool dragging_ = false;
};

} // namespace plotwright::ui
