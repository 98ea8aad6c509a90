#pragma once
// CPlotwrightApp: the editor's application. It runs the main window as one
// modal dialog. An error raised during start-up ends the program with the
// error box; once the window runs, an error that reaches the event loop is
// shown in the same box and the editor goes on.

#include <QApplication>

namespace plotwright::editing {
struct EditorArguments;
} // namespace plotwright::editing

namespace plotwright::ui {

class CPlotwrightApp : public QApplication {
    Q_OBJECT
public:
    CPlotwrightApp(int& argc, char** argv);

    // Enters the game directory (editor_start.h), builds and initialises the
    // main window with the user's settings, opens the mission of the command
    // line and runs the window. The game directory is remembered once the
    // start has succeeded. The exit code: 0 when the window was closed, 1 when
    // the start failed.
    int Run(const editing::EditorArguments& arguments);

    bool notify(QObject* receiver, QEvent* event) override;
};

// True when a Qt platform can show windows here: QT_QPA_PLATFORM is set, or
// DISPLAY or WAYLAND_DISPLAY names a display.
bool DisplayAvailable();

} // namespace plotwright::ui
