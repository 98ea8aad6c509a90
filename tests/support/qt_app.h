#pragma once
// The one QApplication of a Qt test program. Only the Qt tests link this part
// of the test support, so the Qt-free test programs stay free of Qt.

#include <QApplication>

namespace testsupport {

// Made on first use: offscreen unless a platform is chosen, message boxes
// printed and answered with their default button (also when the program is
// started by hand), and the program's own runtime folder and registry in a
// temporary folder that goes when the program ends.
QApplication& TestApp();

// Put first among a fixture's bases or members: the application exists
// before any widget is made.
struct WithApp {
    WithApp() { TestApp(); }
};

} // namespace testsupport
