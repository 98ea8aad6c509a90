#include "editor/ui/plotwright_app.h"

#include "editor/ui/scen_edit_dlg.h"
#include "editor/ui/ui_support.h"

#include <cstdlib>
#include <exception>
#include <new>

namespace plotwright::ui {

CPlotwrightApp::CPlotwrightApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Plotwright"));
    setWindowIcon(PlotwrightIcon());
}

int CPlotwrightApp::Run() {
    InstallQtMessageBoxes();
    try {
        CScenEditDlg window;
        window.Initialise();
        window.exec();
    } catch (const std::bad_alloc&) {
        ShowEditorError("Out of memory.");
        return 1;
    } catch (const std::exception& error) {
        ShowEditorError(error.what());
        return 1;
    }
    return 0;
}

bool CPlotwrightApp::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        ShowEditorError("Out of memory.");
    } catch (const std::exception& error) {
        ShowEditorError(error.what());
    }
    return false;
}

bool DisplayAvailable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace plotwright::ui
