// Fuzz target: a mission's files as the editor opens them from the game
// directory: the add file, the description, the pages file and the scrambled
// script, taken from the input (separated by NUL bytes; an empty part leaves
// its file out). The title is the add file's first line, the description the
// .dsc file byte for byte. A mission that opens without error, with texts the
// formats can hold (fuzz_scenario.h), is exported, opened and exported again:
// both exports write the same files.

#include "editor/files/mission_export.h"
#include "editor/files/script_reader.h"
#include "editor/model/scramble.h"
#include "fuzz_scenario.h"
#include "platform/host_path.h"

using namespace plotwright::model;
using namespace plotwright::files;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMission = "Fuzz";

struct Game {
    fuzzing::ScratchFolder root{"fuzz-mission"};
    std::unique_ptr<Scenario> scenario;

    Game() {
        fuzzing::WriteGameData(root.path());
        fs::create_directories(root / "Maps");
        fs::create_directories(root / "UserMissions" / kMission);
        // A map without a script path chunk: exporting leaves it as it is.
        fuzzing::WriteBytes(root / "Maps" / (std::string(kMission) + ".m3d"),
                            std::string_view("5DMP\0\0\0\0\0\0\0\0ENDM\4\0\0\0", 20));
        fuzzing::LoadStrings(root.path());
        scenario = std::make_unique<Scenario>(root.path());
        scenario->SetMapDirectory(scenario->GameDirectory() + "\\Maps\\");
        scenario->SetMissionName(kMission);
    }
};

struct Files {
    std::string add, description, pages, script; // the script unscrambled
    bool operator==(const Files&) const = default;
};

void Put(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    if (bytes.empty())
        fs::remove(path, ec);
    else
        fuzzing::WriteBytes(path, bytes);
}

std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Places {
    fs::path add, description, pages, script;
    explicit Places(const Scenario& scenario) {
        const MissionFileNames names = BuildMissionFileNames(scenario);
        add = platform::HostPath(names.addFile);
        description = platform::HostPath(names.descriptionFile);
        pages = platform::HostPath(names.pagesFile);
        script = platform::HostPath(names.script);
    }
};

void WriteMission(const Places& places, const Files& files) {
    std::string script = files.script;
    ScrambleBuffer(reinterpret_cast<unsigned char*>(script.data()), script.size());
    Put(places.add, files.add);
    Put(places.description, files.description);
    Put(places.pages, files.pages);
    Put(places.script, script);
}

Files ReadMission(const Places& places) {
    Files files{Get(places.add), Get(places.description), Get(places.pages), Get(places.script)};
    ScrambleBuffer(reinterpret_cast<unsigned char*>(files.script.data()), files.script.size());
    return files;
}

// Opens the mission as the editor does; false when reading it failed. *plain
// tells whether what was read is what the formats can hold (fuzz_scenario.h).
bool Open(Scenario& scenario, int* result = nullptr, bool* plain = nullptr) {
    scenario.ResetObjects();
    fuzzing::FillMap(scenario);
    MissionState state;
    try {
        const int loaded = LoadMission(scenario, state);
        if (result)
            *result = loaded;
        scenario.UpdateTexts();
        if (plain)
            *plain = fuzzing::PlainNames(scenario) && fuzzing::PlainConditions(scenario) &&
                     fuzzing::PlainPages(state.pages);
        return true;
    } catch (const EditorError&) {
        return false;
    }
}

std::optional<Files> Export(Scenario& scenario, const Places& places) {
    try {
        ExportMission(scenario);
    } catch (const EditorError&) {
        return std::nullopt;
    }
    return ReadMission(places);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    Scenario& scenario = *game.scenario;
    static const Places places(scenario);
    const std::vector<std::string_view> parts = fuzzing::SplitAtNul(fuzzing::AsText(data, size), 4);
    const Files input{std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                      std::string(parts[3])};
    WriteMission(places, input);

    int loaded = -1;
    bool plain = false;
    const bool opened = Open(scenario, &loaded, &plain);
    FUZZ_CHECK(loaded == (input.add.empty() ? 0 : 1) || !opened);
    if (!opened || loaded == 0)
        return 0;
    const std::string_view add = input.add;
    FUZZ_CHECK(scenario.Title() == add.substr(0, add.find_first_of(std::string_view("\r\n\0", 3))));
    // A missing description file leaves the description as it was.
    FUZZ_CHECK(input.description.empty() || scenario.Description() == input.description);

    if (!plain)
        return 0;
    const std::optional<Files> first = Export(scenario, places);
    if (!first)
        return 0;
    FUZZ_CHECK(Open(scenario));
    const std::optional<Files> second = Export(scenario, places);
    FUZZ_CHECK(second && *second == *first);
    return 0;
}
