// plotwright: the scenario editor. It is started in the game directory.

#include "editor/ui/plotwright_app.h"

#include <cstdio>

using namespace plotwright::ui;

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fputs("plotwright: no display to show the editor on (DISPLAY and WAYLAND_DISPLAY "
                   "are unset; QT_QPA_PLATFORM=offscreen runs it without one)\n",
                   stderr);
        return 1;
    }
    CPlotwrightApp app(argc, argv);
    return app.Run();
}
