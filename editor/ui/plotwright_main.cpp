// plotwright [--game-dir DIR] [MISSION]: the scenario editor.

#include "editor/editing/editor_arguments.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/ui/font_warm_up.h"
#include "editor/ui/plotwright_app.h"
#include "editor/ui/session_bus_warm_up.h"
#include "platform/huge_heap.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace plotwright::ui;
using namespace plotwright::editing;

// What the window and a mission of some thousand triggers take, with its
// history and tree.
constexpr std::size_t kHeapReserve = std::size_t{256} << 20;

int main(int argc, char** argv) {
    platform::UseHugeHeapPages(kHeapReserve);
    // Answered before Qt starts, so they need no display.
    const EditorArguments arguments =
        ParseEditorArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (arguments.start) {
    case EditorStart::Help:
        return platform::PrintHelp(EditorUsage());
    case EditorStart::Version:
        return platform::PrintVersion(EditorUsage());
    case EditorStart::Refuse:
        return platform::RefuseArguments(EditorUsage(), arguments.problem);
    case EditorStart::Run:
        break;
    }
    if (!DisplayAvailable()) {
        std::fputs("plotwright: no display to show the editor on (DISPLAY and WAYLAND_DISPLAY "
                   "are unset; QT_QPA_PLATFORM=offscreen runs it without one)\n",
                   stderr);
        return 1;
    }
    std::jthread fonts = ReadFontConfigurationAhead();
    std::jthread bitmaps = plotwright::skin::LoadWindowBitmapsAhead();
    // Qt is given the program's name only: the arguments are the editor's.
    int qtArgc = 1;
    CPlotwrightApp app(qtArgc, argv);
    const std::jthread bus = ConnectSessionBusAhead();
    fonts.join();
    bitmaps.join();
    return app.Run(arguments);
}
