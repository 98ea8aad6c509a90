// The map reader, the script path field patch and the map writer, on maps
// made by our writer (and, for damaged maps, byte by byte).

#include "editor/files/map_file.h"
#include "editor/model/check.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tools/mapgen/map_writer.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;

namespace fs = std::filesystem;
using namespace testsupport;
using Bytes = std::vector<unsigned char>;

namespace {

// Makes a group whose units differ from each other: the first is {10, 2, 100, 7}, the third {12,
// 2, 102, 7}. The second value repeats the owner of the group.
MapGroup Group(std::string name, int unitCount) {
    MapGroup group;
    group.name = std::move(name);
    group.owner = 2;
    for (int i = 0; i < unitCount; ++i) {
        // The casts are required, since braces do not allow an int that is not a constant to
        // narrow to 16 bits.
        group.units.push_back(
            MapUnit{static_cast<std::uint16_t>(10 + i), 2, static_cast<std::uint16_t>(100 + i), 7});
    }
    return group;
}

MapZone Zone(std::string name) {
    MapZone zone;
    zone.name = std::move(name);
    zone.x = 12;
    zone.y = 34;
    zone.radius = 5;
    zone.kind = 1;
    return zone;
}

// A map with a terrain chunk, the zones, a script path chunk and the end chunk.
Bytes TypicalMap(const std::vector<MapZone>& zones, const std::vector<MapGroup>& groups,
                 std::string signature = "4DMP") {
    // The chunk order matters to the tests below. ZON1 starts right after the header and the TERR
    // chunk, and the path chunk comes behind ZON1, so a search for the path field has to step over
    // the zones first.
    MapImage image;
    image.signature = std::move(signature);
    image.header = {1, 0, 0, 0, 0x40, 0, 0x40, 0};
    // 300 bytes of body plus 4 for the tag and 4 for the size make 308, the number that later
    // tests add to kMapHeaderSize to reach the zone chunk.
    image.chunks.push_back({"TERR", FillerChunkBody(300, 1)});
    image.chunks.push_back({"ZON1", ZoneChunkBody(zones, groups)});
    image.chunks.push_back({".DLL", ScriptPathChunkBody("", 16)});
    image.chunks.push_back({"ENDM", {}});
    return SerializeMap(image);
}

// The signature and eight zero bytes, with no chunk behind them. The reader accepts this as a
// complete map, so the damaged cases can append broken bytes to it.
Bytes Header(std::string_view signature = "5DMP") {
    MapByteWriter out;
    out.Text(signature);
    out.Zeros(8);
    return out.Data();
}

// Header, then a "ZON1" chunk whose body is written by `body`; the chunk
// size covers what `body` wrote.
Bytes WithZoneBody(const std::function<void(MapByteWriter&)>& body) {
    MapByteWriter out;
    out.Text("5DMP");
    out.Zeros(8);
    // The value returned here has to reach EndChunk after the body is written, because the size is
    // not known before. No ENDM chunk is added, so the zone chunk ends exactly where the file
    // ends.
    std::size_t size = out.BeginChunk("ZON1");
    body(out);
    out.EndChunk(size);
    return out.Data();
}

// Writes the counts (one zone, no groups), the 17 bytes ahead of the name length, the length byte
// and the name bytes. The length and the number of bytes are separate so that a test can make them
// disagree.
void OneZoneWithLength(MapByteWriter& out, std::uint8_t length, std::size_t nameBytes) {
    out.U32(1);
    out.U32(0);
    out.Zeros(17);
    out.U8(length);
    out.Zeros(nameBytes);
}

// Writes a group record up to the end of its name, 50 bytes when the name is empty; the caller
// adds the unit entries. The count is written as given, so it can claim more units than follow.
// Names must stay under 256 bytes, or the cast would cut the length.
void GroupHeader(MapByteWriter& out, std::uint32_t units, std::string_view name) {
    out.Zeros(8);
    out.U32(units);
    out.Zeros(37);
    out.U8(static_cast<std::uint8_t>(name.size()));
    out.Text(name);
}

using Names = std::vector<std::string>;

} // namespace

// ---- reading ---------------------------------------------------------------

TEST(MapReader, ZonesAndGroupsInFileOrder) {
    Bytes map = TypicalMap({Zone("Ford"), Zone("Hilltop")}, {Group("Vanguard", 2)});
    MapContents contents = ReadMapData(map);
    ASSERT_EQ(contents.status, MapReadStatus::Read) << contents.problem;
    EXPECT_EQ(contents.zones, (Names{"Ford", "Hilltop"}));
    EXPECT_EQ(contents.groups, (Names{"Vanguard"}));
    // A problem text belongs to failures, so a successful read leaves it empty.
    EXPECT_TRUE(contents.problem.empty());
}

TEST(MapReader, UnitEntriesAreSkippedBeforeTheNextGroup) {
    // The groups have three, zero and one units. If the reader skipped too few or too many entry
    // bytes after "Three", it would take the name of "None" from the wrong place.
    Bytes map = TypicalMap({}, {Group("Three", 3), Group("None", 0), Group("Last", 1)});
    MapContents contents = ReadMapData(map);
    ASSERT_EQ(contents.status, MapReadStatus::Read) << contents.problem;
    EXPECT_EQ(contents.groups, (Names{"Three", "None", "Last"}));
    EXPECT_TRUE(contents.zones.empty());
}

TEST(MapReader, EverySignatureIsAccepted) {
    for (const char* signature : {"3DMP", "4DMP", "5DMP"}) {
        SCOPED_TRACE(signature);
        MapContents contents = ReadMapData(TypicalMap({Zone("Z")}, {}, signature));
        EXPECT_EQ(contents.status, MapReadStatus::Read);
        EXPECT_EQ(contents.zones, (Names{"Z"}));
    }
}

TEST(MapReader, NamesKeepTheirBytes) {
    // The longest name the format allows, placed next to an empty one: both ends of the range must
    // come back as entries of their own.
    std::string longest(kMapNameLimit, 'w');
    std::string cyrillic = "\xC1\xF0\xE5\xE4"; // 1251 bytes, kept as they are
    Bytes map = TypicalMap({Zone(""), Zone(longest), Zone(cyrillic)}, {Group("a b", 0)});
    MapContents contents = ReadMapData(map);
    ASSERT_EQ(contents.status, MapReadStatus::Read) << contents.problem;
    EXPECT_EQ(contents.zones, (Names{"", longest, cyrillic}));
    EXPECT_EQ(contents.groups, (Names{"a b"}));
}

TEST(MapReader, MapWithoutZoneChunkHasNoNames) {
    MapImage image;
    image.chunks.push_back({"TERR", FillerChunkBody(40, 2)});
    SCOPED_TRACE("ends without ENDM");
    // Running out of bytes exactly at a chunk border is a normal end, so the ENDM chunk is not
    // required.
    MapContents plain = ReadMapData(SerializeMap(image));
    EXPECT_EQ(plain.status, MapReadStatus::Read);
    EXPECT_TRUE(plain.zones.empty() && plain.groups.empty());

    // What follows the end chunk is never looked at, not even a zone chunk.
    image.chunks.push_back({"ENDM", {}});
    image.chunks.push_back({"ZON1", ZoneChunkBody({Zone("After")}, {})});
    Bytes afterEnd = SerializeMap(image);
    // One byte is too short for a chunk tag and would make the map corrupt if the reader went on
    // past ENDM.
    afterEnd.push_back(0xEE); // a stray byte past everything
    MapContents ended = ReadMapData(afterEnd);
    EXPECT_EQ(ended.status, MapReadStatus::Read) << ended.problem;
    EXPECT_TRUE(ended.zones.empty());

    // A map may have no chunks at all.
    MapContents headerOnly = ReadMapData(Header());
    EXPECT_EQ(headerOnly.status, MapReadStatus::Read);
}

TEST(MapReader, EmptyChunksAreSkipped) {
    MapImage image;
    // An empty body gives a size of 4, the smallest valid one, since the size counts its own
    // field. The zone chunk behind it must still be found.
    image.chunks.push_back({"NONE", {}});
    image.chunks.push_back({"ZON1", ZoneChunkBody({Zone("Only")}, {})});
    MapContents contents = ReadMapData(SerializeMap(image));
    ASSERT_EQ(contents.status, MapReadStatus::Read) << contents.problem;
    EXPECT_EQ(contents.zones, (Names{"Only"}));
}

// The map comes from a function, so it is built when its test runs and not while the tests are
// being registered.
struct CorruptCase {
    const char* name;
    std::function<Bytes()> make;
};

void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

class CorruptMap : public ::testing::TestWithParam<CorruptCase> {};

// Names read before the damage must not leak out. In second_group_cut_off the group "First" is
// complete, yet the group list has to be empty.
TEST_P(CorruptMap, IsReportedAndYieldsNoNames) {
    Bytes map = GetParam().make();
    MapContents contents = ReadMapData(map);
    EXPECT_EQ(contents.status, MapReadStatus::Corrupt);
    EXPECT_FALSE(contents.problem.empty());
    EXPECT_TRUE(contents.zones.empty());
    EXPECT_TRUE(contents.groups.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptMap,
    ::testing::Values(
        CorruptCase{"empty_file", [] { return Bytes{}; }},
        CorruptCase{"short_signature",
                    [] {
                        return Bytes{'4', 'D', 'M'};
                    }},
        CorruptCase{"unknown_signature", [] { return TypicalMap({Zone("Z")}, {}, "6DMP"); }},
        CorruptCase{"lower_case_signature", [] { return TypicalMap({Zone("Z")}, {}, "4dmp"); }},
        CorruptCase{"header_cut_off", [] { return Bytes{'3', 'D', 'M', 'P', 0, 0, 0}; }},
        CorruptCase{"tag_cut_off",
                    [] {
                        // Two bytes of a tag are neither a clean end nor a chunk.
                        Bytes map = Header();
                        map.insert(map.end(), {'Z', 'O'});
                        return map;
                    }},
        CorruptCase{"size_cut_off",
                    [] {
                        Bytes map = Header();
                        // The tag is whole, but only two of the four size bytes are there.
                        map.insert(map.end(), {'T', 'E', 'R', 'R', 8, 0});
                        return map;
                    }},
        CorruptCase{"size_below_its_own_field",
                    [] {
                        MapByteWriter out;
                        out.Text("5DMP");
                        out.Zeros(8);
                        out.Text("TERR");
                        // A size below 4 does not even cover its own field. The 16 bytes that
                        // follow keep the file long enough, so the small size is the sole fault.
                        out.U32(3);
                        out.Zeros(16);
                        return out.Data();
                    }},
        CorruptCase{"size_zero",
                    [] {
                        MapByteWriter out;
                        out.Text("5DMP");
                        out.Zeros(8);
                        out.Text("ENDM");
                        // The end chunk must have a valid size as well; finding its tag is not
                        // enough.
                        out.U32(0);
                        return out.Data();
                    }},
        CorruptCase{"skipped_chunk_points_outside",
                    [] {
                        MapByteWriter out;
                        out.Text("5DMP");
                        out.Zeros(8);
                        out.Text("TERR");
                        // The size promises 11 bytes of body and 10 follow, so the chunk ends one
                        // byte outside the file.
                        out.U32(4 + 11);
                        out.Zeros(10);
                        return out.Data();
                    }},
        CorruptCase{"huge_size",
                    [] {
                        MapByteWriter out;
                        out.Text("5DMP");
                        out.Zeros(8);
                        out.Text("TERR");
                        // Added to a position in 32-bit arithmetic, this size would wrap to one
                        // byte before it and seem to lie inside the file. The check has to hold
                        // without such a wrap.
                        out.U32(0xFFFFFFFFu);
                        out.Zeros(64);
                        return out.Data();
                    }},
        CorruptCase{"end_chunk_points_outside",
                    [] {
                        MapByteWriter out;
                        out.Text("5DMP");
                        out.Zeros(8);
                        out.Text("ENDM");
                        // The size claims 36 bytes of body that are not there. It is checked
                        // although nothing behind the end chunk gets read.
                        out.U32(40);
                        return out.Data();
                    }},
        CorruptCase{"zone_chunk_points_outside",
                    [] {
                        Bytes map = WithZoneBody([](MapByteWriter& out) {
                            out.U32(0);
                            out.U32(0);
                        });
                        // Skips the four tag bytes to the low byte of the size. The two counts
                        // give 4 + 8 = 12; with 13 the chunk ends one byte past the file.
                        map[kMapHeaderSize + 4] += 1;
                        return map;
                    }},
        CorruptCase{"counts_cut_off",
                    [] { return WithZoneBody([](MapByteWriter& out) { out.U32(0); }); }},
        CorruptCase{"zone_length_128",
                    [] {
                        // All 128 name bytes are present, so the length limit alone makes this map
                        // corrupt.
                        return WithZoneBody(
                            [](MapByteWriter& out) { OneZoneWithLength(out, 128, 200); });
                    }},
        CorruptCase{"zone_length_255",
                    [] {
                        // 255 is the largest value of the length byte and would be -1 if it were
                        // read as a signed one.
                        return WithZoneBody(
                            [](MapByteWriter& out) { OneZoneWithLength(out, 255, 300); });
                    }},
        CorruptCase{"zone_name_cut_off",
                    [] {
                        // The length 20 is allowed, but the name has 19 bytes left.
                        return WithZoneBody(
                            [](MapByteWriter& out) { OneZoneWithLength(out, 20, 19); });
                    }},
        CorruptCase{"group_length_128",
                    [] {
                        return WithZoneBody([](MapByteWriter& out) {
                            out.U32(0);
                            out.U32(1);
                            // The record is written by hand because GroupHeader takes the length
                            // from the name. The 200 bytes after the length leave its value as the
                            // fault.
                            out.Zeros(8);
                            out.U32(0);
                            out.Zeros(37);
                            out.U8(128);
                            out.Zeros(200);
                        });
                    }},
        CorruptCase{"zone_count_beyond_file",
                    [] {
                        return WithZoneBody([](MapByteWriter& out) {
                            out.U32(3);
                            out.U32(0);
                            // Room for two of the three zones, then 17 bytes of the third: one
                            // short of its length byte.
                            out.Zeros(2 * kMapZoneRecordMinSize + 17);
                        });
                    }},
        CorruptCase{"negative_zone_count",
                    [] {
                        return WithZoneBody([](MapByteWriter& out) {
                            // As a signed 32-bit number this is -2147483648, which must not pass
                            // as "fewer than fit".
                            out.U32(0x80000000u);
                            out.U32(0);
                            out.Zeros(64);
                        });
                    }},
        CorruptCase{"group_count_beyond_file",
                    [] {
                        return WithZoneBody([](MapByteWriter& out) {
                            out.U32(0);
                            // One group record follows, so the count is far beyond what the chunk
                            // can hold.
                            out.U32(0xFFFFFFFFu);
                            GroupHeader(out, 0, "G");
                        });
                    }},
        CorruptCase{"unit_count_beyond_file",
                    [] {
                        return WithZoneBody([](MapByteWriter& out) {
                            out.U32(0);
                            out.U32(1);
                            GroupHeader(out, 4, "G");
                            // Four units are claimed; three entries and 7 bytes follow.
                            out.Zeros(3 * kMapUnitEntrySize + 7);
                        });
                    }},
        CorruptCase{"huge_unit_count",
                    [] {
                        return WithZoneBody([](MapByteWriter& out) {
                            out.U32(0);
                            out.U32(1);
                            // Times an entry size that is a multiple of 8, this count becomes 0 in
                            // 32-bit arithmetic, so a size check that multiplied that way would
                            // let it through.
                            GroupHeader(out, 0x20000000u, "G");
                        });
                    }},
        CorruptCase{"second_group_cut_off",
                    [] {
                        return WithZoneBody([](MapByteWriter& out) {
                            out.U32(0);
                            out.U32(2);
                            GroupHeader(out, 1, "First");
                            out.Zeros(kMapUnitEntrySize);
                            // The first group and its one unit are complete; the second stops one
                            // byte below the smallest possible record.
                            out.Zeros(kMapGroupRecordMinSize - 1);
                        });
                    }}),
    [](const ::testing::TestParamInfo<CorruptCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST(MapReader, CountsThatJustFitAreRead) {
    // The smallest records: empty names, no units, and nothing after them.
    Bytes map = WithZoneBody([](MapByteWriter& out) {
        // Two zones of 18 bytes and a group of 50 fill the chunk to its last byte. This is the
        // other side of the cases above that are a byte short: a check that is too strict by one
        // fails here.
        out.U32(2);
        out.U32(1);
        for (int i = 0; i < 2; ++i) {
            out.Zeros(17);
            out.U8(0);
        }
        GroupHeader(out, 0, "");
    });
    MapContents contents = ReadMapData(map);
    ASSERT_EQ(contents.status, MapReadStatus::Read) << contents.problem;
    EXPECT_EQ(contents.zones, (Names{"", ""}));
    EXPECT_EQ(contents.groups, (Names{""}));
}

TEST(MapReader, FileReadsLikeMemory) {
    const TempFolder dir{"map_file"};
    Bytes map =
        TypicalMap({Zone("Ford"), Zone("Hilltop")}, {Group("Vanguard", 3), Group("Rear", 1)});
    WriteMapBytes(dir.Path() / "Bay.m3d", map);
    MapContents fromFile = ReadMapFile(dir.Path() / "Bay.m3d");
    MapContents fromMemory = ReadMapData(map);
    ASSERT_EQ(fromFile.status, MapReadStatus::Read) << fromFile.problem;
    EXPECT_EQ(fromFile.zones, fromMemory.zones);
    EXPECT_EQ(fromFile.groups, fromMemory.groups);

    Bytes damaged = map;
    // The 30 bytes are the two counts (8) and the whole record of "Ford" (17 + 1 + 4), so the file
    // ends just where "Hilltop" would begin.
    damaged.resize(kMapHeaderSize + 308 + 8 + 30); // inside the zone records
    WriteFile(dir.Path() / "Cut.m3d", damaged);
    EXPECT_EQ(ReadMapFile(dir.Path() / "Cut.m3d").status, MapReadStatus::Corrupt);
}

TEST(MapReader, MissingFileOrFolderCannotBeOpened) {
    const TempFolder dir{"map_file"};
    EXPECT_EQ(ReadMapFile(dir.Path() / "Missing.m3d").status, MapReadStatus::CannotOpen);
    // A folder with a map's name must count as a file that cannot be opened, not as a corrupt map.
    fs::create_directory(dir.Path() / "Folder.m3d");
    EXPECT_EQ(ReadMapFile(dir.Path() / "Folder.m3d").status, MapReadStatus::CannotOpen);
}

// ---- the script path field -------------------------------------------------

class MapPatch : public ::testing::Test {
protected:
    // A map whose path field is filled with 'x' so that kept bytes show.
    Bytes MarkedMap() {
        // Also leaves no NUL in the field, so a patch that forgot to write one would show.
        Bytes map = TypicalMap({Zone("Ford")}, {Group("Vanguard", 3)});
        MapFieldLocation location = FindScriptPathField(map);
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns bytes.
        EXPECT_TRUE(location.found);
        for (int i = 0; i < kMapScriptPathFieldSize; ++i) {
            map[location.offset + static_cast<std::size_t>(i)] = 'x';
        }
        return map;
    }
    // The file name is fixed, so a second call within a test replaces the map of the first.
    fs::path Put(const Bytes& map) {
        fs::path path = dir.Path() / "Bay.m3d";
        WriteFile(path, map);
        return path;
    }
    // GoogleTest builds a new fixture object for each test, so the folder is not carried over from
    // one test to the next.
    const TempFolder dir{"map_file"};
};

TEST_F(MapPatch, WritesTextAndNulAndKeepsTheRest) {
    Bytes before = MarkedMap();
    fs::path path = Put(before);
    std::string text = "UserMissions\\Bay\\Bay.cms";
    ASSERT_EQ(WriteMapScriptPath(path, text), MapPatchStatus::Patched);

    Bytes after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // The offset comes from the map before the patch, so the expected bytes do not depend on what
    // the patch wrote.
    std::size_t field = FindScriptPathField(before).offset;
    Bytes expected = before;
    std::copy(text.begin(), text.end(), expected.begin() + static_cast<std::ptrdiff_t>(field));
    // The text has 24 characters, so the NUL goes to field + 24 and the 'x' bytes start again at
    // field + 25.
    expected[field + text.size()] = 0;
    EXPECT_EQ(after, expected); // the text, its NUL, and 'x' for the rest of the field

    MapContents contents = ReadMapFile(path);
    EXPECT_EQ(contents.zones, (Names{"Ford"}));
    EXPECT_EQ(contents.groups, (Names{"Vanguard"}));

    // Patching again with the same text changes nothing.
    ASSERT_EQ(WriteMapScriptPath(path, text), MapPatchStatus::Patched);
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(MapPatch, LongestTextFitsAndLongerIsRefusedUntouched) {
    Bytes before = MarkedMap();
    fs::path path = Put(before);
    // As long as the field itself, which leaves no place for the NUL.
    std::string tooLong(kMapScriptPathFieldSize, 'p');
    EXPECT_FALSE(ScriptPathFits(tooLong));
    EXPECT_EQ(WriteMapScriptPath(path, tooLong), MapPatchStatus::TextTooLong);
    EXPECT_EQ(ReadBytes(path), before);
    // A NUL inside the text would end the path early for a reader. The length 3 is needed, since
    // without it the string would stop at "a" and fit.
    EXPECT_FALSE(ScriptPathFits(std::string("a\0b", 3)));

    std::string longest(kMapScriptPathFieldSize - 1, 'q');
    EXPECT_TRUE(ScriptPathFits(longest));
    ASSERT_EQ(WriteMapScriptPath(path, longest), MapPatchStatus::Patched);
    Bytes after = ReadBytes(path);
    std::size_t field = FindScriptPathField(before).offset;
    // The NUL takes the last byte of the field.
    EXPECT_EQ(after[field + longest.size()], 0);
    // This is the first byte behind the field; a patch that wrote one byte too many would change
    // it.
    EXPECT_EQ(after[field + longest.size() + 1], before[field + longest.size() + 1]);
}

TEST_F(MapPatch, MapsThatCannotBePatchedStayAsTheyWere) {
    struct Case {
        const char* name;
        Bytes map;
        MapPatchStatus expected;
    };
    MapImage noPathChunk;
    noPathChunk.chunks.push_back({"ZON1", ZoneChunkBody({Zone("Z")}, {})});
    noPathChunk.chunks.push_back({"ENDM", {}});
    // Copies the map that already ends with ENDM, so the path chunk added next lies behind the end
    // and must not be found.
    MapImage afterEnd = noPathChunk;
    afterEnd.chunks.push_back({".DLL", ScriptPathChunkBody("")});
    MapImage shortField;
    // One byte less than the field needs. The chunk itself is well formed, yet the result is
    // Corrupt and not NoScriptPathChunk.
    shortField.chunks.push_back({".DLL", Bytes(kMapScriptPathFieldSize - 1, 0)});
    Bytes cut = TypicalMap({Zone("Ford")}, {});
    // The ENDM chunk takes the last 8 bytes, so 22 more are lost from the path chunk.
    cut.resize(cut.size() - 30); // inside the path chunk
    Bytes badZoneSize = TypicalMap({Zone("Ford")}, {});
    // The second byte of a little-endian size: 0xFF there makes the size at least 65280, far more
    // than the whole map. The search has to notice this although it has no use for the zones
    // themselves.
    badZoneSize[kMapHeaderSize + 308 + 4 + 1] = 0xFF; // the zone chunk size, skipped on the way

    std::vector<Case> cases = {
        {"no_path_chunk", SerializeMap(noPathChunk), MapPatchStatus::NoScriptPathChunk},
        {"path_chunk_after_end", SerializeMap(afterEnd), MapPatchStatus::NoScriptPathChunk},
        {"short_field", SerializeMap(shortField), MapPatchStatus::Corrupt},
        {"path_chunk_cut_off", cut, MapPatchStatus::Corrupt},
        {"bad_zone_chunk_size", badZoneSize, MapPatchStatus::Corrupt},
        {"bad_signature", TypicalMap({}, {}, "MP3D"), MapPatchStatus::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = Put(c.map);
        EXPECT_EQ(WriteMapScriptPath(path, "UserMissions\\Bay\\Bay.cms"), c.expected);
        // A refused patch must not leave a partly written map behind.
        EXPECT_EQ(ReadBytes(path), c.map);
    }
    EXPECT_EQ(WriteMapScriptPath(dir.Path() / "Missing.m3d", "a"), MapPatchStatus::CannotOpen);
    // Opening a file for writing can create it; a patch of a missing map must not.
    EXPECT_FALSE(fs::exists(dir.Path() / "Missing.m3d"));
}

TEST(MapField, FoundBehindOtherChunks) {
    Bytes map = TypicalMap({Zone("Ford")}, {Group("G", 2)});
    MapFieldLocation location = FindScriptPathField(map);
    ASSERT_EQ(location.status, MapReadStatus::Read);
    ASSERT_TRUE(location.found);
    // header, TERR (8 + 300), ZON1 (8 + body), then the .DLL tag and size
    std::size_t zoneBody = ZoneChunkBody({Zone("Ford")}, {Group("G", 2)}).size();
    EXPECT_EQ(location.offset, kMapHeaderSize + 308 + 8 + zoneBody + 8);
}

// ---- the writer ------------------------------------------------------------

TEST(MapWriter, RefusesWhatTheFormatCannotHold) {
    EXPECT_THROW(ZoneChunkBody({Zone(std::string(kMapNameLimit + 1, 'n'))}, {}), EditorError);
    // 200 would still fit into the length byte, so it is the name limit that has to refuse it.
    EXPECT_THROW(ZoneChunkBody({}, {Group(std::string(200, 'g'), 0)}), EditorError);
    EXPECT_THROW(ScriptPathChunkBody(std::string(kMapScriptPathFieldSize, 'p')), EditorError);
    MapImage badTag;
    // A tag with three characters would shift the size and all that follows by one byte.
    badTag.chunks.push_back({"ZON", {}});
    EXPECT_THROW(SerializeMap(badTag), EditorError);
    MapImage badSignature;
    // What is refused here is the wrong length. The reader tests have the writer produce "6DMP"
    // and "4dmp", so it must go on accepting four-character signatures that the reader rejects.
    badSignature.signature = "4DM";
    EXPECT_THROW(SerializeMap(badSignature), EditorError);
}

TEST(MapWriter, ChunkSizesCountTheSizeField) {
    MapImage image;
    image.chunks.push_back({"ABCD", Bytes{1, 2, 3}});
    image.chunks.push_back({"ENDM", {}});
    // The image sets neither signature nor header, so the defaults show: 5DMP and eight zero
    // bytes. The size of ABCD is 4 + 3 = 7 and that of the empty ENDM is 4, both with the low byte
    // first.
    Bytes expected = {'5', 'D', 'M', 'P', 0, 0, 0, 0,   0,   0,   0,   0, 'A', 'B', 'C', 'D',
                      7,   0,   0,   0,   1, 2, 3, 'E', 'N', 'D', 'M', 4, 0,   0,   0};
    EXPECT_EQ(SerializeMap(image), expected);
}

TEST(MapWriter, WriteFailureNamesTheFile) {
    const TempFolder dir{"map_file"};
    // The parent folder is not created, so the file cannot be opened for writing.
    fs::path path = dir.Path() / "no_such_folder" / "Bay.m3d";
    try {
        WriteMapBytes(path, Header());
        FAIL() << "no error";
    } catch (const EditorError& error) {
        // Looks for the file name alone, which leaves the rest of the message free to change.
        EXPECT_NE(std::string(error.what()).find("Bay.m3d"), std::string::npos) << error.what();
    }
}
