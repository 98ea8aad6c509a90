/*
 * Maps Windows-like priorities onto Linux nice values, where a higher number means less processor
 * time. SetProcessPriority applies a class to the threads that exist and stores its nice value in
 * processNice; SetCurrentThreadPriority later adds its small offset to that stored value, so the
 * class should be set first.
 */
#include "platform/priority.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<int> processNice{0};

pid_t CurrentThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// On Linux the "process" of setpriority is one thread.
bool SetThreadNice(pid_t tid, int nice) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

} // namespace

int NiceOfProcessPriority(ProcessPriority priority) {
    switch (priority) {
    case ProcessPriority::Idle:
        return 19;
    case ProcessPriority::BelowNormal:
        return 10;
    case ProcessPriority::Normal:
        return 0;
    case ProcessPriority::AboveNormal:
        return -5;
    case ProcessPriority::High:
        return -10;
    case ProcessPriority::Realtime:
        return -20;
    }
    return 0;
}

bool SetProcessPriority(ProcessPriority priority) {
    int nice = NiceOfProcessPriority(priority);
    bool ok = true;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            char* end = nullptr;
            long tid = std::strtol(entry->d_name, &end, 10);
            // Skips "." and "..", which are not thread numbers.
            if (end == entry->d_name || *end != '\0')
                continue;
            // The call stands before "&& ok" so that the remaining threads are still tried after
            // one was refused.
            ok = SetThreadNice(static_cast<pid_t>(tid), nice) && ok;
        }
        closedir(tasks);
    } else {
        ok = SetThreadNice(CurrentThreadId(), nice);
    }
    // A refused class is not remembered, so thread offsets keep counting from the previous one.
    if (ok)
        processNice = nice;
    return ok;
}

bool SetCurrentThreadPriority(ThreadPriority priority) {
    int offset = 0;
    switch (priority) {
    case ThreadPriority::Lowest:
        offset = 2;
        break;
    case ThreadPriority::BelowNormal:
        offset = 1;
        break;
    case ThreadPriority::Normal:
        offset = 0;
        break;
    case ThreadPriority::AboveNormal:
        offset = -1;
        break;
    case ThreadPriority::Highest:
        offset = -2;
        break;
    }
    // Realtime with Highest would be -22 and becomes -20; Idle with Lowest would be 21 and becomes
    // 19.
    int nice = std::clamp(processNice.load() + offset, -20, 19);
    return SetThreadNice(CurrentThreadId(), nice);
}

int CurrentThreadNice() {
    // -1 is a valid nice value as well as the error result, so errno is cleared to let a caller
    // tell them apart.
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()));
}

} // namespace platform
