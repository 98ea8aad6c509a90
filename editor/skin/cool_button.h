#pragma once
// The bitmap button: three faces (normal, hot, disabled), hot while the mouse
// is over it, and a click that happens on the press, not on the release.

#include "editor/control/control.h"

#include <QPushButton>
#include <QRegion>

#include <string>

namespace plotwright::skin {

class CoolButton : public QPushButton, public control::Control {
    Q_OBJECT
public:
    // Height of a button whose face fills it.
    static constexpr int kFaceHeight = 46;

    explicit CoolButton(QWidget* parent = nullptr);
    CoolButton(const QString& text, QWidget* parent = nullptr);

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // The window text a button bound to a dialog layout gets: "_" when the
    // layout's text begins with "_", then the string-table text numbered by
    // the button's control id (empty when there is none).
    static QString LayoutText(const std::string& layoutText, const std::string& tableText);

    bool Hot() const { return hot_; }
    // The button's part of its dialog's shape, in button coordinates.
    QRegion Shape() const;

    enum class Look { Normal, Hot, Disabled };
    // The face drawn now: pushed down (by keyboard) or hot draws hot, disabled
    // draws disabled.
    Look CurrentLook() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hot_ = false;
    int controlId_ = 0;
};

} // namespace plotwright::skin
