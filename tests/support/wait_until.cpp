/*
 * Polls a condition against a steady clock, which changes of the system time do not disturb.
 */
#include "tests/support/wait_until.h"

#include <thread>

namespace testsupport {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, so even a zero timeout checks once.
    return done();
}

} // namespace testsupport
