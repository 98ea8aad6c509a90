/*
 * Runs Fontconfig's initialisation on a new thread, which the caller then owns.
 */
#include "editor/ui/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace plotwright::ui {

std::jthread ReadFontConfigurationAhead() {
    return std::jthread([] { FcInit(); });
}

} // namespace plotwright::ui
