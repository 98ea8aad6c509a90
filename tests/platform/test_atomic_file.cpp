/*
 * Checks that a file is replaced as a whole or left alone, both through the one-call
 * WriteFileAtomically and through the steps of an AtomicFile: construct, Write, Commit. The tests
 * that replace an existing file compare the folder's entries as well as the file's bytes, so a
 * leftover temporary file fails them too. Failures are provoked by a file size limit, a missing
 * folder and a folder standing at the target path, and must arrive as std::system_error.
 */
#include "platform/atomic_file.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;
using namespace testsupport;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    // Every entry of the folder, to see that no temporary file is left behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    const TempFolder folder{"atomic_file"};
    const fs::path dir = folder.Path();
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndKeepsItsMode) {
    const fs::path file = dir / "list.dat";
    std::ofstream(file) << "old content that is longer than the new one";
    chmod(file.c_str(), 0640);
    WriteFileAtomically(file, "new\r\n");
    EXPECT_EQ(ReadFile(file), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"list.dat"});
}

TEST_F(AtomicFileTest, NewFileGetsTheRequestedModeReducedByTheUmask) {
    // The umask belongs to the whole process, so it is set for the two writes and then put back.
    // Under 022, a request for 0666 ends as 0644, while 0600 has no bits to lose.
    const mode_t old = umask(022);
    WriteFileAtomically(dir / "a", "x");
    WriteFileAtomically(dir / "b", "x", 0600);
    umask(old);
    struct stat a {
    }, b{};
    ASSERT_EQ(stat((dir / "a").c_str(), &a), 0);
    ASSERT_EQ(stat((dir / "b").c_str(), &b), 0);
    EXPECT_EQ(a.st_mode & 0777, 0644u);
    EXPECT_EQ(b.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, NothingIsVisibleBeforeCommitAndAbandoningKeepsTheOldFile) {
    const fs::path file = dir / "update.bin";
    std::ofstream(file) << "previous";
    {
        AtomicFile replacement(file);
        replacement.Write("half of a new");
        EXPECT_EQ(ReadFile(file), "previous");
        EXPECT_EQ(replacement.TemporaryPath().parent_path(), dir);
    } // destroyed without Commit, as when a download breaks off
    EXPECT_EQ(ReadFile(file), "previous");
    EXPECT_EQ(Entries(), std::vector<std::string>{"update.bin"});

    AtomicFile replacement(file);
    replacement.Write("complete");
    replacement.Commit();
    EXPECT_EQ(ReadFile(file), "complete");
    EXPECT_EQ(Entries(), std::vector<std::string>{"update.bin"});
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileWhole) {
    const fs::path file = dir / "queue.dat";
    std::ofstream(file) << "line 1\r\nline 2\r\n";
    // A file size limit makes writes fail as on a full disk, in a child process.
    const int code = RunInChild([&] {
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // EFBIG, which can then be reported as an error.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is 4096 bytes, while the text written below has 1 << 20, or 1048576.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomically(file, std::string(1 << 20, 'x'));
        } catch (const std::system_error& e) {
            // 3 means the error names the file, 4 that it does not, and 0 below that nothing was
            // thrown.
            return std::string(e.what()).find(file.string()) != std::string::npos ? 3 : 4;
        }
        return 0;
    });
    EXPECT_EQ(code, 3) << "the failure must be thrown and name the file";
    EXPECT_EQ(ReadFile(file), "line 1\r\nline 2\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"queue.dat"});
}

TEST_F(AtomicFileTest, AMissingFolderFailsNamingTheFile) {
    const fs::path file = dir / "missing" / "x.dat";
    try {
        WriteFileAtomically(file, "x");
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

TEST_F(AtomicFileTest, AFolderInTheWayFailsAndLeavesNoTemporaryFile) {
    fs::create_directory(dir / "target");
    AtomicFile replacement(dir / "target");
    replacement.Write("x");
    EXPECT_THROW(replacement.Commit(), std::system_error);
    // The replacement is still alive here, so its destructor cannot have removed the temporary
    // file: the failed Commit has to leave none.
    EXPECT_EQ(Entries(), std::vector<std::string>{"target"});
}

} // namespace
