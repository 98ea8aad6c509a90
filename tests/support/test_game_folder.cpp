// The game folder and files of the test support: the per-user variables it
// sets and gives back, what it copies, and reads that fail loudly.

#include "tests/support/files.h"
#include "tests/support/game_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Keeps an unset variable (nullopt) apart from an empty one, and copies the value, since a later
// setenv may invalidate getenv's pointer.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(GameFolder, PointsTheVariablesIntoItselfAndGivesThemBackWhenItGoes) {
    // One variable starts with a value and one without, so that both ways of restoring are tested:
    // putting the old value back and removing the variable again.
    setenv("XDG_RUNTIME_DIR", "/before/runtime", 1);
    unsetenv("VANTORRA_DRIVE_C");
    // Kept outside the block, to look for the folder after its object has gone.
    fs::path root;
    {
        const GameFolder folder("game_folder_test");
        root = folder.Root();
        EXPECT_EQ(Variable("XDG_RUNTIME_DIR"), folder.Runtime().string());
        EXPECT_EQ(Variable("VANTORRA_REGISTRY"), folder.Registry().string());
        EXPECT_EQ(Variable("VANTORRA_DRIVE_C"), folder.DriveC().string());
        // The mask drops bits outside the ordinary 0777, such as set-group-id, before the
        // comparison with 0700.
        EXPECT_EQ(fs::status(folder.Runtime()).permissions() & fs::perms::all,
                  fs::perms::owner_all);
        EXPECT_TRUE(fs::is_directory(folder.Game()));
        EXPECT_TRUE(fs::is_empty(folder.Game()));
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(Variable("XDG_RUNTIME_DIR"), "/before/runtime");
    EXPECT_EQ(Variable("VANTORRA_DRIVE_C"), std::nullopt);
}

TEST(GameFolder, CopiesTheSampleWithTheDriveBesideTheGame) {
    const GameFolder folder("game_folder_test", "Vantorra Game");
    folder.CopySample({"Data", "drive_c"});
    EXPECT_EQ(folder.Game().filename(), "Vantorra Game");
    EXPECT_EQ(ReadFile(folder.Game() / "Data" / "str"), ReadFile(SampleGameDir() / "Data" / "str"));
    // Maps was not named in CopySample, so it must not turn up.
    EXPECT_FALSE(fs::exists(folder.Game() / "Maps"));
    EXPECT_TRUE(fs::exists(folder.DriveC() / "GpArch"));
    // Only the strings are given; the other members keep their defaults. The copied "str" is
    // overwritten, and orders.lst must then hold the default orders and no longer the sample's.
    folder.WriteData({.strings = "#STRINGS\r\ntxtA a\r\n#END\r\n"});
    EXPECT_EQ(ReadFile(folder.Game() / "Data" / "str"), "#STRINGS\r\ntxtA a\r\n#END\r\n");
    EXPECT_EQ(ReadFile(folder.Game() / "Data" / "orders.lst"), DataFiles().orders);
}

TEST(Files, AMissingFileIsAFailureNotAnEmptyText) {
    const GameFolder folder("game_folder_test");
    EXPECT_THROW(ReadFile(folder.Root() / "missing"), std::runtime_error);
    // A folder exists and can even be opened on some systems, but it must still count as a
    // failure.
    EXPECT_THROW(ReadFile(folder.Root()), std::runtime_error); // a folder
    EXPECT_EQ(ReadFileOrEmpty(folder.Root() / "missing"), "");
    WriteFile(folder.Root() / "plain", "x");
    // "plain" is a regular file and cannot serve as a parent folder. Any standard exception will
    // do here.
    EXPECT_THROW(WriteFile(folder.Root() / "plain" / "below", "x"), std::exception);
    // Missing parent folders are created on the way. The explicit length 3 is needed because a
    // string made from the bare literal would stop at the zero byte, which has to survive writing
    // and reading.
    WriteFile(folder.Root() / "new" / "deep" / "file", std::string("a\0b", 3));
    EXPECT_EQ(ReadFile(folder.Root() / "new" / "deep" / "file"), std::string("a\0b", 3));
}

TEST(Files, LinesEndAtLfOrCrLf) {
    EXPECT_EQ(Lines(""), std::vector<std::string>{});
    // A blank line is kept as an empty string, and the last line counts even without a line end.
    EXPECT_EQ(Lines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(Crlf("a\nb"), "a\r\nb");
    EXPECT_EQ(Backslashed("/a/b c"), "\\a\\b c");
}

} // namespace
