#pragma once
// Polling for something another process or thread brings about.

#include <chrono>
#include <functional>

namespace testsupport {

// Calls `done` every few milliseconds until it holds or `timeout` has passed;
// whether it held. A process the test started needs time to get going.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace testsupport
