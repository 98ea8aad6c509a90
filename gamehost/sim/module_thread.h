#pragma once
// A thread of the game's own, as the module sees it: std::thread on Linux,
// CreateThread on Windows (module_thread_posix.cpp, windows/).

#include <functional>

namespace korunsim {

// Runs TASK on a new thread and waits until it has ended. An exception TASK
// throws is thrown again here. Throws std::runtime_error when no thread can
// be started.
void RunOnNewThread(const std::function<void()>& task);

} // namespace korunsim
