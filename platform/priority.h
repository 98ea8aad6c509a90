#pragma once
// Process priority classes and thread priorities, mapped onto nice values.
// Raising a priority needs privileges (CAP_SYS_NICE or a suitable RLIMIT_NICE);
// without them the call fails and nothing changes.

namespace platform {

enum class ProcessPriority { Idle, BelowNormal, Normal, AboveNormal, High, Realtime };
enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

// The nice value of a class (Idle 19 ... Normal 0 ... High -10, Realtime -20).
int NiceOfProcessPriority(ProcessPriority priority);

// Sets every thread of the process to the class's nice value and remembers the
// class for later thread priorities. False when the host refused.
bool SetProcessPriority(ProcessPriority priority);

// Sets the calling thread to the process class's nice value moved by the
// thread priority (Highest -2 ... Lowest +2), within -20..19. False when refused.
bool SetCurrentThreadPriority(ThreadPriority priority);

// The calling thread's nice value.
int CurrentThreadNice();

} // namespace platform
