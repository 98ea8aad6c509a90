/*
 * Checks how ResolveLocalPath turns a Windows-style relative path into a path under the game
 * folder, and which paths it refuses by returning no value. The table covers the text of the path;
 * a separate test uses symbolic links, whose targets only the file system knows. The last test
 * covers DataFolder, which finds the INTERNET folder in any letter case.
 */
#include "netlyx/local_path.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace netlyx;

namespace {

struct PathCase {
    const char* localPath;
    const char* expected; // relative to the program's folder; nullptr: refused
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.localPath << '"';
}

class ResolveLocalPathTest : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        // These folders must exist for the case-blind match: "data\maps\a.m3d" takes the spelling
        // Data/Maps from disk, while "New\Folder\f" matches nothing and keeps its own.
        fs::create_directories(game / "Data" / "Maps");
        fs::create_directories(game / "INTERNET");
    }
    testsupport::TempFolder temp{"netlyx-local-path"};
    fs::path game = temp.Path() / "game";
};

TEST_P(ResolveLocalPathTest, Resolves) {
    const std::optional<fs::path> resolved = ResolveLocalPath(game, GetParam().localPath);
    if (!GetParam().expected) {
        // The message is evaluated only when the check fails, so *resolved is not read while
        // empty.
        EXPECT_FALSE(resolved) << *resolved;
        return;
    }
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, game / GetParam().expected);
}

// A ".." part is refused even where the path would end inside the folder, as in "Data\..\inside".
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveLocalPathTest,
    ::testing::Values(
        PathCase{"Data\\new.dat", "Data/new.dat"}, PathCase{"data\\maps\\a.m3d", "Data/Maps/a.m3d"},
        PathCase{"Data/x/y.bin", "Data/x/y.bin"}, PathCase{".\\Data\\.\\z", "Data/z"},
        PathCase{"Data\\\\double", "Data/double"}, PathCase{"readme.txt", "readme.txt"},
        PathCase{"New\\Folder\\f", "New/Folder/f"}, PathCase{"", nullptr},
        PathCase{"\\Windows\\evil.dll", nullptr}, PathCase{"/etc/passwd", nullptr},
        PathCase{"c:\\autoexec.bat", nullptr}, PathCase{"Data\\file:stream", nullptr},
        PathCase{"..\\outside", nullptr}, PathCase{"Data\\..\\..\\outside", nullptr},
        PathCase{"Data\\..\\inside", nullptr}, PathCase{"INTERNET\\upload.dat", nullptr},
        PathCase{"internet\\netlyx.lck", nullptr}, PathCase{".\\Internet\\postponed.dat", nullptr},
        PathCase{"INTERNET", nullptr}, PathCase{".", nullptr}, PathCase{"Data\\a\tb", nullptr}));

TEST(ResolveLocalPath, ALinkLeadingOutOfTheFolderIsRefused) {
    testsupport::TempFolder temp{"netlyx-local-link"};
    const fs::path game = temp.Path() / "game";
    fs::create_directories(game / "INTERNET");
    fs::create_directories(temp.Path() / "elsewhere");
    fs::create_directory_symlink(temp.Path() / "elsewhere", game / "Out");
    // Queue stays inside the game folder but leads to INTERNET, so it is refused like the folder
    // itself; Self leads back to allowed ground and passes.
    fs::create_directory_symlink(game / "INTERNET", game / "Queue");
    fs::create_directory_symlink(game, game / "Self");
    EXPECT_FALSE(ResolveLocalPath(game, "Out\\x.dat"));
    EXPECT_FALSE(ResolveLocalPath(game, "Queue\\upload.dat"));
    EXPECT_TRUE(ResolveLocalPath(game, "Self\\x.dat"));
}

TEST(DataFolder, FoundWithoutRegardToCase) {
    testsupport::TempFolder temp{"netlyx-data-folder"};
    // With no such folder on disk, the answer is the default spelling.
    EXPECT_EQ(DataFolder(temp.Path()), temp.Path() / "INTERNET");
    fs::create_directory(temp.Path() / "Internet");
    EXPECT_EQ(DataFolder(temp.Path()), temp.Path() / "Internet");
}

} // namespace
