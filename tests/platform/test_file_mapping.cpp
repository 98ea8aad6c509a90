/*
 * Checks a named memory block that processes share through a file under XDG_RUNTIME_DIR, which the
 * fixture points at a temporary folder. Where two users are needed, the parent keeps its mapping
 * while a child process opens or creates the same name, and the child's exit code tells what it
 * saw. Whether a creator clears the block or keeps its contents depends on whether another mapping
 * of the name is still held.
 */
#include "platform/file_mapping.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;
using platform::FileMapping;
using platform::NamedObjectError;

namespace {

class FileMappingTest : public ::testing::Test {
protected:
    const TempFolder folder{"file_mapping"};
    const fs::path base = folder.Path();
    const fs::path runtime = base / "vantorra";
    // Members are built in order, so folder and base must stand before this one, which uses base.
    const ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", base.string()};
};

TEST_F(FileMappingTest, CreatesZeroedPrivateBlockSharedWithOpeners) {
    // Starts as true so that the check below passes only if Create writes false.
    bool existed = true;
    auto mapping = FileMapping::Create("testMapping", 276, &existed);
    EXPECT_FALSE(existed);
    auto* bytes = static_cast<unsigned char*>(mapping->MapView());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(mapping->MapView(), bytes);
    for (int i = 0; i < 276; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    fs::path file = runtime / "testMapping.map";
    EXPECT_EQ(fs::file_size(file), 276u);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    std::memcpy(bytes + 4, "hello", 6);
    int code = RunInChild([] {
        auto other = FileMapping::Open("testMapping", 276);
        auto* view = static_cast<char*>(other->MapView());
        if (!view || std::strcmp(view + 4, "hello") != 0)
            return 1;
        std::memcpy(view + 100, "back", 5);
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(reinterpret_cast<char*>(bytes + 100), "back");
}

TEST_F(FileMappingTest, AStaleFileIsClearedByTheFirstCreator) {
    auto first = FileMapping::Create("testMapping", 16);
    std::memset(first->MapView(), 0x5A, 16);
    first.reset();
    {
        std::ofstream grow(runtime / "testMapping.map", std::ios::binary | std::ios::app);
        grow << "more stale bytes";
    }
    // No mapping is held now, so the old contents must go: the file has to be 16 bytes long again,
    // and neither the 0x5A bytes nor the appended text may show.
    auto fresh = FileMapping::Create("testMapping", 16);
    EXPECT_EQ(fs::file_size(runtime / "testMapping.map"), 16u);
    auto* bytes = static_cast<unsigned char*>(fresh->MapView());
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(FileMappingTest, ALaterCreatorKeepsTheContents) {
    // This mapping stays alive in the parent until the child is done; without it the child would
    // count as the first creator and get a cleared block.
    auto first = FileMapping::Create("testMapping", 8);
    std::memcpy(first->MapView(), "kept", 5);
    int code = RunInChild([] {
        bool existed = false;
        auto second = FileMapping::Create("testMapping", 8, &existed);
        auto* view = static_cast<char*>(second->MapView());
        return existed && view && std::strcmp(view, "kept") == 0 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(FileMappingTest, OpenRefusesMissingOrShortMappings) {
    EXPECT_THROW(FileMapping::Open("testMapping", 8), NamedObjectError);
    auto mapping = FileMapping::Create("testMapping", 8);
    EXPECT_EQ(RunInChild([] {
                  try {
                      // One byte more than the block holds, so opening must fail rather than give
                      // a view past its end.
                      FileMapping::Open("testMapping", 9);
                      return 1;
                  } catch (const NamedObjectError&) {
                      return 0;
                  }
              }),
              0);
    EXPECT_THROW(FileMapping::Create("testMapping", 0), NamedObjectError);
}

} // namespace
