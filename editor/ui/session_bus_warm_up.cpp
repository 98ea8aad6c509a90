#include "editor/ui/session_bus_warm_up.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace plotwright::ui {

namespace {

// The desktop platforms, whose accessibility bridge speaks over the bus; the
// offscreen one of the tests has none.
bool PlatformUsesTheBus() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

SessionBusWarmUp::SessionBusWarmUp() {
    if (PlatformUsesTheBus())
        thread_ = std::thread([] { QDBusConnection::sessionBus(); });
}

SessionBusWarmUp::~SessionBusWarmUp() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace plotwright::ui
