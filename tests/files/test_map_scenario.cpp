// LoadMap, FixDynGroupNames and MakeDynGroupName on a scenario made in a
// temporary copy of the sample game directory, with maps made by our writer.

#include "editor/files/map_file.h"
#include "editor/files/map_scenario.h"
#include "editor/model/check.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "tests/support/game_folder_test.h"
#include "tests/support/scoped_env.h"
#include "tools/mapgen/map_writer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

namespace {

// Builds a map image with the chunks TERR, ZON1, .DLL and ENDM in that order, then serializes it.
// The order and the 64-byte TERR body are part of the contract: CorruptMapWarnsAndChangesNothing
// computes byte offsets from them, so changing either one moves the bytes it damages.
Bytes MapWith(const Names& zones, const Names& groups, int unitsPerGroup = 3) {
    std::vector<MapZone> zoneRecords;
    for (const std::string& name : zones) {
        MapZone zone;
        zone.name = name;
        zoneRecords.push_back(zone);
    }
    std::vector<MapGroup> groupRecords;
    for (const std::string& name : groups) {
        MapGroup group;
        group.name = name;
        // The units keep their default contents; their number is what matters here, since it sets
        // how long a group's record is. The cast turns a negative count into a huge size, so pass
        // zero or more.
        group.units.resize(static_cast<std::size_t>(unitsPerGroup));
        groupRecords.push_back(group);
    }
    MapImage image;
    image.signature = "4DMP";
    image.chunks.push_back({"TERR", FillerChunkBody(64, 3)});
    image.chunks.push_back({"ZON1", ZoneChunkBody(zoneRecords, groupRecords)});
    image.chunks.push_back({".DLL", ScriptPathChunkBody("")});
    image.chunks.push_back({"ENDM", {}});
    return SerializeMap(image);
}

// Copies the list into plain strings, so the result keeps its values when the scenario changes
// later, and comparisons check order as well as content.
Names Texts(const TextList& list) {
    return Names(list.begin(), list.end());
}

// Yields count distinct names, numbered from zero: Numbered("Zone", 3) gives Zone0, Zone1, Zone2.
Names Numbered(const std::string& base, int count) {
    Names names;
    for (int i = 0; i < count; ++i) {
        names.push_back(base + std::to_string(i));
    }
    return names;
}

class MapScenario : public testsupport::GameFolderTest {
protected:
    void SetUp() override {
        folder.CopySample({"Data"});
        fs::create_directories(game / "Maps");

        // Boxes go to a recorder instead of being answered unseen.
        platform::SetMessageBoxPresenter([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            return request.defaultResult;
        });

        StringTable::Load(GameDirectory());
        scenario = std::make_unique<Scenario>(game);
        scenario->ResetObjects();
    }

    void TearDown() override {
        // The presenter's lambda holds this fixture's pointer, so it has to be removed before the
        // fixture is destroyed; a later message box would otherwise write into a dead object.
        platform::SetMessageBoxPresenter({});
        scenario.reset();
        StringTable::Clear();
    }

    // A map file under the game directory; returns its full game path.
    std::string PutMap(const std::string& name, const Bytes& bytes) {
        // Writing a name that already exists replaces the file, which NoPathRereadsTheCurrentMap
        // uses to simulate an edited map.
        WriteMapBytes(game / "Maps" / name, bytes);
        return platform::GamePathFromHost(game / "Maps" / name);
    }

    // What LoadMap may change, to show that a failure changes none of it.
    struct State {
        Names zones, groups;
        std::string directory, mission;
        // The defaulted comparison covers exactly the members declared here. Anything else LoadMap
        // comes to change needs a member here and a value in Snapshot, or the "changes nothing"
        // tests will miss it.
        bool operator==(const State&) const = default;
    };
    State Snapshot() const {
        // The values are matched to State's members by position. Swapping the two lists or the two
        // strings would still compile.
        return {Texts(scenario->Zones()), Texts(scenario->MapGroups()), scenario->MapDirectory(),
                scenario->MissionName()};
    }

    // Checks the single recorded box and then empties the recorder, so the next call in the same
    // test counts from zero again.
    void ExpectOneWarning(const char* key) {
        // Guards the boxes[0] accesses below. A failed ASSERT leaves this helper but not the
        // calling test, and in that case the boxes are not cleared.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Plotwright");
        EXPECT_EQ(boxes[0].text, Txt(key));
        // If the key had no text, both sides of the comparison above could be empty and still
        // match; this check catches that.
        EXPECT_FALSE(boxes[0].text.empty()) << key << " is missing from Data\\str";
        EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
        EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::Ok);
        boxes.clear();
    }

    // This initializer reads root, which works because the base class is constructed before the
    // members of this class. Both variables are therefore set before SetUp runs.
    const testsupport::ScopedEnv driveD{"VANTORRA_DRIVE_D", (root / "drive_d").string()};
    const testsupport::ScopedEnv boxesShown{"VANTORRA_NO_DIALOGS", std::nullopt};
    std::unique_ptr<Scenario> scenario;
    std::vector<platform::MessageBoxRequest> boxes;
};

} // namespace

TEST_F(MapScenario, FillsZonesGroupsDirectoryAndMissionName) {
    std::string path = PutMap("Bay.m3d", MapWith({"Ford", "Hilltop"}, {"Vanguard"}));
    ASSERT_TRUE(LoadMap(*scenario, path));
    EXPECT_EQ(Texts(scenario->Zones()), (Names{"Ford", "Hilltop"}));
    EXPECT_EQ(Texts(scenario->MapGroups()), (Names{"Vanguard"}));
    EXPECT_EQ(scenario->MissionName(), "Bay");
    // The converted directory path has no separator at its end, so the test adds the backslash
    // that MapDirectory is expected to keep.
    EXPECT_EQ(scenario->MapDirectory(), platform::GamePathFromHost(game / "Maps") + "\\");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MapScenario, DrivePathGivesDirectoryWithTrailingBackslash) {
    fs::create_directories(root / "drive_d" / "Maps");
    // Written directly because PutMap places files under the game directory, while this map has to
    // lie in the host folder that stands for drive D.
    WriteMapBytes(root / "drive_d" / "Maps" / "Bay.m3d", MapWith({"Ford"}, {}));
    ASSERT_TRUE(LoadMap(*scenario, "D:\\Maps\\Bay.m3d"));
    EXPECT_EQ(scenario->MissionName(), "Bay");
    EXPECT_EQ(scenario->MapDirectory(), "D:\\Maps\\");
    EXPECT_EQ(Texts(scenario->Zones()), (Names{"Ford"}));
}

TEST_F(MapScenario, RelativePathIsTakenFromTheGameDirectory) {
    PutMap("Bay.m3d", MapWith({"Ford"}, {"Vanguard"}));
    fs::path previous = fs::current_path();
    // From here a path resolved against the process's working directory would look for
    // root/maps/bay.m3d instead of the map under the game directory.
    fs::current_path(root);                          // elsewhere
    bool read = LoadMap(*scenario, "maps\\bay.m3d"); // cased differently, too
    // The working directory belongs to the whole process, so it is restored before ASSERT_TRUE,
    // which would leave the test on failure and skip the restore.
    fs::current_path(previous);
    ASSERT_TRUE(read);
    // Directory and mission name keep the caller's spelling, "maps" and "bay", not the case used
    // on disk.
    EXPECT_EQ(scenario->MapDirectory(), "maps\\");
    EXPECT_EQ(scenario->MissionName(), "bay");
    EXPECT_EQ(Texts(scenario->MapGroups()), (Names{"Vanguard"}));
}

TEST_F(MapScenario, NoPathRereadsTheCurrentMap) {
    std::string path = PutMap("Bay.m3d", MapWith({"Ford", "Hilltop"}, {"Vanguard", "Rear"}));
    ASSERT_TRUE(LoadMap(*scenario, path));
    State first = Snapshot();
    ASSERT_TRUE(LoadMap(*scenario));
    EXPECT_EQ(Snapshot(), first);

    // Changes made meanwhile in the map editor appear.
    PutMap("Bay.m3d", MapWith({"Ford", "Hilltop", "Mill"}, {"Rear"}));
    // An empty path means the same as no path: the map is found again from the stored directory
    // and mission name.
    ASSERT_TRUE(LoadMap(*scenario, ""));
    EXPECT_EQ(Texts(scenario->Zones()), (Names{"Ford", "Hilltop", "Mill"}));
    EXPECT_EQ(Texts(scenario->MapGroups()), (Names{"Rear"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MapScenario, NoPathAndNoCurrentMapDoesNothing) {
    // A scenario with something in it makes the check meaningful: clearing the lists before
    // noticing that there is no map would lose "Kept".
    scenario->Zones().Add("Kept");
    State before = Snapshot();
    EXPECT_FALSE(LoadMap(*scenario));
    EXPECT_EQ(Snapshot(), before);
    // A directory alone is not enough to name a map.
    scenario->SetMapDirectory("Maps\\");
    EXPECT_FALSE(LoadMap(*scenario)); // still no mission name
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MapScenario, MapWithoutZoneChunkEmptiesZonesAndGroups) {
    std::string good = PutMap("Bay.m3d", MapWith({"Ford"}, {"Vanguard"}));
    // Loading a filled map first makes the later zero counts prove that old entries were removed,
    // not that the lists had been empty from the start.
    ASSERT_TRUE(LoadMap(*scenario, good));
    MapImage bare;
    bare.chunks.push_back({"ENDM", {}});
    std::string path = PutMap("Bare.m3d", SerializeMap(bare));
    ASSERT_TRUE(LoadMap(*scenario, path));
    EXPECT_EQ(scenario->Zones().Count(), 0);
    EXPECT_EQ(scenario->MapGroups().Count(), 0);
    EXPECT_EQ(scenario->MissionName(), "Bare");
}

TEST_F(MapScenario, MissingMapWarnsAndChangesNothing) {
    std::string path = PutMap("Bay.m3d", MapWith({"Ford"}, {"Vanguard"}));
    ASSERT_TRUE(LoadMap(*scenario, path));
    State before = Snapshot();

    EXPECT_FALSE(LoadMap(*scenario, platform::GamePathFromHost(game / "Maps" / "Other.m3d")));
    ExpectOneWarning("txtNoMapFile");
    EXPECT_EQ(Snapshot(), before);

    // A re-read while the map is briefly missing keeps everything.
    fs::rename(game / "Maps" / "Bay.m3d", game / "Maps" / "Bay.bak");
    EXPECT_FALSE(LoadMap(*scenario));
    ExpectOneWarning("txtNoMapFile");
    EXPECT_EQ(Snapshot(), before);
    fs::rename(game / "Maps" / "Bay.bak", game / "Maps" / "Bay.m3d");
    // The reload without a path succeeds because the failed attempts left the stored directory and
    // mission name pointing at Bay.
    EXPECT_TRUE(LoadMap(*scenario));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MapScenario, CorruptMapWarnsAndChangesNothing) {
    std::string good = PutMap("Bay.m3d", MapWith({"Ford"}, {"Vanguard"}));
    ASSERT_TRUE(LoadMap(*scenario, good));
    State before = Snapshot();

    Bytes badSignature = MapWith({"Z"}, {});
    badSignature[0] = '6';
    Bytes longName = MapWith({"Zone"}, {});
    // Start of the ZON1 body: the file header, then TERR's 8-byte chunk header and 64-byte body,
    // then ZON1's own 8-byte header. The body opens with 8 bytes of counts, zones at +0 and groups
    // at +4, so the first zone record begins at zoneBody + 8.
    std::size_t zoneBody = kMapHeaderSize + 8 + 64 + 8;
    longName[zoneBody + 8 + 17] = 128; // the first zone's length byte
    Bytes cut = MapWith({"Ford", "Hilltop"}, {"Vanguard"}, 5);
    // Keeps 8 + 36 + 10 = 54 bytes of the ZON1 body, so the file ends before the chunk does. Five
    // units per group make sure there is more to cut away.
    cut.resize(zoneBody + 8 + 2 * 18 + 10);
    Bytes manyGroups = MapWith({}, {"G"});
    manyGroups[zoneBody + 4] = 0x7F; // 127 groups in the space of one

    struct Case {
        const char* name;
        Bytes map;
    };
    for (const Case& c : {Case{"signature", badSignature}, Case{"name_length", longName},
                          Case{"cut_off", cut}, Case{"group_count", manyGroups}}) {
        SCOPED_TRACE(c.name);
        // The file names differ from Bay, so a mission name stored before the map was found to be
        // corrupt would show up in the snapshot.
        std::string path = PutMap(std::string("Broken_") + c.name + ".m3d", c.map);
        EXPECT_FALSE(LoadMap(*scenario, path));
        ExpectOneWarning("txtMapCorrupt");
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(MapScenario, FullListsAreReadAndOverfilledOnesRefusedUnchanged) {
    Names zones = Numbered("Zone", kListCapacity);
    Names groups = Numbered("Group", kListCapacity);
    // Exactly kListCapacity entries must still load; the cases below go one beyond it.
    ASSERT_TRUE(LoadMap(*scenario, PutMap("Full.m3d", MapWith(zones, groups, 1))));
    EXPECT_EQ(Texts(scenario->Zones()), zones);
    EXPECT_EQ(Texts(scenario->MapGroups()), groups);

    std::string small = PutMap("Small.m3d", MapWith({"Ford"}, {"Vanguard"}));
    ASSERT_TRUE(LoadMap(*scenario, small));
    State before = Snapshot();
    // One list is overfilled at a time, so the limit is tested separately for zones and for
    // groups. Unlike a corrupt map, this raises EditorError instead of returning false with a
    // warning box.
    for (const auto& [name, map] :
         {std::pair{"zones", MapWith(Numbered("Z", kListCapacity + 1), {})},
          std::pair{"groups", MapWith({}, Numbered("G", kListCapacity + 1), 0)}}) {
        SCOPED_TRACE(name);
        std::string path = PutMap(std::string("Over_") + name + ".m3d", map);
        try {
            LoadMap(*scenario, path);
            ADD_FAILURE() << "no error";
        } catch (const EditorError& error) {
            EXPECT_STREQ(error.what(), "List is overfilled.");
        }
        // The snapshot must hold even though the call ended in an exception, so LoadMap may not
        // leave a partly filled list behind when it throws.
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(MapScenario, SampleMapsLoad) {
    fs::copy(fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "Maps", game / "Maps",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* name : {"Thornvale", "Ashford", "Greywater"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(LoadMap(*scenario, std::string("Maps\\") + name + ".m3d"));
        EXPECT_EQ(scenario->MissionName(), name);
        EXPECT_GT(scenario->Zones().Count(), 2);
        EXPECT_GE(scenario->MapGroups().Count(), 2);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MapScenario, FixDynGroupNames) {
    scenario->MapGroups().Clear();
    scenario->MapGroups().Add("Raiders");
    // A reference, not a copy, so the names changed by FixDynGroupNames are visible through dyn
    // afterwards.
    TextList& dyn = scenario->DynGroups();
    dyn.Clear();
    for (const char* text :
         {"Raiders", "Scouts_Dyn", "Scouts_Dyn", "Raiders", "raiders", "Own_Dyn"}) {
        dyn.Add(text);
    }
    // The fourth entry goes through both rules: "Raiders" matches the map group and becomes
    // "_Raiders", which the first entry already has by then, so it ends as "__Raiders". "raiders"
    // stays because the comparison is case-sensitive.
    FixDynGroupNames(*scenario);
    // Named like a map group: one "_"; equal to an earlier one: one more "_".
    EXPECT_EQ(Texts(dyn),
              (Names{"_Raiders", "Scouts_Dyn", "_Scouts_Dyn", "__Raiders", "raiders", "Own_Dyn"}));
}

TEST_F(MapScenario, MakeDynGroupName) {
    scenario->MapGroups().Clear();
    scenario->MapGroups().Add("Raiders");
    scenario->DynGroups().Clear();
    scenario->DynGroups().Add("Scouts_Dyn");
    struct Case {
        const char* proposed;
        const char* expected;
    };
    // "Scouts" gets an underscore because the list holds "Scouts_Dyn", yet "Scouts_Dyn" itself
    // comes back unchanged although it is in the list. An empty proposal stays empty.
    for (const Case& c :
         {Case{"Raiders", "_Raiders"}, Case{"Scouts", "_Scouts"}, Case{"Scouts_Dyn", "Scouts_Dyn"},
          Case{"raiders", "raiders"}, Case{"Escort", "Escort"}, Case{"", ""}}) {
        SCOPED_TRACE(c.proposed);
        EXPECT_EQ(MakeDynGroupName(*scenario, c.proposed), c.expected);
    }
}

TEST(SplitMapPath, DirectoryKeepsItsSeparatorAndBaseLosesItsExtension) {
    struct Case {
        const char* path;
        const char* directory;
        const char* base;
    };
    // The directory ends after the last backslash, slash or colon, and the base loses just its
    // last extension, so "Bay.v2.m3d" gives "Bay.v2". Directory and base may each be empty.
    for (const Case& c :
         {Case{"D:\\Maps\\Bay.m3d", "D:\\Maps\\", "Bay"}, Case{"Bay.m3d", "", "Bay"},
          Case{"C:Bay.m3d", "C:", "Bay"}, Case{"Maps/Bay.v2.m3d", "Maps/", "Bay.v2"},
          Case{"\\Maps\\Bay", "\\Maps\\", "Bay"}, Case{"Maps\\", "Maps\\", ""}}) {
        SCOPED_TRACE(c.path);
        MapPathParts parts = SplitMapPath(c.path);
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.baseName, c.base);
    }
}

TEST_F(MapScenario, PatchHoldsTheMissionScriptPathInTheMapsField) {
    Bytes original = MapWith({"Ford"}, {"Vanguard"});
    std::size_t field = FindScriptPathField(original).offset;
    // Filling the field with a visible byte shows what the patch does with the space behind the
    // new path.
    std::fill_n(original.begin() + static_cast<std::ptrdiff_t>(field), kMapScriptPathFieldSize,
                'x');
    PutMap("Bay.m3d", original);
    ASSERT_TRUE(LoadMap(*scenario, "Maps\\Bay.m3d"));
    const std::optional<MapScriptPathPatch> patch = PrepareMissionMapPatch(*scenario);
    ASSERT_TRUE(patch);

    std::string text = "UserMissions\\Bay\\Bay.cms";
    std::string expected(kMapScriptPathFieldSize, 'x');
    expected.replace(0, text.size(), text);
    // The path has 24 characters, so the NUL goes to index 24 and the bytes from 25 on remain 'x':
    // the patch keeps the old contents after the terminator.
    expected[text.size()] = '\0';
    EXPECT_EQ(patch->offset, field);
    EXPECT_EQ(patch->field, expected);
    // Preparing writes nothing.
    std::ifstream in(game / "Maps" / "Bay.m3d", std::ios::binary);
    Bytes after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, original);
}

TEST_F(MapScenario, PatchFailuresRaiseTheirTexts) {
    ASSERT_TRUE(LoadMap(*scenario, PutMap("Bay.m3d", MapWith({"Ford"}, {}))));
    struct Case {
        const char* name;
        // Stored as a function so that the damage happens after LoadMap has succeeded, just before
        // the patch is prepared. The order of the cases is harmless, since the second one writes
        // the file anew after the first removed it.
        std::function<void()> damage;
        std::string message;
    };
    fs::path map = game / "Maps" / "Bay.m3d";
    std::vector<Case> cases = {
        {"missing", [&] { fs::remove(map); }, Txt("txtNoMapFile")},
        {"signature",
         [&] {
             Bytes bytes = MapWith({"Ford"}, {});
             bytes[1] = 'X';
             WriteMapBytes(map, bytes);
         },
         Txt("txtMapCorrupt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        try {
            PrepareMissionMapPatch(*scenario);
            ADD_FAILURE() << "no error";
        } catch (const EditorError& error) {
            // The message is a std::string, so this compares the characters of what() and not
            // pointers.
            EXPECT_EQ(error.what(), c.message);
        }
    }

    // Without a path chunk the map stays as it is.
    MapImage noField;
    noField.chunks.push_back({"ENDM", {}});
    Bytes bytes = SerializeMap(noField);
    WriteMapBytes(map, bytes);
    // A map without the field is not an error: the result is empty and nothing is thrown.
    EXPECT_EQ(PrepareMissionMapPatch(*scenario), std::nullopt);
    std::ifstream in(map, std::ios::binary);
    EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
}

TEST_F(MapScenario, MissionNameWhoseScriptPathDoesNotFitIsRefusedFirst) {
    // "UserMissions\" + name + "\" + name + ".cms" and its NUL in 200 bytes.
    std::string longest(90, 'm');
    // With 90 characters the sum is 13 + 90 + 1 + 90 + 4 + 1 = 199 bytes, which fits. The name
    // counts twice, so one more character gives 201 and is refused.
    EXPECT_NO_THROW(CheckMissionScriptPathFits(longest));
    EXPECT_THROW(CheckMissionScriptPathFits(longest + "m"), EditorError);

    Bytes original = MapWith({"Ford"}, {});
    // Loading accepts the 91-character name; the length is refused when the patch is prepared, and
    // the file must still hold its original bytes afterwards.
    ASSERT_TRUE(LoadMap(*scenario, PutMap(longest + "m.m3d", original)));
    EXPECT_THROW(PrepareMissionMapPatch(*scenario), EditorError);
    std::ifstream in(game / "Maps" / (longest + "m.m3d"), std::ios::binary);
    EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              original);
}
