// RunOnNewThread on Windows: a thread made with CreateThread, as the game
// makes its own.
#include "gamehost/sim/module_thread.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <windows.h>

namespace korunsim {
namespace {

struct ThreadWork {
    // A reference suffices, since RunOnNewThread does not return before the thread has ended.
    const std::function<void()>& task;
    std::exception_ptr failure;
};

DWORD WINAPI ThreadMain(LPVOID parameter) {
    auto* work = static_cast<ThreadWork*>(parameter);
    try {
        work->task();
    } catch (...) {
        // An exception leaving a thread function would end the process, so it is kept for the
        // waiting thread to rethrow.
        work->failure = std::current_exception();
    }
    return 0;
}

} // namespace

void RunOnNewThread(const std::function<void()>& task) {
    ThreadWork work{task, nullptr};
    HANDLE thread = CreateThread(nullptr, 0, ThreadMain, &work, 0, nullptr);
    if (!thread)
        throw std::runtime_error("cannot start a thread: error " + std::to_string(GetLastError()));
    // The new thread uses work on this stack frame, so the frame must outlive it.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    if (work.failure)
        std::rethrow_exception(work.failure);
}

} // namespace korunsim
