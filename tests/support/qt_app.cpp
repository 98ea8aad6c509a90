/*
 * Builds the application once, in a function-local static. The environment is set first because Qt
 * picks its platform while QApplication is constructed.
 */
#include "tests/support/qt_app.h"

#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>

namespace testsupport {

QApplication& TestApp() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static too.
    static int argc = 1;
    static char name[] = "vantorra-qt-test";
    static char* argv[] = {name, nullptr};
    static const TempFolder scratch("qt_test");
    static QApplication* app = [] {
        const std::filesystem::path runtime = scratch / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("VANTORRA_REGISTRY", (scratch / "registry.reg").c_str(), 1);
        // A game folder made before keeps its own.
        ::setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 0);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("VANTORRA_NO_DIALOGS", "1", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace testsupport
