#pragma once
// FontConfigWarmUp: reads the system's font configuration on a thread of its
// own while the application starts. Fontconfig parses its configuration files
// and font caches the first time a font is asked for, which takes a few
// milliseconds that the first painted window would otherwise wait for; done
// beside the start of Qt, which mostly waits for the display, they cost no time.

#include <thread>

namespace plotwright::ui {

class FontConfigWarmUp {
public:
    FontConfigWarmUp();  // starts the thread
    ~FontConfigWarmUp(); // waits for it

    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Waits until the configuration has been read; call it before the first
    // font is used, so that the configuration is not read twice at once.
    void Wait();

private:
    std::thread thread_;
};

} // namespace plotwright::ui
