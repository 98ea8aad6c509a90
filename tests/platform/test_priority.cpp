#include "platform/priority.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Priorities cannot be undone without privileges: change them in a child.
template <typename Body> int InChild(Body body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Priority, LoweringAlwaysWorksAndThreadsFollowTheClass) {
    EXPECT_EQ(InChild([] {
                  if (!platform::SetProcessPriority(platform::ProcessPriority::BelowNormal))
                      return 1;
                  if (platform::CurrentThreadNice() != 10)
                      return 2;
                  if (!platform::SetCurrentThreadPriority(platform::ThreadPriority::Lowest))
                      return 3;
                  return platform::CurrentThreadNice() == 12 ? 0 : 4;
              }),
              0);
}

TEST(Priority, RaisingEitherWorksOrChangesNothing) {
    EXPECT_EQ(InChild([] {
                  int before = platform::CurrentThreadNice();
                  bool raised = platform::SetProcessPriority(platform::ProcessPriority::High);
                  int after = platform::CurrentThreadNice();
                  if (raised)
                      return after == -10 ? 0 : 1;
                  return after == before ? 0 : 2;
              }),
              0);
}

TEST(Priority, ClassNiceValues) {
    EXPECT_EQ(platform::NiceOfProcessPriority(platform::ProcessPriority::Normal), 0);
    EXPECT_EQ(platform::NiceOfProcessPriority(platform::ProcessPriority::High), -10);
    EXPECT_EQ(platform::NiceOfProcessPriority(platform::ProcessPriority::Idle), 19);
}

} // namespace
