#pragma once
// SessionBusWarmUp: connects to the desktop's session bus on a thread of its
// own while the main window is built. The accessibility bridge asks for that
// connection when the window's first control is made, and waits for it: where
// no session bus is advertised, the bus library first tries to have one
// started for the display (a child process), which the first painted window
// would otherwise wait for. The connection, or the failure to make one, is
// kept by Qt and handed to the bridge when it asks.
//
// Made after the application object and destroyed before it.

#include <thread>

namespace plotwright::ui {

class SessionBusWarmUp {
public:
    SessionBusWarmUp();  // starts the thread
    ~SessionBusWarmUp(); // waits for it

    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace plotwright::ui
