#pragma once
// The one QApplication of a widget test program, made on first use, and the
// isolation of the per-user folders the kit might touch.

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "skin-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Each test program gets its own runtime and registry folder.
        const auto root = std::filesystem::temp_directory_path() /
                          ("vantorra-skin-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "runtime");
        std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        ::setenv("VANTORRA_REGISTRY", (root / "registry.reg").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Put first among a fixture's bases or members: the application exists
// before any widget is made.
struct WithApp {
    WithApp() { TestApp(); }
};

// A folder in the build tree for images the tests write.
inline std::filesystem::path TestOutputDir(const std::string& name) {
    const auto dir = std::filesystem::path(VANTORRA_BINARY_DIR) / "test-output" / name;
    std::filesystem::create_directories(dir);
    return dir;
}

inline bool SameRgb(QRgb a, QRgb b) {
    return qRed(a) == qRed(b) && qGreen(a) == qGreen(b) && qBlue(a) == qBlue(b);
}
