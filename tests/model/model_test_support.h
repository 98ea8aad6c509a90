#pragma once
// Helpers of the model tests: a private temporary game directory (a copy of
// the sample gamedata/Data, or files written by the test) and isolated
// per-user folders, so tests run side by side.

#include "editor/model/string_table.h"
#include "platform/host_path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

using namespace plotwright::model;

namespace testsupport {

namespace fs = std::filesystem;

inline fs::path MakeTempFolder(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "_XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    if (!made)
        throw std::runtime_error("cannot make a temporary folder");
    return fs::path(made);
}

inline void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Text with LF line ends turned into CR LF, as the game's files are written.
inline std::string Crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

inline fs::path SampleDataFolder() {
    return fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "Data";
}

// A temporary game directory, removed at the end of the test; XDG_RUNTIME_DIR
// and VANTORRA_REGISTRY point into it.
class GameFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = MakeTempFolder("model_test");
        fs::create_directories(root / "runtime");
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("VANTORRA_REGISTRY", (root / "registry.reg").c_str(), 1);
        game = root / "game";
        fs::create_directories(game / "Data");
    }
    void TearDown() override {
        StringTable::Clear();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Copies the sample data files into the game directory.
    void CopySampleData() {
        for (const auto& entry : fs::directory_iterator(SampleDataFolder()))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), game / "Data" / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
    }
    void WriteDataFile(const std::string& name, std::string_view bytes) {
        WriteFile(game / "Data" / name, bytes);
    }
    // The game directory as a game path, as loaders take it.
    std::string GameDirectory() const { return platform::GamePathFromHost(game); }

    fs::path root;
    fs::path game;
};

} // namespace testsupport

#include "editor/model/scenario.h"

#include <memory>

namespace testsupport {

// A scenario constructed in a copy of the sample game directory, with a map's
// zones and unit groups filled in by FillMap.
class ScenarioTest : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        CopySampleData();
        StringTable::Load(GameDirectory());
        scenario = std::make_unique<Scenario>(game);
    }
    void TearDown() override {
        scenario.reset();
        GameFolderTest::TearDown();
    }

    // Zones "Z0" ... and map groups "G0" ..., as a map would give them.
    void FillMap(int zones, int groups) {
        scenario->Zones().Clear();
        for (int i = 0; i < zones; ++i)
            scenario->Zones().Add("Z" + std::to_string(i));
        scenario->MapGroups().Clear();
        for (int i = 0; i < groups; ++i)
            scenario->MapGroups().Add("G" + std::to_string(i));
    }

    Template* Function(std::string_view name, int nth = 0) {
        for (Template& t : scenario->Functions())
            if (t.name == name && nth-- == 0)
                return &t;
        ADD_FAILURE() << "no function " << name;
        return nullptr;
    }

    // A command of that function with the given values, its text composed.
    std::unique_ptr<TermCommand> Make(std::string_view name, std::vector<int> values, int nth = 0) {
        auto command = std::make_unique<TermCommand>();
        command->SetFunction(Function(name, nth));
        for (size_t i = 0; i < values.size(); ++i)
            command->value[i] = values[i];
        command->UpdateText(*scenario);
        return command;
    }

    std::unique_ptr<Scenario> scenario;
};

} // namespace testsupport
