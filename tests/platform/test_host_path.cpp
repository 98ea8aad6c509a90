/*
 * Checks how game paths, with backslashes, drive letters and differing letter case, are turned
 * into paths of the host, and one conversion the other way. The fixture builds a small tree with
 * mixed-case names and makes it the current folder, since relative paths are looked up from there.
 * Drive letters resolve through a variable per drive or, without one, through the wine prefix.
 */
#include "platform/host_path.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;
using namespace testsupport;

class HostPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "Data" / "UserPictures");
        fs::create_directories(root / "drive_c" / "GpArch" / "1");
        std::ofstream(root / "Data" / "str") << "x";
        std::ofstream(root / "drive_c" / "GpArch" / "1" / "AGEW_1.PAL") << "x";
        previous = fs::current_path();
        fs::current_path(root);
    }
    // Runs before the members are destroyed, so the process has left the temporary folder before
    // folder goes away.
    void TearDown() override { fs::current_path(previous); }

    const TempFolder folder{"host_path"};
    const fs::path root = folder.Path();
    fs::path previous;
    // Drive C and the wine prefix as each test sets them, then as they were.
    const ScopedEnv driveC{"VANTORRA_DRIVE_C", std::nullopt};
    const ScopedEnv winePrefix{"WINEPREFIX", std::nullopt};
};

TEST_F(HostPathTest, BackslashesAndRelativePaths) {
    EXPECT_EQ(HostPath("Data\\str"), fs::path("Data/str"));
    EXPECT_EQ(HostPath("Data\\Missing\\x.txt"), fs::path("Data/Missing/x.txt"));
}

TEST_F(HostPathTest, CaseInsensitiveFallbackPerComponent) {
    EXPECT_EQ(HostPath("DATA\\STR"), fs::path("Data/str"));
    // new.bmp does not exist, so only the folders take their case from the disk and the last name
    // stays as given.
    EXPECT_EQ(HostPath("data\\userpictures\\new.bmp"), fs::path("Data/UserPictures/new.bmp"));
    // Below a missing component the rest stays as written.
    EXPECT_EQ(HostPath("data\\nothing\\STR"), fs::path("Data/nothing/STR"));
}

TEST_F(HostPathTest, DriveLetterMapsToItsVariable) {
    setenv("VANTORRA_DRIVE_C", (root / "drive_c").c_str(), 1);
    EXPECT_EQ(HostPath("c:\\GpArch\\1\\agew_1.pal"),
              root / "drive_c" / "GpArch" / "1" / "AGEW_1.PAL");
    EXPECT_EQ(DriveRoot('c'), root / "drive_c");
}

TEST_F(HostPathTest, DriveWithoutVariableMapsIntoTheWinePrefix) {
    setenv("WINEPREFIX", "/opt/prefix", 1);
    // The case is a drive without a variable, so one set in the surrounding environment must not
    // show through.
    const ScopedEnv noDriveD("VANTORRA_DRIVE_D", std::nullopt);
    EXPECT_EQ(DriveRoot('D'), fs::path("/opt/prefix/dosdevices/d:"));
}

TEST(GamePathFromHost, UsesBackslashes) {
    // The result is rooted but carries no drive letter.
    EXPECT_EQ(GamePathFromHost("/home/u/game/Maps/a.m3d"), "\\home\\u\\game\\Maps\\a.m3d");
}
