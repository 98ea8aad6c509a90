// A mission module that crashes in its first ProcessScenary, for the hosts'
// log: every line written before the crash must be in the file.
#if defined(_WIN32)
#include <windows.h>
#define CRASH_EXPORT extern "C" __declspec(dllexport)
#else
#include <csignal>
#define CRASH_EXPORT extern "C" __attribute__((visibility("default")))
#endif

CRASH_EXPORT void OnInit() {}

// An access violation, as a bad pointer gives it, without undefined behaviour.
CRASH_EXPORT void ProcessScenary() {
#if defined(_WIN32)
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
    std::raise(SIGSEGV);
#endif
}
