// RunOnNewThread on Linux.
#include "gamehost/sim/module_thread.h"

#include <exception>
#include <thread>

namespace korunsim {

void RunOnNewThread(const std::function<void()>& task) {
    // Filled on the new thread, where an escaping exception would end the program, and read after
    // join, so the two threads never touch it together.
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace korunsim
