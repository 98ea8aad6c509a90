#pragma once
// A game directory of a test in a fresh temporary folder, with the per-user
// state of the test beside it:
//
//   ROOT/game           the game directory (empty, or copied from the sample)
//                       (another name may be given)
//   ROOT/runtime        XDG_RUNTIME_DIR (mode 0700)
//   ROOT/registry.reg   VANTORRA_REGISTRY
//   ROOT/drive_c        VANTORRA_DRIVE_C
//
// The three variables point there while the object lives and get their old
// values back afterwards; the folder is removed with everything in it.

#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace testsupport {

// The sample game directory of the source tree.
std::filesystem::path SampleGameDir();

// The data files of a small game written by a test (Data\str, the function
// declarations, ...); the defaults are a minimal valid catalogue.
struct DataFiles {
    std::string strings = "#STRINGS\r\n#END\r\n";
    std::string declarations = "#FUNCTIONS\r\n#END\r\n";
    std::string structure = "";
    std::string orders = "#Line\r\n***\r\n#END\r\n";
    std::string units = "Red\r\nPike(RE) Pikeman\r\n";
    std::string upgrades = "";
};

class GameFolder {
public:
    // `gameName` names the game directory inside the temporary folder.
    explicit GameFolder(const std::string& stem = "game_folder",
                        const std::string& gameName = "game");
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // Copies folders of the sample game directory ("Data", "Maps", "Missions",
    // "UserMissions") into the game directory; "drive_c" goes to the drive.
    void CopySample(std::initializer_list<std::string_view> folders) const;
    // Copies the whole sample game directory, the drive included.
    void CopyWholeSample() const;
    // Copies the files of a folder (not its subfolders) into Data.
    void CopyDataFilesFrom(const std::filesystem::path& folder) const;

    // Writes Data\NAME.
    void WriteData(const std::string& name, std::string_view bytes) const;
    void WriteData(const DataFiles& files) const;

    const std::filesystem::path& Root() const { return folder_.Path(); }
    const std::filesystem::path& Game() const { return game_; }
    std::filesystem::path Runtime() const { return Root() / "runtime"; }
    std::filesystem::path Registry() const { return Root() / "registry.reg"; }
    std::filesystem::path DriveC() const { return Root() / "drive_c"; }
    // XDG_STATE_HOME: where the editor keeps its recovery files.
    std::filesystem::path State() const { return Root() / "state"; }
    // The game directory as a game path, as the loaders take it.
    std::string GamePath() const;

private:
    TempFolder folder_;
    std::filesystem::path game_;
    ScopedEnv runtime_;
    ScopedEnv registry_;
    ScopedEnv state_; // the editor's recovery files go there
    ScopedEnv drive_;
};

} // namespace testsupport
