// A mission save killed at random points, again and again, between two
// different missions; after each kill plotwright-cli runs once (as the next
// user of the mission), and then the mission is wholly the one or wholly the
// other, by its listing and by its bytes, and no temporary file is left.

#include "editor/files/map_scenario.h"
#include "editor/files/mission_export.h"
#include "editor/model/string_table.h"
#include "platform/host_path.h"
#include "tests/files/mission_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace missiontest;

namespace {

constexpr const char* kMap = "Maps\\Ashford.m3d";

// What a mission is on disk: its listing and the bytes of its files.
struct MissionOnDisk {
    std::string listing;
    std::string add, script, pages, description, map;
    bool operator==(const MissionOnDisk&) const = default;
};

class SaveKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(SourceDir() / "gamedata" / "Maps" / "Ashford.m3d",
                      folder.Game() / "Maps" / "Ashford.m3d");
    }

    // The scenario of one of the two missions: different triggers, title and
    // description.
    std::unique_ptr<Scenario> Variant(bool second) const {
        auto scenario = folder.MakeScenario();
        if (!LoadMap(*scenario, kMap))
            throw std::runtime_error("the sample map does not load");
        BuildLargeScenario(*scenario, second ? 90 : 60);
        if (second) {
            scenario->Trigger(3)->text = "Renamed in the second mission";
            scenario->SetTitle("The second mission");
            scenario->UpdateTexts();
        }
        return scenario;
    }

    std::string Listing() const {
        const std::string command = "cd '" + folder.Game().string() + "' && " + PLOTWRIGHT_CLI +
                                    " listing '" + kMap + "' 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer{};
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            output.append(buffer.data(), n);
        const int status = pclose(pipe);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : "failed: " + output;
    }

    MissionOnDisk Read() const {
        const fs::path mission = folder.Mission("Ashford");
        return {Listing(),
                ReadFile(folder.Game() / "UserMissions" / "Ashford.add"),
                ReadFile(mission / "Ashford.cms"),
                ReadFile(mission / "Ashford.txt"),
                ReadFile(mission / "Ashford.dsc"),
                ReadFile(folder.Game() / "Maps" / "Ashford.m3d")};
    }

    static std::vector<std::string> Entries(const fs::path& path) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    GameFolder folder{SourceDir() / "gamedata" / "Data", "save_kill"};
};

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldMissionOrTheNewOneAndNoTemporary) {
    const std::array<std::unique_ptr<Scenario>, 2> variants = {Variant(false), Variant(true)};
    std::array<MissionOnDisk, 2> expected;
    for (int v : {1, 0}) {
        ExportMission(*variants[v]);
        expected[v] = Read();
    }
    ASSERT_NE(expected[0].listing, expected[1].listing);
    ASSERT_EQ(expected[0].listing.rfind("failed", 0), std::string::npos) << expected[0].listing;
    // How long an uninterrupted save takes; the kills spread over it.
    const auto start = std::chrono::steady_clock::now();
    ExportMission(*variants[0]);
    const long length =
        std::max<long>(500, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count()));

    std::mt19937 random(2024);
    int onDisk = 0;
    int outcomes[2][2] = {}; // [target][what was found]
    for (int round = 0; round < 100; ++round) {
        const int target = 1 - onDisk;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                ExportMission(*variants[target]);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(
            std::uniform_int_distribution<long>(0, length * 3 / 2)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const MissionOnDisk now = Read(); // plotwright-cli listing runs here
        const int found = now == expected[0] ? 0 : now == expected[1] ? 1 : -1;
        ASSERT_NE(found, -1) << "round " << round << ": neither mission\n" << now.listing;
        ASSERT_EQ(Entries(folder.Game() / "UserMissions"),
                  (std::vector<std::string>{"Ashford", "Ashford.add"}))
            << "round " << round;
        ASSERT_EQ(Entries(folder.Mission("Ashford")),
                  (std::vector<std::string>{"Ashford.cms", "Ashford.dsc", "Ashford.txt"}))
            << "round " << round;
        ASSERT_EQ(Entries(folder.Game() / "Maps"), (std::vector<std::string>{"Ashford.m3d"}));
        ++outcomes[target][found];
        onDisk = found;
    }
    // Kills fell before the save's point of no return and after it.
    EXPECT_GT(outcomes[0][1] + outcomes[1][0], 0) << "no kill left the old mission";
    EXPECT_GT(outcomes[0][0] + outcomes[1][1], 0) << "no kill came after the point of no return";
}

} // namespace
