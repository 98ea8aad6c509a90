/*
 * Gives the windows their shared message boxes, error guard, application icon and main window
 * pointer, and counts how many modal windows are open. The warning, question and error helpers go
 * through the platform's message functions, for which InstallQtMessageBoxes sets ShowQtBox as
 * presenter. The state sits in function-local statics, created at first use, so it does not depend
 * on the order in which source files are initialised.
 */
#include "editor/ui/ui_support.h"

#include "editor/skin/editor_icon.h"
#include "editor/skin/skin_resources.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <new>

using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

int& ModalCount() {
    static int count = 0;
    return count;
}

std::function<void()>& ModalsClosedHandler() {
    static std::function<void()> handler;
    return handler;
}

// A QPointer turns null when its widget is destroyed, so MainWindowHandle gives null afterwards
// and not a dangling pointer. It does not own the window.
QPointer<QWidget>& MainWindowPointer() {
    static QPointer<QWidget> window;
    return window;
}

QMessageBox::StandardButton ToQtButton(platform::BoxResult result) {
    switch (result) {
    case platform::BoxResult::Ok:
        return QMessageBox::Ok;
    case platform::BoxResult::Cancel:
        return QMessageBox::Cancel;
    case platform::BoxResult::Yes:
        return QMessageBox::Yes;
    case platform::BoxResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

platform::BoxResult ShowQtBox(const platform::MessageBoxRequest& request) {
    // The box counts as a modal window itself, so the closed handler can run when it goes, if no
    // other is open.
    ModalScope modal;
    EnsureApplicationIcon();
    // A modal dialog that is already open becomes the owner, so that the box stands above it;
    // otherwise the main window does, or nothing when there is none.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = MainWindowHandle();
    QMessageBox box(owner);
    box.setWindowTitle(ToQt(request.caption));
    box.setText(ToQt(request.text));
    box.setWindowModality(Qt::ApplicationModal);
    switch (request.icon) {
    case platform::BoxIcon::None:
        break;
    case platform::BoxIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case platform::BoxIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case platform::BoxIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case platform::BoxIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The answer for Escape and the close box, chosen to match the buttons on offer. With YesNo it
    // is No, so AskToRestore restores only when Yes was really chosen.
    platform::BoxResult escape = platform::BoxResult::Ok;
    switch (request.buttons) {
    case platform::BoxButtons::Ok:
        break;
    case platform::BoxButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = platform::BoxResult::Cancel;
        break;
    case platform::BoxButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = platform::BoxResult::No;
        break;
    case platform::BoxButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = platform::BoxResult::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    box.setDefaultButton(ToQtButton(request.defaultResult));
    box.setEscapeButton(ToQtButton(escape));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return platform::BoxResult::Yes;
    case QMessageBox::No:
        return platform::BoxResult::No;
    case QMessageBox::Cancel:
        return platform::BoxResult::Cancel;
    case QMessageBox::Ok:
        return platform::BoxResult::Ok;
    default:
        return escape;
    }
}

} // namespace

ModalScope::ModalScope() {
    ++ModalCount();
}

ModalScope::~ModalScope() {
    // Only the outermost scope calls the handler: a dialog raises the count to 1 and a box over it
    // to 2; closing the box leaves 1, closing the dialog gives 0 and the handler runs. It runs
    // inside a destructor, so an exception leaving it would end the program.
    if (--ModalCount() == 0 && ModalsClosedHandler())
        ModalsClosedHandler()();
}

int OpenModalCount() {
    return ModalCount();
}

void SetModalsClosedHandler(std::function<void()> handler) {
    ModalsClosedHandler() = std::move(handler);
}

QWidget* MainWindowHandle() {
    return MainWindowPointer().data();
}

void SetMainWindowHandle(QWidget* window) {
    MainWindowPointer() = window;
}

void ShowEditorError(const std::string& text) {
    platform::ShowMessageBox({kErrorCaption, text, platform::BoxButtons::Ok,
                              platform::BoxIcon::Error, platform::BoxResult::Ok});
}

// Turns exceptions into an error box and returns false, which lets event handlers call code that
// may throw. Only std::exception and what derives from it is caught; anything else passes through.
// bad_alloc has to be caught first, since the handler for its base class would take it otherwise.
bool RunGuarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        ShowEditorError("Out of memory.");
    } catch (const std::exception& error) {
        ShowEditorError(error.what());
    }
    return false;
}

void WarnPlotwright(const std::string& text) {
    platform::ShowMessage(kPlotwrightCaption, text, platform::BoxIcon::Warning);
}

platform::BoxResult AskPlotwright(const std::string& text, platform::BoxButtons buttons) {
    // Yes is the default button, so Enter agrees to the question while Escape declines it.
    return platform::ShowMessageBox(
        {kPlotwrightCaption, text, buttons, platform::BoxIcon::Question, platform::BoxResult::Yes});
}

QIcon PlotwrightIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(skin::DrawEditorIcon(size)));
    return icon;
}

void EnsureApplicationIcon() {
    // An icon that is already set is kept, which makes repeated calls, one for each box, harmless.
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(PlotwrightIcon());
}

void InstallQtMessageBoxes() {
    platform::SetMessageBoxPresenter(ShowQtBox);
}

} // namespace plotwright::ui
