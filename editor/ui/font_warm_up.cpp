#include "editor/ui/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace plotwright::ui {

FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    Wait();
}

void FontConfigWarmUp::Wait() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace plotwright::ui
