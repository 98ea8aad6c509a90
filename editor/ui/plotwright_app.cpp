#include "editor/ui/plotwright_app.h"

#include "editor/editing/editor_arguments.h"
#include "editor/model/check.h"
#include "editor/ui/editor_settings.h"
#include "editor/ui/editor_start.h"
#include "editor/ui/editor_style.h"
#include "editor/ui/scen_edit_dlg.h"
#include "editor/ui/ui_support.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>

namespace plotwright::ui {

CPlotwrightApp::CPlotwrightApp(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(new EditorStyle); // the application owns it
    // The menu bars are the window's own: none is offered to the desktop's
    // global menu, so the first one made does not ask the session bus for it.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    setApplicationName(QStringLiteral("Plotwright"));
    // The desktop entry plotwright.desktop: its name and icon go with the window.
    setDesktopFileName(QStringLiteral("plotwright"));
}

int CPlotwrightApp::Run(const editing::EditorArguments& arguments) {
    InstallQtMessageBoxes();
    try {
        EditorSettings settings;
        const std::filesystem::path startFolder = std::filesystem::current_path();
        EnterGameDirectory(arguments.gameDirectory, settings, applicationDirPath().toStdString());
        CScenEditDlg window;
        try {
            window.Initialise();
        } catch (const model::EditorError& error) {
            throw model::EditorError(StringsFileFailure(error.what()));
        }
        settings.SetGameDirectory(std::filesystem::current_path());
        window.SetSettings(&settings);
        if (arguments.mission)
            window.OpenStartMission(*arguments.mission, startFolder);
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
