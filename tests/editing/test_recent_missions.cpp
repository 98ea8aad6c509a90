// The list of recent missions: order, limits, one entry per map, and whether
// an entry's mission is still on disk (in a copy of the sample game directory).

#include "editor/editing/recent_missions.h"
#include "platform/host_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace plotwright::editing;

namespace fs = std::filesystem;

namespace {

// The number fixes both title and map, so two calls with the same arguments give equal entries: 3
// gives "Mission 3" on "Maps\M3.m3d". The same number in two directories gives the same map name
// in both.
RecentMission Mission(const std::string& directory, int n) {
    return {directory, "Mission " + std::to_string(n), "Maps\\M" + std::to_string(n) + ".m3d"};
}

// Adding a map that is already listed replaces its entry and moves it to the front: M1, M2, then
// M1 again leaves the renamed M1 followed by M2.
TEST(RecentMissions, NewestFirstAndOneEntryPerMap) {
    RecentMissions recent;
    recent.Add(Mission("\\game", 1));
    recent.Add(Mission("\\game", 2));
    // Only the title differs from the first entry, so this checks that directory and map identify
    // an entry.
    recent.Add({"\\game", "Renamed", "Maps\\M1.m3d"});
    const std::vector<RecentMission> shown = recent.Of("\\game");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (RecentMission{"\\game", "Renamed", "Maps\\M1.m3d"}));
    EXPECT_EQ(shown[1], Mission("\\game", 2));
}

// Of the ten missions, 10 down to 3 stay and 1 and 2 drop out. The check on the last entry ties
// kShown to eight.
TEST(RecentMissions, KeepsTheLastEightOfEachGameDirectory) {
    RecentMissions recent;
    for (int n = 1; n <= 10; ++n)
        recent.Add(Mission("\\game", n));
    // The map name repeats one used under \game, but the directory differs, so this entry neither
    // replaces anything there nor counts towards that directory's limit.
    recent.Add(Mission("\\other", 1));
    const std::vector<RecentMission> shown = recent.Of("\\game");
    ASSERT_EQ(shown.size(), RecentMissions::kShown);
    EXPECT_EQ(shown.front(), Mission("\\game", 10));
    EXPECT_EQ(shown.back(), Mission("\\game", 3));
    EXPECT_EQ(recent.Of("\\other"), std::vector<RecentMission>{Mission("\\other", 1)});
    EXPECT_EQ(recent.All().size(), RecentMissions::kShown + 1);
}

// Twenty directories with eight missions make 160 entries, and no directory exceeds its own limit,
// so only the overall limit can shorten the list.
TEST(RecentMissions, KeepsAtMostKeptEntriesInAll) {
    RecentMissions recent;
    for (int d = 0; d < 20; ++d)
        for (int n = 0; n < 8; ++n)
            recent.Add(Mission("\\game" + std::to_string(d), n));
    EXPECT_EQ(recent.All().size(), RecentMissions::kKept);
    EXPECT_EQ(recent.All().front(), Mission("\\game19", 7));
}

// A stored list is taken as newest first: mission 1 stands at its front and is shown first.
TEST(RecentMissions, StoredListIsTrimmedAndRepeatsDropped) {
    std::vector<RecentMission> stored;
    for (int n = 1; n <= 12; ++n)
        stored.push_back(Mission("\\game", n));
    // The repeat goes right behind the original, giving 1, 1, 2, 3 and so on. If it were kept, the
    // second entry shown would be mission 1 instead of 2.
    stored.insert(stored.begin() + 1, Mission("\\game", 1));
    const RecentMissions recent(stored);
    const std::vector<RecentMission> shown = recent.Of("\\game");
    ASSERT_EQ(shown.size(), RecentMissions::kShown);
    EXPECT_EQ(shown[0], Mission("\\game", 1));
    EXPECT_EQ(shown[1], Mission("\\game", 2));
}

// Directory and map are enough to name the entry to remove; the title plays no part.
TEST(RecentMissions, RemoveTakesOffOneEntry) {
    RecentMissions recent;
    recent.Add(Mission("\\game", 1));
    recent.Add(Mission("\\game", 2));
    recent.Remove("\\game", "Maps\\M2.m3d");
    EXPECT_EQ(recent.Of("\\game"), std::vector<RecentMission>{Mission("\\game", 1)});
}

TEST(RecentMissions, LabelShowsTitleAndMap) {
    EXPECT_EQ(RecentMissionLabel({"\\game", "The Ford", "Maps\\Thornvale.m3d"}),
              "The Ford (Maps\\Thornvale.m3d)");
}

// The tests delete files, so they work on their own copy of the sample game directory.
class MissionOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "recent_missions_XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so root can be taken from it
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The target directory already exists, so the contents of gamedata land directly in it,
        // without a gamedata level between.
        fs::copy(fs::path(VANTORRA_SOURCE_DIR) / "gamedata", root, fs::copy_options::recursive);
        game = platform::GamePathFromHost(root);
    }
    void TearDown() override {
        // With an error code, a failed clean-up is not thrown out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    // The same directory as root, in the path form MissionOnDisk is given; file operations in the
    // tests use root.
    std::string game;
};

TEST_F(MissionOnDiskTest, NeedsTheMapAndTheAddFile) {
    EXPECT_TRUE(MissionOnDisk(game, "Maps\\Thornvale.m3d"));
    // Letter case as copied from Windows.
    EXPECT_TRUE(MissionOnDisk(game, "MAPS\\thornvale.m3d"));
    // A map without a mission.
    EXPECT_FALSE(MissionOnDisk(game, "Maps\\Ashford.m3d"));
    // The map stays in place, so the change of answer comes from the add file alone.
    fs::remove(root / "UserMissions" / "Thornvale.add");
    EXPECT_FALSE(MissionOnDisk(game, "Maps\\Thornvale.m3d"));
}

// The opposite case: the add file is still there and only the map is missing.
TEST_F(MissionOnDiskTest, MapGoneMeansMissionGone) {
    fs::remove(root / "Maps" / "Thornvale.m3d");
    EXPECT_FALSE(MissionOnDisk(game, "Maps\\Thornvale.m3d"));
}

// A map path that already begins with the game directory must not have that directory put in front
// of it again.
TEST_F(MissionOnDiskTest, FullMapPathIsTakenAsItStands) {
    EXPECT_TRUE(MissionOnDisk(game, game + "\\Maps\\Thornvale.m3d"));
}

} // namespace
