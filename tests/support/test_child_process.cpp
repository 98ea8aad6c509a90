// The child processes of the test support, on real programs (/bin/sh): what
// a run collects, the time limit, and the environment and folder a child gets.

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Whether the process still runs (a zombie has ended).
bool Alive(pid_t pid) {
    // A process that is gone has no stat file, so the text is empty and the search below finds
    // nothing: not alive.
    const std::string stat = ReadFileOrEmpty("/proc/" + std::to_string(pid) + "/stat");
    // The line reads like "12 (sh) S 1 ...". The program name may itself contain a parenthesis, so
    // the last one is taken; the state letter stands two characters after it.
    const size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

ProcessResult Shell(const std::string& script, ProcessOptions options = {},
                    std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return RunProcess("sh", {"-c", script}, std::move(options), limit);
}

TEST(RunProcess, CollectsTheExitCodeAndBothStreams) {
    const ProcessResult run = Shell("printf out; printf err >&2; exit 3");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.out, "out");
    EXPECT_EQ(run.err, "err");

    // With both streams joined, the text must come out in the order it was written, and err must
    // stay empty.
    ProcessOptions merged;
    merged.stderrToStdout = true;
    const ProcessResult both = Shell("printf 1; printf 2 >&2; printf 3", merged);
    EXPECT_EQ(both.out, "123");
    EXPECT_EQ(both.err, "");
}

TEST(RunProcess, ASignalGivesOneHundredTwentyEightPlusItsNumber) {
    // The shell signals itself ($$), so it ends by the signal and not by an exit of its own: 128 +
    // 15 = 143 for SIGTERM.
    EXPECT_EQ(Shell("kill -TERM $$").exitCode, 128 + SIGTERM);
}

TEST(RunProcess, AChildPastItsTimeLimitIsKilledWithWhatItStarted) {
    const TempFolder folder("run_process");
    const std::filesystem::path pidFile = folder / "grandchild";
    const auto started = std::chrono::steady_clock::now();
    // The shell leaves a sleep in the background, notes its process id and waits. Killing the
    // shell alone would leave that sleep running.
    const ProcessResult run =
        Shell("sleep 30 & echo $! > '" + pidFile.string() + "'; wait", {}, 300ms);
    // Far below the 30 seconds of the sleep, yet roomy enough for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.exitCode, -1);
    // The sleep the shell started went with it (its process group).
    const pid_t grandchild = std::stoi(ReadFile(pidFile));
    // The kill may take a moment to show in /proc, so this polls for up to 500 x 10 ms = 5
    // seconds.
    for (int i = 0; i < 500 && Alive(grandchild); ++i)
        usleep(10000);
    EXPECT_FALSE(Alive(grandchild));
}

TEST(RunProcess, TheChildGetsItsVariablesAndFolder) {
    const TempFolder folder("run_process");
    // Set in the test program itself, so that the child would inherit it if the removal did not
    // work.
    setenv("VANTORRA_TEST_REMOVED", "present", 1);
    ProcessOptions options;
    options.environment = {{"VANTORRA_TEST_SET", "given"}, {"VANTORRA_TEST_REMOVED", std::nullopt}};
    options.workingDirectory = folder.Path();
    // The form ${NAME-unset} prints "unset" only for a variable that does not exist; one that is
    // merely empty would print nothing.
    const ProcessResult run =
        Shell("printf '%s|%s|%s' \"$VANTORRA_TEST_SET\" \"${VANTORRA_TEST_REMOVED-unset}\" "
              "\"$(pwd)\"",
              options);
    unsetenv("VANTORRA_TEST_REMOVED");
    // The temporary folder may lie behind a symbolic link, so the resolved path is expected.
    EXPECT_EQ(run.out, "given|unset|" + std::filesystem::canonical(folder.Path()).string());
}

TEST(RunProcess, AProgramThatCannotStartThrows) {
    EXPECT_THROW(RunProcess("/nonexistent/program", {}), std::runtime_error);
}

TEST(RunInChild, GivesTheFunctionsNumberOrMinusOneWhenItHangs) {
    EXPECT_EQ(RunInChild([] { return 7; }), 7);
    // An exception leaving the function shows as exit code 125.
    EXPECT_EQ(RunInChild([]() -> int { throw std::runtime_error("x"); }), 125);
    // pause() returns only after a signal handler has run, so this child can end only by the time
    // limit.
    EXPECT_EQ(RunInChild(
                  [] {
                      pause();
                      return 0;
                  },
                  200ms),
              -1);
}

TEST(ChildProcess, WaitsWithATimeoutAndKillsAChildStillRunningWhenItGoes) {
    pid_t pid = -1;
    {
        ChildProcess child("sleep", {"30"});
        pid = child.Pid();
        EXPECT_TRUE(child.Running());
        EXPECT_EQ(child.Wait(50ms), std::nullopt);
    }
    // Checked without polling: the destructor must have ended the child by the time it returns.
    EXPECT_FALSE(Alive(pid)) << "killed with its object";
}

} // namespace
