#pragma once
// Driving the editing dialogs offscreen: running a modal dialog while a script
// acts as the user, mouse events, and screenshots into the build folder.

#include "tests/support/files.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace dialogtest {

// Runs `start` (which runs a modal dialog) while `script` is called once the
// dialog's event loop runs. A dialog still open after 20 s is rejected, so a
// test that forgets to close it fails instead of hanging.
inline void WhileModal(const std::function<void()>& script, const std::function<void()>& start) {
    testsupport::TestApp();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        script();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "a dialog was left open";
        while (QWidget* open = QApplication::activeModalWidget())
            open->close();
    });
    guard.start(20000);
    start();
    EXPECT_TRUE(ran);
}

// Calls `script` with the modal widget of type T as soon as one is open.
template <class T> void WhenOpen(const std::function<void(T&)>& script) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, script] {
        if (auto* open = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            script(*open);
        }
    });
    poll->start();
}

inline void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* widget, const QPoint& at) {
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
inline void DragTo(QWidget* widget, const QPoint& at) {
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}
inline void Release(QWidget* widget, const QPoint& at) {
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
inline void DoubleClick(QWidget* widget, const QPoint& at) {
    SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
}
// A press and release (the skinned buttons act on the press).
inline void Click(QWidget* widget, const QPoint& at) {
    Press(widget, at);
    Release(widget, at);
}
inline void Click(QWidget* widget) {
    Click(widget, widget->rect().center());
}

// Saves a picture of the widget as test-output/ui/NAME.png in the build folder.
inline void Screenshot(QWidget& widget, const std::string& name) {
    const std::filesystem::path file = testsupport::TestOutputDir("ui") / (name + ".png");
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(file.string())));
}

} // namespace dialogtest
