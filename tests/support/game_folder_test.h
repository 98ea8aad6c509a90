#pragma once
// A test fixture with a game folder of its own (see game_folder.h): an empty
// game directory with an empty Data folder, which the test fills with sample
// files or files of its own.

#include "tests/support/game_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class GameFolderTest : public ::testing::Test {
protected:
    GameFolderTest() { std::filesystem::create_directories(game / "Data"); }

    // Copies the sample data files into Data.
    void CopySampleData() { folder.CopyDataFilesFrom(SampleGameDir() / "Data"); }
    void WriteDataFile(const std::string& name, std::string_view bytes) {
        folder.WriteData(name, bytes);
    }
    // The game directory as a game path, as the loaders take it.
    std::string GameDirectory() const { return folder.GamePath(); }

    GameFolder folder{"game_test"};
    const std::filesystem::path root = folder.Root();
    const std::filesystem::path game = folder.Game();
};

} // namespace testsupport
