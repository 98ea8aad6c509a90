// Priority classes and thread priorities against what the scheduler then
// holds for each thread (getpriority), in child processes: a priority this
// process lowers cannot be raised again without privileges.

#include "platform/priority.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using platform::ProcessPriority;
using platform::ThreadPriority;
using testsupport::RunInChild;

namespace {

pid_t ThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// The nice value the scheduler holds for the thread.
int NiceOf(pid_t tid) {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

// A second thread of the process, idle until the object goes, so that a
// change for "every thread" is seen on more than one.
class OtherThread {
public:
    OtherThread()
        : thread_([this] {
              tid_ = ThreadId();
              while (!stop_)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }) {
        while (tid_ == 0)
            std::this_thread::yield();
    }
    ~OtherThread() {
        stop_ = true;
        thread_.join();
    }
    OtherThread(const OtherThread&) = delete;
    OtherThread& operator=(const OtherThread&) = delete;
    pid_t Tid() const { return tid_; }

private:
    std::atomic<pid_t> tid_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What a child saw: the call's answer and the nice values read back after it.
struct Observed {
    bool accepted = false;
    int callingThread = 0;
    int otherThread = 0;
};

constexpr int kCannotTest = 77; // the child could not set up what the test needs

// Runs `body` in a child and hands back what it observed; nothing when the
// child failed, kCannotTest in `code` when it could not set the test up.
template <typename Body> std::optional<Observed> ObserveInChild(Body body, int* code = nullptr) {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const int exitCode = RunInChild([&] {
        close(fds[0]);
        const std::optional<Observed> seen = body();
        if (!seen)
            return kCannotTest;
        return write(fds[1], &*seen, sizeof *seen) == sizeof *seen ? 0 : 1;
    });
    close(fds[1]);
    Observed seen;
    const ssize_t n = read(fds[0], &seen, sizeof seen);
    close(fds[0]);
    if (code)
        *code = exitCode;
    if (exitCode != 0 || n != sizeof seen)
        return std::nullopt;
    return seen;
}

// Whether a process like this one may set its nice value to `nice` (raising
// a priority needs CAP_SYS_NICE or a large enough RLIMIT_NICE).
bool MaySetNice(int nice) {
    return RunInChild([nice] { return setpriority(PRIO_PROCESS, 0, nice) == 0 ? 0 : 1; }) == 0;
}

// Takes the right to raise priorities from this process: an RLIMIT_NICE of
// 0, and for root another user, which drops CAP_SYS_NICE. False when that
// cannot be done here.
bool DropTheRightToRaise() {
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NICE, &none) != 0)
        return false;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        return false;
    const int now = NiceOf(ThreadId());
    return now <= -20 || setpriority(PRIO_PROCESS, 0, now - 1) != 0;
}

struct ClassCase {
    const char* name;
    ProcessPriority priority;
    int nice; // the nice value of the class
};

void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.name;
}

class PriorityClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(PriorityClass, EveryThreadGetsTheNiceValueOfTheClass) {
    const ClassCase& c = GetParam();
    if (!MaySetNice(c.nice))
        GTEST_SKIP() << "this process may not set nice " << c.nice
                     << " (raising needs CAP_SYS_NICE or RLIMIT_NICE)";
    const std::optional<Observed> seen = ObserveInChild([&]() -> std::optional<Observed> {
        OtherThread other;
        Observed o;
        o.accepted = platform::SetProcessPriority(c.priority);
        o.callingThread = NiceOf(ThreadId());
        o.otherThread = NiceOf(other.Tid());
        return o;
    });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->accepted);
    EXPECT_EQ(seen->callingThread, c.nice);
    EXPECT_EQ(seen->otherThread, c.nice);
    EXPECT_EQ(platform::NiceOfProcessPriority(c.priority), seen->callingThread);
}

TEST_P(PriorityClass, LowestThreadPriorityIsTwoBelowTheClassForThatThreadOnly) {
    const ClassCase& c = GetParam();
    if (!MaySetNice(c.nice))
        GTEST_SKIP() << "this process may not set nice " << c.nice;
    const std::optional<Observed> seen = ObserveInChild([&]() -> std::optional<Observed> {
        OtherThread other;
        if (!platform::SetProcessPriority(c.priority))
            return std::nullopt;
        Observed o;
        o.accepted = platform::SetCurrentThreadPriority(ThreadPriority::Lowest);
        o.callingThread = NiceOf(ThreadId());
        o.otherThread = NiceOf(other.Tid());
        return o;
    });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->accepted);
    EXPECT_EQ(seen->callingThread, std::min(c.nice + 2, 19)); // nice values end at 19
    EXPECT_EQ(seen->otherThread, c.nice);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, PriorityClass,
    ::testing::Values(ClassCase{"Idle", ProcessPriority::Idle, 19},
                      ClassCase{"BelowNormal", ProcessPriority::BelowNormal, 10},
                      ClassCase{"Normal", ProcessPriority::Normal, 0},
                      ClassCase{"AboveNormal", ProcessPriority::AboveNormal, -5},
                      ClassCase{"High", ProcessPriority::High, -10},
                      ClassCase{"Realtime", ProcessPriority::Realtime, -20}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Priority, LoweringAlwaysWorksAndThreadsFollowTheClass) {
    EXPECT_EQ(RunInChild([] {
                  if (!platform::SetProcessPriority(ProcessPriority::BelowNormal))
                      return 1;
                  if (platform::CurrentThreadNice() != 10)
                      return 2;
                  if (!platform::SetCurrentThreadPriority(ThreadPriority::Lowest))
                      return 3;
                  return platform::CurrentThreadNice() == 12 ? 0 : 4;
              }),
              0);
}

TEST(Priority, RaisingWithoutTheRightFailsAndChangesNothing) {
    int code = 0;
    const std::optional<Observed> seen = ObserveInChild(
        []() -> std::optional<Observed> {
            if (!platform::SetProcessPriority(ProcessPriority::BelowNormal) ||
                !DropTheRightToRaise())
                return std::nullopt;
            OtherThread other;
            Observed o;
            o.accepted = platform::SetProcessPriority(ProcessPriority::High);
            // The class stays BelowNormal: the lowest thread priority is 12.
            if (!platform::SetCurrentThreadPriority(ThreadPriority::Lowest))
                return std::nullopt;
            o.callingThread = NiceOf(ThreadId());
            o.otherThread = NiceOf(other.Tid());
            return o;
        },
        &code);
    if (code == kCannotTest)
        GTEST_SKIP() << "the child cannot give up the right to raise its priority here";
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->accepted);
    EXPECT_EQ(seen->callingThread, 12);
    EXPECT_EQ(seen->otherThread, 10);
}

TEST(Priority, RaisingWithTheRightSetsEveryThread) {
    if (!MaySetNice(-10))
        GTEST_SKIP() << "this process may not raise its priority (no CAP_SYS_NICE, "
                        "RLIMIT_NICE below 30)";
    const std::optional<Observed> seen = ObserveInChild([]() -> std::optional<Observed> {
        OtherThread other;
        if (!platform::SetProcessPriority(ProcessPriority::BelowNormal))
            return std::nullopt;
        Observed o;
        o.accepted = platform::SetProcessPriority(ProcessPriority::High);
        o.callingThread = NiceOf(ThreadId());
        o.otherThread = NiceOf(other.Tid());
        return o;
    });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->accepted);
    EXPECT_EQ(seen->callingThread, -10);
    EXPECT_EQ(seen->otherThread, -10);
}

} // namespace
