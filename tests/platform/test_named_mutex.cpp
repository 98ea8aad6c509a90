/*
 * Tests a mutex that processes share by name, backed by files in a vantorra folder under
 * XDG_RUNTIME_DIR, which the fixture points at a temporary folder. Shutting others out shows only
 * between processes, so the tests hold the mutex here and try it in a child, or the other way
 * round. A child run through RunInChild reports by its exit code, 0 meaning that it saw what was
 * expected. Whether a mutex exists depends on its holders and not on its files, so a test keeps
 * its own object alive while a child opens the name.
 */
#include "platform/named_mutex.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;
using platform::NamedMutex;
using platform::NamedObjectError;

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    // Gives 0xFFFF when the file cannot be examined; that is above 07777, so it never equals a
    // real mode and a missing file fails the check.
    static unsigned Mode(const fs::path& file) {
        struct stat st {};
        return stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
    }

    const TempFolder folder{"named_mutex"};
    const fs::path base = folder.Path();
    const fs::path runtime = base / "vantorra";
    const ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", base.string()};
};

TEST_F(NamedMutexTest, CreatesAnOwnedMutexInPrivateFiles) {
    // Starts as true so that only a write by Create can make it false.
    bool existed = true;
    auto mutex = NamedMutex::Create("testMutex", true, &existed);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(mutex->owned());
    for (const char* suffix : {".mutex", ".open", ".guard"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(Mode(runtime / (std::string("testMutex") + suffix)), 0600u);
    }
    // Another process cannot take it while we own it.
    EXPECT_EQ(RunInChild([] {
                  auto other = NamedMutex::Open("testMutex");
                  return other->TryLock() ? 1 : 0;
              }),
              0);
    mutex->Unlock();
    EXPECT_EQ(RunInChild([] {
                  auto other = NamedMutex::Open("testMutex");
                  return other->TryLock() ? 0 : 1;
              }),
              0);
}

TEST_F(NamedMutexTest, ASecondCreatorSeesItExistsAndDoesNotOwnIt) {
    auto first = NamedMutex::Create("testMutex", true);
    // The parent's mutex stays alive and owned throughout, so the child's request for initial
    // ownership has to go unmet, with Create returning all the same.
    int code = RunInChild([] {
        bool existed = false;
        auto second = NamedMutex::Create("testMutex", true, &existed);
        return existed && !second->owned() && !second->TryLock() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(NamedMutexTest, IsNewAgainWhenEveryHolderHasClosedIt) {
    { auto first = NamedMutex::Create("testMutex", true); }
    EXPECT_EQ(RunInChild([] {
                  auto held = NamedMutex::Create("testMutex", false);
                  (void)held;
                  return 0;
              }),
              0);
    bool existed = true;
    auto again = NamedMutex::Create("testMutex", true, &existed);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(again->owned());
}

TEST_F(NamedMutexTest, OpeningAMissingMutexFails) {
    EXPECT_THROW(NamedMutex::Open("nobodyMutex"), NamedObjectError);
    auto created = NamedMutex::Create("nobodyMutex", false);
    created.reset();
    // Files left behind by a closed mutex do not make it exist.
    EXPECT_THROW(NamedMutex::Open("nobodyMutex"), NamedObjectError);
}

TEST_F(NamedMutexTest, AHolderThatDiesReleasesIt) {
    auto mutex = NamedMutex::Create("testMutex", false);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The child writes its byte after Lock returns, so once read gives one byte the mutex is known
    // to be held and the TryLock below must fail. The child then sleeps without unlocking, which
    // leaves its death as the only release.
    ChildProcess holder = ChildProcess::Fork([&] {
        auto other = NamedMutex::Open("testMutex");
        other->Lock();
        char byte = 1;
        (void)!write(fds[1], &byte, 1);
        pause(); // killed while holding it
        return 0;
    });
    char byte = 0;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    EXPECT_FALSE(mutex->TryLock());
    holder.Kill();
    mutex->Lock(); // would hang if the dead holder kept it
    EXPECT_TRUE(mutex->owned());
    close(fds[0]);
    close(fds[1]);
}

TEST_F(NamedMutexTest, ScopedLockTakesAndReleases) {
    auto mutex = NamedMutex::Create("testMutex", false);
    {
        platform::NamedMutexLock lock(*mutex);
        EXPECT_TRUE(mutex->owned());
    }
    EXPECT_FALSE(mutex->owned());
    EXPECT_EQ(RunInChild([] { return NamedMutex::Open("testMutex")->TryLock() ? 0 : 1; }), 0);
}

TEST_F(NamedMutexTest, RestrictsAFileOpenToOthers) {
    (void)platform::named_object::OpenRuntimeFile("testMutex", ".mutex", true);
    fs::path file = runtime / "testMutex.mutex";
    // chmod is not cut down by the umask, so the file really has 0666 when Create finds it and has
    // to narrow it to 0600.
    chmod(file.c_str(), 0666);
    auto mutex = NamedMutex::Create("testMutex", true);
    EXPECT_EQ(Mode(file), 0600u);
}

TEST_F(NamedMutexTest, RefusesASymbolicLinkAndBadNames) {
    (void)platform::named_object::OpenRuntimeFile("x", ".probe", true); // makes the folder
    fs::path target = base / "elsewhere";
    {
        // The link's target exists, so Create is refused for meeting a link and not for a missing
        // file.
        std::FILE* f = std::fopen(target.c_str(), "w");
        std::fclose(f);
    }
    fs::create_symlink(target, runtime / "linked.guard");
    EXPECT_THROW(NamedMutex::Create("linked", true), NamedObjectError);
    for (const char* name : {"", ".", "..", "a/b", "../x"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(NamedMutex::Create(name, true), NamedObjectError);
    }
}

} // namespace
