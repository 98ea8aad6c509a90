/*
 * Exercises line lists shared between processes, and a file opened exclusively, on real files in a
 * temporary folder. Saves, appends and changes are compared with the raw bytes on disk as well as
 * with the lines read back. Forked children then compete with the parent for the same file,
 * showing that a whole read, change and write happens under one lock. The exclusive file is tried
 * from a second opener, through a link, on a pipe and in a folder that does not exist.
 */
#include "platform/exclusive_file.h"
#include "platform/shared_list_file.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;
using namespace testsupport;

namespace {

class SharedListTest : public ::testing::Test {
protected:
    const TempFolder folder{"shared_list"};
    const fs::path dir = folder.Path();
};

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, EachLineEndEndsOneLine) {
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

// CR LF counts as one end, and a CR or LF on its own as one each. So "a\r\r\nb" splits at "\r" and
// then at "\r\n", with an empty line between, while "\n\r" is two ends. An end at the very end of
// the text adds no further empty line.
INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesTest,
                         ::testing::Values(SplitCase{"empty", "", {}},
                                           SplitCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                                           SplitCase{"lf", "a\nb\n", {"a", "b"}},
                                           SplitCase{"no_last_end", "a\r\nb", {"a", "b"}},
                                           SplitCase{"lone_cr", "a\rb", {"a", "b"}},
                                           SplitCase{"cr_then_crlf", "a\r\r\nb", {"a", "", "b"}},
                                           SplitCase{"empty_lines", "\r\n\r\nx\r\n", {"", "", "x"}},
                                           SplitCase{"lf_cr", "a\n\rb", {"a", "", "b"}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SharedListTest, SavedListsUseCrLfAndReadBack) {
    const fs::path file = dir / "postponed.dat";
    SaveSharedList(file, {"host/a?x=1", "1", ""});
    // The empty third element is written as a bare CR LF, which is what lets it come back as a
    // line of its own.
    EXPECT_EQ(ReadFile(file), "host/a?x=1\r\n1\r\n\r\n");
    EXPECT_EQ(LoadListFile(file), (std::vector<std::string>{"host/a?x=1", "1", ""}));
    EXPECT_TRUE(fs::exists(dir / "postponed.dat.lock"));
}

TEST_F(SharedListTest, AMissingListFailsNamingItUnlessItMayBeEmpty) {
    const fs::path file = dir / "upload.dat";
    try {
        LoadListFile(file);
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
    }
    // Even a change that returns true does not create the file; appending does.
    EXPECT_THROW(ModifySharedList(file, [](auto&) { return true; }), std::system_error);
    EXPECT_FALSE(fs::exists(file));
    AppendToSharedList(file, {"a"});
    EXPECT_EQ(ReadFile(file), "a\r\n");
}

TEST_F(SharedListTest, ChangeReturningFalseLeavesTheFileAlone) {
    const fs::path file = dir / "upload.dat";
    WriteFile(file, "a\nb"); // as another program may have written it
    const auto lines = ModifySharedList(file, [](std::vector<std::string>& l) {
        l.clear();
        return false;
    });
    // The caller gets the list as the callback left it, here cleared, although nothing was
    // written. The bare LF and the missing last line end also survive, so the file was not
    // rewritten in CR LF form.
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ReadFile(file), "a\nb");
}

// Writers in several processes: one removes first lines while others append.
// Under the sibling lock no line is lost or doubled.
TEST_F(SharedListTest, ConcurrentAppendsAndRemovalsLoseNothing) {
    const fs::path file = dir / "upload.dat";
    SaveSharedList(file, {});
    constexpr int kWriters = 3, kLinesEach = 40;
    std::vector<ChildProcess> children;
    for (int w = 0; w < kWriters; ++w)
        children.push_back(ChildProcess::Fork([&file, w] {
            for (int i = 0; i < kLinesEach; ++i)
                AppendToSharedList(file, {"w" + std::to_string(w) + "-" + std::to_string(i)});
            return 0;
        }));
    std::multiset<std::string> removed;
    int idle = 0;
    // The goal is 3 * 40 = 120 lines. The idle count ends the loop if a writer dies and the lines
    // never come.
    while (removed.size() < kWriters * kLinesEach && idle < 200000) {
        std::string first;
        ModifySharedList(file, [&](std::vector<std::string>& lines) {
            if (lines.empty())
                return false;
            // No writer appends an empty line, so an empty first after the call means that the
            // list had nothing to take.
            first = lines.front();
            lines.erase(lines.begin());
            return true;
        });
        if (first.empty())
            ++idle;
        else
            removed.insert(first);
    }
    // The writers must have ended before the rest of the file is read, or a late append would be
    // missed.
    for (ChildProcess& child : children)
        EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 0);
    // Lines still in the file, as when the idle limit ended the loop, count as well. The multiset
    // keeps duplicates, so a doubled line fails the comparison just as a lost one does.
    for (const std::string& line : LoadListFile(file))
        removed.insert(line);
    std::multiset<std::string> expected;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kLinesEach; ++i)
            expected.insert("w" + std::to_string(w) + "-" + std::to_string(i));
    EXPECT_EQ(removed, expected);
}

TEST_F(SharedListTest, AListChangeWaitsForTheLockHolder) {
    const fs::path file = dir / "upload.dat";
    SaveSharedList(file, {"a"});
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ChildProcess holder = ChildProcess::Fork([&] {
        close(pipeFds[0]);
        // Taken before the byte goes into the pipe: once the parent has read that byte, the lock
        // is known to be held.
        SharedListLock lock(file); // as an appending game would hold it
        (void)!write(pipeFds[1], "x", 1);
        // Gives the parent time to reach ModifySharedList. If that did not wait, it would remove
        // "a" now, and the child would count no line and exit with 1.
        usleep(300000);
        const std::vector<std::string> lines = LoadListFile(file);
        std::ofstream(file, std::ios::app) << "appended under the lock\r\n";
        return lines.size() == 1 ? 0 : 1;
    });
    // With the parent's copy of the write end closed, the read below ends if the child dies early,
    // rather than blocking forever.
    close(pipeFds[1]);
    char c;
    ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
    close(pipeFds[0]);
    const auto lines = ModifySharedList(file, [](std::vector<std::string>& l) {
        l.erase(l.begin());
        return true;
    });
    // Only "a" was erased and the child's line is kept, so the list was read after the lock became
    // free and not before the wait.
    EXPECT_EQ(lines, std::vector<std::string>{"appended under the lock"});
    EXPECT_EQ(holder.Wait(std::chrono::seconds(60)), 0);
}

TEST_F(SharedListTest, ExclusiveFileKeepsASecondOpenerOutAndTouchesNothingForIt) {
    const fs::path file = dir / "netlyx.lck";
    WriteFile(file, "left by an old run");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);

    std::optional<ExclusiveFile> first = ExclusiveFile::Open(file, true);
    ASSERT_TRUE(first);
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "created anew by truncation, never deleted";
    EXPECT_EQ(after.st_size, 0);

    (void)!write(first->Descriptor(), "held", 4);
    int error = 0;
    // A second opening within the same process is refused too, with the error of a lock that does
    // not wait.
    EXPECT_FALSE(ExclusiveFile::Open(file, true, &error));
    EXPECT_EQ(error, EWOULDBLOCK);
    EXPECT_EQ(ReadFile(file), "held") << "the refused opener must not truncate";

    // Another process sees the same sharing violation.
    EXPECT_EQ(RunInChild([&] { return ExclusiveFile::Open(file, true) ? 1 : 0; }), 0);

    first->Close();
    // Close gives up the lock but leaves the file in place for the next opener.
    EXPECT_TRUE(ExclusiveFile::Open(file, false));
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(SharedListTest, ExclusiveFileRefusesALinkAndWhatIsNoPlainFile) {
    const fs::path target = dir / "precious";
    WriteFile(target, "not to be emptied");
    fs::create_symlink(target, dir / "netlyx.lck");
    int error = 0;
    EXPECT_FALSE(ExclusiveFile::Open(dir / "netlyx.lck", true, &error));
    // ELOOP is what open reports for a symbolic link it was told not to follow.
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(ReadFile(target), "not to be emptied");

    // A pipe would make the open wait for a reader.
    ASSERT_EQ(mkfifo((dir / "pipe.lck").c_str(), 0600), 0);
    EXPECT_FALSE(ExclusiveFile::Open(dir / "pipe.lck", true, &error));
}

TEST_F(SharedListTest, ExclusiveFileInAMissingFolderFails) {
    int error = 0;
    EXPECT_FALSE(ExclusiveFile::Open(dir / "INTERNET" / "netlyx.lck", true, &error));
    EXPECT_EQ(error, ENOENT);
}

} // namespace
