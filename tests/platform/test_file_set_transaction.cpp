// A set of files changed as one: all of them or none, also when the process
// that changes them is killed anywhere on the way.

#include "platform/file_set_transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void MakeOld(const fs::path& path) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}}; // 2001
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The state of the set: the three files, one of them changed only in its
// middle (a patch).
struct Version {
    std::string first, second, patched;
};

class FileSetTransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "file_set_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Put(oldVersion);
    }
    void TearDown() override { fs::remove_all(dir); }

    void Put(const Version& version) {
        WriteFile(dir / "first", version.first);
        WriteFile(dir / "second", version.second);
        WriteFile(dir / "patched", version.patched);
    }
    Version Read() const {
        return {ReadFile(dir / "first"), ReadFile(dir / "second"), ReadFile(dir / "patched")};
    }
    // Changes the set to `version` in one transaction.
    void Save(const Version& version) {
        platform::FileSetTransaction save(dir / "set.saving");
        save.StageReplacement(dir / "first", version.first);
        save.StageReplacement(dir / "second", version.second);
        save.StagePatch(dir / "patched", 4, version.patched.substr(4, 8));
        save.Commit();
    }

    fs::path dir;
    const Version oldVersion{std::string(20000, 'a'), "old second", "....old-old-...."};
    const Version newVersion{"new first", std::string(30000, 'b'), "....NEW-NEW-...."};
};

TEST_F(FileSetTransactionTest, ACommitChangesEveryFileAndLeavesNothingBehind) {
    Save(newVersion);
    const Version now = Read();
    EXPECT_EQ(now.first, newVersion.first);
    EXPECT_EQ(now.second, newVersion.second);
    EXPECT_EQ(now.patched, newVersion.patched);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"first", "patched", "second"}));
    EXPECT_EQ(platform::RecoverFileSet(dir / "set.saving"), platform::FileSetRecovery::NoJournal);
}

TEST_F(FileSetTransactionTest, WithoutCommitNothingChangesAndNoTemporaryStays) {
    {
        platform::FileSetTransaction save(dir / "set.saving");
        save.StageReplacement(dir / "first", newVersion.first);
        save.StageReplacement(dir / "third", "a new file");
        EXPECT_EQ(Entries(dir).size(), 5u); // the two temporaries beside the files
    }
    EXPECT_EQ(Read().first, oldVersion.first);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"first", "patched", "second"}));
}

TEST_F(FileSetTransactionTest, AReplacementKeepsTheModeOfTheFileItReplaces) {
    chmod((dir / "first").c_str(), 0640);
    Save(newVersion);
    struct stat st {};
    ASSERT_EQ(stat((dir / "first").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileSetTransactionTest, AJournalThatIsNotOursIsDiscardedAndChangesNothing) {
    for (const std::string& text :
         {std::string("garbage"), std::string("plotwright file set 1\nR 3:abc3:def\nend\n"),
          std::string("plotwright file set 1\nP 5:/etc/ 0 00\n")}) {
        SCOPED_TRACE(text);
        WriteFile(dir / "set.saving", text);
        EXPECT_EQ(platform::RecoverFileSet(dir / "set.saving"),
                  platform::FileSetRecovery::Discarded);
        EXPECT_FALSE(fs::exists(dir / "set.saving"));
        EXPECT_EQ(Read().second, oldVersion.second);
    }
}

TEST_F(FileSetTransactionTest, OnlyOurOwnOldTemporariesAreRemoved) {
    const auto put = [&](const std::string& name, bool old) {
        WriteFile(dir / name, "x");
        if (old) {
            MakeOld(dir / name);
        } else {
            // Newer than this process for sure (file times are coarser than
            // the clock the process's start was taken with).
            fs::last_write_time(dir / name,
                                fs::file_time_type::clock::now() + std::chrono::seconds(5));
        }
    };
    put(".first.pwsave-AbC123", true);   // a cut-off commit's temporary
    put(".first.pwsave-Fresh1", false);  // one of a commit running now
    put(".second.Xy12Zq", true);         // the plain replacement's, when asked for
    put(".other.Xy12Zq", true);          // the same pattern of another file
    put(".first.pwsave-toolong7", true); // not the pattern
    put("first.pwsave-AbC123", true);    // not hidden
    fs::create_symlink(dir / "first", dir / ".patched.pwsave-Link12");
    MakeOld(dir / ".patched.pwsave-Link12");
    EXPECT_EQ(platform::RemoveStaleTemporaries(dir, {"second"}), 2);
    EXPECT_EQ(Entries(dir),
              (std::vector<std::string>{".first.pwsave-Fresh1", ".first.pwsave-toolong7",
                                        ".other.Xy12Zq", ".patched.pwsave-Link12", "first",
                                        "first.pwsave-AbC123", "patched", "second"}));
}

// The property itself: a commit killed at any point, then recovered, leaves the
// set wholly old or wholly new, and no temporary file. The kill points spread
// over the commit's whole length.
TEST_F(FileSetTransactionTest, AKilledCommitIsWhollyOldOrWhollyNewAfterRecovery) {
    std::mt19937 random(12345);
    // How long an uninterrupted commit takes here.
    const auto start = std::chrono::steady_clock::now();
    Save(newVersion);
    const auto length = std::chrono::steady_clock::now() - start;
    Put(oldVersion);
    const long longest = std::max<long>(
        200, std::chrono::duration_cast<std::chrono::microseconds>(length).count() * 3 / 2);

    int sawOld = 0, sawNew = 0;
    bool towardsNew = true;
    for (int round = 0; round < 60; ++round) {
        const Version& target = towardsNew ? newVersion : oldVersion;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Save(target);
            _exit(0);
        }
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, longest)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        // Recovery as the next user of the files does it. Its process starts
        // after the killed one's files were written: that is what makes them
        // stale, and is stood in for here by making them older.
        platform::RecoverFileSet(dir / "set.saving");
        for (const std::string& name : Entries(dir))
            if (platform::IsFileSetTemporary(name))
                MakeOld(dir / name);
        platform::RemoveStaleTemporaries(dir);

        const Version now = Read();
        const bool isOld = now.first == oldVersion.first && now.second == oldVersion.second &&
                           now.patched == oldVersion.patched;
        const bool isNew = now.first == newVersion.first && now.second == newVersion.second &&
                           now.patched == newVersion.patched;
        ASSERT_TRUE(isOld || isNew) << "round " << round << ": a mix";
        ASSERT_EQ(Entries(dir), (std::vector<std::string>{"first", "patched", "second"}))
            << "round " << round;
        sawOld += isOld;
        sawNew += isNew;
        // Go on from where the set is.
        towardsNew = isOld;
    }
    // Both outcomes occurred, so the kills fell before and after the point of
    // no return.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

} // namespace
