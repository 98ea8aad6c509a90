#include "editor/ui/session_bus_warm_up.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace plotwright::ui {

namespace {

// The desktop platforms, whose accessibility bridge speaks over the bus.
bool PlatformUsesTheBus() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

std::jthread ConnectSessionBusAhead() {
    if (!PlatformUsesTheBus())
        return {};
    return std::jthread([] { QDBusConnection::sessionBus(); });
}

} // namespace plotwright::ui
