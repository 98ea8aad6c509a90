#pragma once
// What the editor's windows share: the count of open modal windows (so that
// work which must not run under a dialog can wait for the last one to close),
// the error box, the guard that keeps an error from leaving an event handler,
// the "Plotwright" warning and question boxes, and the recorded main window.

#include "platform/message_box.h"

#include <QIcon>

#include <functional>
#include <string>

class QWidget;

namespace plotwright::ui {

// Counts a modal window (dialog, message box, file dialog) for as long as it
// lives on the stack.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Modal windows open now.
int OpenModalCount();
// Called whenever the last open modal window has closed (empty: none).
void SetModalsClosedHandler(std::function<void()> handler);

// The main window, recorded when it is first shown; it owns the editor's
// message boxes. nullptr before.
QWidget* MainWindowHandle();
void SetMainWindowHandle(QWidget* window);

// The caption of the editor's error box.
inline constexpr const char* kErrorCaption = "Vantorra Scenario Editor Error";
// The caption of the editor's warning and question boxes.
inline constexpr const char* kPlotwrightCaption = "Plotwright";

// The error box with the stop icon (the text is also written to standard error).
void ShowEditorError(const std::string& text);

// The editor's icon at the sizes a window asks for.
QIcon PlotwrightIcon();
// Gives the application PlotwrightIcon unless it has an icon. The main window
// calls it once its first picture is on the screen; a window shown before
// that (a message box, the game folder dialog) calls it first.
void EnsureApplicationIcon();

// Runs `work`; an error it throws is shown in the error box instead of leaving
// the caller. True when `work` finished.
bool RunGuarded(const std::function<void()>& work);

// "Plotwright" boxes.
void WarnPlotwright(const std::string& text);
platform::BoxResult AskPlotwright(const std::string& text, platform::BoxButtons buttons);

// Installs the presenter that shows real message boxes with Qt.
void InstallQtMessageBoxes();

} // namespace plotwright::ui
