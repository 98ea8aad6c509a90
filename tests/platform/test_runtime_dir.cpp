/*
 * Points XDG_RUNTIME_DIR at a fresh temporary folder and checks what platform::RuntimeDir() makes
 * there and which existing entries it turns down.
 */
#include "platform/runtime_dir.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;

class RuntimeDirTest : public ::testing::Test {
protected:
    // Members are built in this order: base takes its path from folder, and runtime takes its
    // value from base.
    const TempFolder folder{"runtime_dir"};
    const fs::path base = folder.Path();
    const ScopedEnv runtime{"XDG_RUNTIME_DIR", base.string()};
};

TEST_F(RuntimeDirTest, CreatesAPrivateFolder) {
    fs::path dir = platform::RuntimeDir();
    EXPECT_EQ(dir, base / "vantorra");
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(platform::RuntimeDir(), dir); // a second call accepts it
}

TEST_F(RuntimeDirTest, RefusesAFolderOpenToOthers) {
    fs::create_directories(base / "vantorra");
    // chmod sets the mode regardless of the umask.
    chmod((base / "vantorra").c_str(), 0755);
    EXPECT_THROW(platform::RuntimeDir(), std::runtime_error);
}

TEST_F(RuntimeDirTest, RefusesASymbolicLink) {
    fs::create_directories(base / "elsewhere");
    // The target itself is private, so the link is the only reason left to throw.
    chmod((base / "elsewhere").c_str(), 0700);
    fs::create_directory_symlink(base / "elsewhere", base / "vantorra");
    EXPECT_THROW(platform::RuntimeDir(), std::runtime_error);
}
