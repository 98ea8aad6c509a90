/*
 * Lays out a temporary game directory with its per-user folders, points the environment at them,
 * and fills the directory from the sample or from given bytes. The constructor does all the setup
 * in its member initialisers. The copy and write methods replace files of the same name, so a test
 * can copy the sample first and then overwrite single data files.
 */
#include "tests/support/game_folder.h"

#include "platform/host_path.h"
#include "tests/support/files.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Makes the folder and hands back its path, for the member initialisers.
fs::path Made(const fs::path& folder, fs::perms mode = fs::perms(0755)) {
    fs::create_directories(folder);
    // Set separately because the umask limits the mode of a newly created folder, and an existing
    // one would keep its own.
    fs::permissions(folder, mode);
    return folder;
}

} // namespace

fs::path SampleGameDir() {
    return fs::path(VANTORRA_SOURCE_DIR) / "gamedata";
}

// Members are built in declaration order, so folder_ exists before the paths under it are made.
// Destruction runs the other way: the variables get their old values back before the folder goes.
GameFolder::GameFolder(const std::string& stem, const std::string& gameName)
    : folder_(stem), game_(Made(folder_ / gameName)),
      runtime_("XDG_RUNTIME_DIR", Made(folder_ / "runtime", fs::perms::owner_all).string()),
      registry_("VANTORRA_REGISTRY", (folder_ / "registry.reg").string()),
      state_("XDG_STATE_HOME", Made(folder_ / "state").string()),
      drive_("VANTORRA_DRIVE_C", Made(folder_ / "drive_c").string()) {}

void GameFolder::CopySample(std::initializer_list<std::string_view> folders) const {
    for (std::string_view name : folders) {
        const fs::path from = SampleGameDir() / name;
        // The drive lies beside the game directory, where VANTORRA_DRIVE_C points, not inside it.
        const fs::path to = name == "drive_c" ? DriveC() : game_ / name;
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

void GameFolder::CopyWholeSample() const {
    // The temporary name string lives until CopySample returns, which the string_view made from it
    // relies on.
    for (const auto& entry : fs::directory_iterator(SampleGameDir()))
        CopySample({entry.path().filename().string()});
}

void GameFolder::CopyDataFilesFrom(const fs::path& folder) const {
    fs::create_directories(game_ / "Data");
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), game_ / "Data" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

void GameFolder::WriteData(const std::string& name, std::string_view bytes) const {
    WriteFile(game_ / "Data" / name, bytes);
}

void GameFolder::WriteData(const DataFiles& files) const {
    WriteData("str", files.strings);
    WriteData("FuncDecl", files.declarations);
    WriteData("FuncStruct", files.structure);
    WriteData("orders.lst", files.orders);
    WriteData("unitslist.dat", files.units);
    WriteData("upglist.dat", files.upgrades);
}

std::string GameFolder::GamePath() const {
    return platform::GamePathFromHost(game_);
}

} // namespace testsupport
