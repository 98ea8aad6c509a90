/*
 * Converts between direction values, arrow angles and mouse positions, and runs the dialog that
 * edits one direction. OnShown turns the exchange value into an angle held by CDirCtrl; mouse
 * events replace that angle through PointAt, and OnOk rounds it back to a value. The angle in the
 * control is the only copy of the choice while the dialog is open.
 */
#include "editor/ui/dialogs/direction_dialog.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/dialog_layouts.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>
#include <cmath>

using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

// 2 pi / 256, pi / 2 and 256 / 2 pi as the 32-bit floats the values were
// always computed with, and the quarter turn a drag adds.
constexpr float kStepAngle = 0.024543693f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kStepsPerRadian = 40.743664f;
// About 0.0008 less than kQuarterTurn, which is some 0.03 of a step, so it rarely changes the
// rounded direction.
constexpr float kDragQuarterTurn = 1.57f;

// The arrow outline: shaft 50 wide, head 80 wide, tip 100 from the centre.
constexpr std::array<QPointF, 8> kArrow{
    {{-25, 0}, {25, 0}, {25, 80}, {40, 80}, {0, 100}, {-40, 80}, {-25, 80}, {-25, 0}}};

// Rotates about the origin first and then shifts to the centre, so outline points are relative to
// the centre. With y growing downwards, a positive angle turns clockwise on the screen.
QPointF Rotated(const QPointF& p, float angle, const QPointF& centre) {
    const double c = std::cos(angle), s = std::sin(angle);
    return QPointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c) + centre;
}

} // namespace

// The unrotated arrow points down, so 64 gives angle 0 and 0 gives a quarter turn back, to the
// east.
float DirectionToAngle(int value) {
    return static_cast<float>(value) * kStepAngle - kQuarterTurn;
}

// A mouse due east gives atan2(0, negative) = pi, so the angle is about 4.71, a full turn above
// DirectionToAngle(0). AngleToDirection gets about 255.97 steps from it, rounds to 256 and wraps
// to 0. A mouse exactly on the centre gives 128.
float DragAngle(const QPoint& centre, const QPoint& mouse) {
    return static_cast<float>(std::atan2(static_cast<double>(centre.y() - mouse.y()),
                                         static_cast<double>(centre.x() - mouse.x()))) +
           kDragQuarterTurn;
}

int AngleToDirection(float angle) {
    const float steps = (angle + kQuarterTurn) * kStepsPerRadian;
    const long value = std::lround(steps) % 256;
    // The remainder keeps the sign of the steps, so -3 must become 253.
    return static_cast<int>(value < 0 ? value + 256 : value);
}

CDirCtrl::CDirCtrl(QWidget* parent) : QWidget(parent) {
    EnsureBitmapSet(BitmapSet::Dialog);
    // Presses and drags belong to the dialog.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CDirCtrl::SetAngle(float angle) {
    angle_ = angle;
    update();
}

QPolygonF CDirCtrl::Arrow() const {
    const QPointF centre(width() / 2.0, height() / 2.0);
    QPolygonF arrow;
    for (const QPointF& p : kArrow)
        arrow << Rotated(p, angle_, centre);
    return arrow;
}

QPointF CDirCtrl::Tip() const {
    return Rotated(kArrow[4], angle_, QPointF(width() / 2.0, height() / 2.0));
}

void CDirCtrl::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    TileBitmap(dc, SkinBitmap(skinbmp::kBackground), rect());
    dc.setPen(QPen(QColor(255, 255, 0), 1));
    // drawPolyline does not close the figure; the outline does it by repeating its first point at
    // the end.
    dc.drawPolyline(Arrow());
}

CDirection::CDirection(ControlTable& table, QWidget* parent)
    : EditingDialog(kLayoutDirection, table, parent),
      control_(ReplaceControl(kIdPreviewArea, new CDirCtrl)) {
    setMouseTracking(true);
    Bind(kSlotDirectionDialog, this);
}

void CDirection::OnShown() {
    dragging_ = false;
    const ScenEditor* editor = Editor();
    control_->SetAngle(DirectionToAngle(editor ? editor->ExchangeValue() : 0));
}

void CDirection::PointAt(const QPoint& dialogPoint) {
    // The control's geometry is relative to its parent, which puts the centre in the same
    // coordinates as the dialog's mouse positions.
    const QPoint centre =
        control_->geometry().topLeft() + QPoint(control_->width() / 2, control_->height() / 2);
    control_->SetAngle(DragAngle(centre, dialogPoint));
}

void CDirection::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        PointAt(event->position().toPoint());
        event->accept();
        return;
    }
    EditingDialog::mousePressEvent(event);
}

void CDirection::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    // Ends a drag whose release never reached this dialog; otherwise the arrow would follow the
    // mouse with no button held.
    if (!(event->buttons() & Qt::LeftButton)) {
        dragging_ = false;
        return;
    }
    PointAt(event->position().toPoint());
}

void CDirection::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    EditingDialog::mouseReleaseEvent(event);
}

void CDirection::OnOk() {
    if (ScenEditor* editor = Editor())
        editor->SetExchangeValue(AngleToDirection(control_->Angle()));
    EditingDialog::OnOk();
}

} // namespace plotwright::ui
