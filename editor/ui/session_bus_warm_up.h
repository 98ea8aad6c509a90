#pragma once
// The desktop's session bus, connected on a thread of its own while the main
// window is built. The accessibility bridge asks for that connection when the
// window's first control is made, and waits for it: where no session bus is
// advertised, the bus library first tries to have one started for the
// display (a child process), which the first painted window would otherwise
// wait for. Qt keeps the connection, or the failure to make one, and hands it
// to the bridge when it asks.

#include <thread>

namespace plotwright::ui {

// Starts the connection on the desktop platforms (none on the offscreen one,
// whose windows need no bus); call it once the application object stands and
// let the thread it returns, joined when it goes, go before that object.
std::jthread ConnectSessionBusAhead();

} // namespace plotwright::ui
