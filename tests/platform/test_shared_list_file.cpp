#include "platform/exclusive_file.h"
#include "platform/shared_list_file.h"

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

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "shared_list_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, EachLineEndEndsOneLine) {
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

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

TEST_F(TempFolder, SavedListsUseCrLfAndReadBack) {
    const fs::path file = dir / "postponed.dat";
    SaveSharedList(file, {"host/a?x=1", "1", ""});
    EXPECT_EQ(Read(file), "host/a?x=1\r\n1\r\n\r\n");
    EXPECT_EQ(LoadListFile(file), (std::vector<std::string>{"host/a?x=1", "1", ""}));
    EXPECT_TRUE(fs::exists(dir / "postponed.dat.lock"));
}

TEST_F(TempFolder, AMissingListFailsNamingItUnlessItMayBeEmpty) {
    const fs::path file = dir / "upload.dat";
    try {
        LoadListFile(file);
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
    }
    EXPECT_THROW(ModifySharedList(file, [](auto&) { return true; }), std::system_error);
    EXPECT_FALSE(fs::exists(file));
    AppendToSharedList(file, {"a"});
    EXPECT_EQ(Read(file), "a\r\n");
}

TEST_F(TempFolder, ChangeReturningFalseLeavesTheFileAlone) {
    const fs::path file = dir / "upload.dat";
    Write(file, "a\nb"); // as another program may have written it
    const auto lines = ModifySharedList(file, [](std::vector<std::string>& l) {
        l.clear();
        return false;
    });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Read(file), "a\nb");
}

// Writers in several processes: one removes first lines while others append.
// Under the sibling lock no line is lost or doubled.
TEST_F(TempFolder, ConcurrentAppendsAndRemovalsLoseNothing) {
    const fs::path file = dir / "upload.dat";
    SaveSharedList(file, {});
    constexpr int kWriters = 3, kLinesEach = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kLinesEach; ++i)
                AppendToSharedList(file, {"w" + std::to_string(w) + "-" + std::to_string(i)});
            _exit(0);
        }
        children.push_back(pid);
    }
    std::multiset<std::string> removed;
    int idle = 0;
    while (removed.size() < kWriters * kLinesEach && idle < 200000) {
        std::string first;
        ModifySharedList(file, [&](std::vector<std::string>& lines) {
            if (lines.empty())
                return false;
            first = lines.front();
            lines.erase(lines.begin());
            return true;
        });
        if (first.empty())
            ++idle;
        else
            removed.insert(first);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const std::string& line : LoadListFile(file))
        removed.insert(line);
    std::multiset<std::string> expected;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kLinesEach; ++i)
            expected.insert("w" + std::to_string(w) + "-" + std::to_string(i));
    EXPECT_EQ(removed, expected);
}

TEST_F(TempFolder, AListChangeWaitsForTheLockHolder) {
    const fs::path file = dir / "upload.dat";
    SaveSharedList(file, {"a"});
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        SharedListLock lock(file); // as an appending game would hold it
        (void)!write(pipeFds[1], "x", 1);
        usleep(300000);
        const std::vector<std::string> lines = LoadListFile(file);
        std::ofstream(file, std::ios::app) << "appended under the lock\r\n";
        _exit(lines.size() == 1 ? 0 : 1);
    }
    close(pipeFds[1]);
    char c;
    ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
    close(pipeFds[0]);
    const auto lines = ModifySharedList(file, [](std::vector<std::string>& l) {
        l.erase(l.begin());
        return true;
    });
    EXPECT_EQ(lines, std::vector<std::string>{"appended under the lock"});
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(TempFolder, ExclusiveFileKeepsASecondOpenerOutAndTouchesNothingForIt) {
    const fs::path file = dir / "netlyx.lck";
    Write(file, "left by an old run");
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
    EXPECT_FALSE(ExclusiveFile::Open(file, true, &error));
    EXPECT_EQ(error, EWOULDBLOCK);
    EXPECT_EQ(Read(file), "held") << "the refused opener must not truncate";

    // Another process sees the same sharing violation.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        _exit(ExclusiveFile::Open(file, true) ? 1 : 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first->Close();
    EXPECT_TRUE(ExclusiveFile::Open(file, false));
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(TempFolder, ExclusiveFileRefusesALinkAndWhatIsNoPlainFile) {
    const fs::path target = dir / "precious";
    Write(target, "not to be emptied");
    fs::create_symlink(target, dir / "netlyx.lck");
    int error = 0;
    EXPECT_FALSE(ExclusiveFile::Open(dir / "netlyx.lck", true, &error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(Read(target), "not to be emptied");

    // A pipe would make the open wait for a reader.
    ASSERT_EQ(mkfifo((dir / "pipe.lck").c_str(), 0600), 0);
    EXPECT_FALSE(ExclusiveFile::Open(dir / "pipe.lck", true, &error));
}

TEST_F(TempFolder, ExclusiveFileInAMissingFolderFails) {
    int error = 0;
    EXPECT_FALSE(ExclusiveFile::Open(dir / "INTERNET" / "netlyx.lck", true, &error));
    EXPECT_EQ(error, ENOENT);
}

} // namespace
