/*
 * Keeps a non-modal window beside its owner and hands the item chosen in it to a callback. Enter
 * becomes accept(), and OnOk goes to the place and leaves the window open; with no place chosen or
 * no callback set, nothing happens.
 */
#include "editor/ui/side_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace plotwright::ui {

SideWindow::SideWindow(int layoutId, control::ControlTable& table, QWidget* parent)
    : LayoutDialog(layoutId, table, parent) {
    setModal(false);
}

void SideWindow::ShowBeside() {
    if (!placed_ && parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        QPoint at(owner.right() + 8, owner.top());
        // Kept on the owner's screen.
        if (const QScreen* screen = parentWidget()->screen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::min(at.x(), area.right() - width()));
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow, when the window is taller than the screen area.
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        }
        move(at);
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

void SideWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        event->accept();
        return;
    }
    LayoutDialog::keyPressEvent(event);
}

void SideWindow::OnOk() {
    GoToChosen();
}

void SideWindow::GoToChosen() {
    if (const std::optional<editing::CommandPlace> place = ChosenPlace(); place && goTo_)
        goTo_(*place);
}

} // namespace plotwright::ui
