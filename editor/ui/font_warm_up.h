#pragma once
// The system's font configuration, read on a thread of its own while the
// application starts. Fontconfig parses its configuration files and font
// caches the first time a font is asked for, which takes a few milliseconds
// that the first painted window would otherwise wait for; done beside the
// start of Qt, which mostly waits for the display, they cost little time.

#include <thread>

namespace plotwright::ui {

// Starts the reading. Join the thread it returns before the first font is
// used, so that the configuration is not read twice at once.
std::jthread ReadFontConfigurationAhead();

} // namespace plotwright::ui
