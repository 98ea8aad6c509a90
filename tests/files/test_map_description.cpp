// The map description reader of the mapgen tool, and the committed sample maps
// of gamedata/Maps against the descriptions they are made from.

#include "editor/files/map_file.h"
#include "tests/support/files.h"
#include "tools/mapgen/map_description.h"
#include "tools/mapgen/map_writer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace plotwright::files;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

namespace {

// One committed map and what reading it must give. Zones are pinned by their count and their first
// few names, groups by the whole list, so firstZones must not hold more names than zoneCount.
struct Sample {
    const char* name;
    const char* signature;
    Names firstZones; // the first zone names, in order
    std::size_t zoneCount;
    Names groups;
};

// GoogleTest finds this overload through the namespace of Sample and uses it in failure output, so
// the two have to stay in the same namespace.
void PrintTo(const Sample& sample, std::ostream* os) {
    *os << sample.name;
}

class SampleMap : public ::testing::TestWithParam<Sample> {};

} // namespace

// The description is turned into map bytes, these are compared with the committed file, and then
// the same bytes go through the reader and the path field search. A parser, writer or description
// change that alters the output fails here until the sample map is rebuilt.
TEST_P(SampleMap, IsMadeFromItsDescriptionAndReads) {
    const Sample& sample = GetParam();
    fs::path source = fs::path(VANTORRA_SOURCE_DIR) / "tools" / "mapgen" / "maps" /
                      (std::string(sample.name) + ".txt");
    fs::path map =
        fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "Maps" / (std::string(sample.name) + ".m3d");
    std::string committed = ReadFile(map);
    // Stops here so that an empty map is not reported as merely out of date.
    ASSERT_FALSE(committed.empty()) << map;
    // The second argument is the name that parse errors begin with, so a fault in a description is
    // shown with its path and line.
    Bytes made = SerializeMap(ParseMapDescription(ReadFile(source), source.string()));
    EXPECT_EQ(std::string(made.begin(), made.end()), committed)
        << map << " is out of date: rebuild it with the mapgen_samples target";

    MapContents contents = ReadMapData(made);
    ASSERT_EQ(contents.status, MapReadStatus::Read) << contents.problem;
    EXPECT_EQ(committed.substr(0, 4), sample.signature);
    // This has to be an ASSERT: the next check steps firstZones.size() names past begin(), which
    // would leave a shorter list.
    ASSERT_EQ(contents.zones.size(), sample.zoneCount);
    EXPECT_EQ(Names(contents.zones.begin(), contents.zones.begin() + sample.firstZones.size()),
              sample.firstZones);
    EXPECT_EQ(contents.groups, sample.groups);

    // The path field already holds what the export writes for this map.
    MapFieldLocation field = FindScriptPathField(made);
    // The offset is used as an index into the bytes below, so the test stops if there is no field.
    ASSERT_TRUE(field.found);
    std::string path = "UserMissions\\" + std::string(sample.name) + "\\" + sample.name + ".cms";
    // Building the string from a char pointer stops at the first NUL, so the rest of the field is
    // not compared. For Thornvale the text is UserMissions\Thornvale\Thornvale.cms.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(made.data() + field.offset)), path);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleMap,
                         ::testing::Values(Sample{"Thornvale",
                                                  "4DMP",
                                                  {"Old Ford", "Mill Hill", "North Gate"},
                                                  8,
                                                  {"Vale Guard", "Border Riders", "Hill Archers",
                                                   "Raiders", "Caravan", "Empty Camp"}},
                                           Sample{"Ashford",
                                                  "5DMP",
                                                  {"Harbour", "Lighthouse"},
                                                  11,
                                                  {"Harbour Watch", "Fleet Marines", "Militia",
                                                   "Smugglers", "Royal Escort", "Quarry Workers",
                                                   "Reinforcements"}},
                                           Sample{"Greywater",
                                                  "3DMP",
                                                  {"West Bank", "Causeway", "East Bank"},
                                                  3,
                                                  {"Marsh Wardens", "Fen Raiders"}}),
                         [](const ::testing::TestParamInfo<Sample>& testInfo) {
                             // The sample name becomes part of the test name, which GoogleTest
                             // limits to letters, digits and underscores.
                             return std::string(testInfo.param.name);
                         });

TEST(MapDescription, StatementsBecomeChunksInTheirOrder) {
    // The text also covers the loose parts of the syntax: CRLF line ends, a comment after a
    // statement, a hexadecimal number, indentation, names with and without quotes, and a last line
    // without a line end.
    std::string text = "# a small map\r\n"
                       "signature 3DMP\r\n"
                       "header 1 2 3 4 5 6 7 0xFF\r\n"
                       "filler TERR 5 9   # terrain\r\n"
                       "script \"UserMissions\\a\\a.cms\" 3\r\n"
                       "zones\r\n"
                       "  zone \"Old Ford\" -4 5 6 2\r\n"
                       "  group Guard 7 8 9\r\n"
                       "    unit 1 2 3\r\n"
                       "end\r\n"
                       "endm";
    MapImage expected;
    expected.signature = "3DMP";
    expected.header = {1, 2, 3, 4, 5, 6, 7, 0xFF};
    expected.chunks.push_back({"TERR", FillerChunkBody(5, 9)});
    expected.chunks.push_back({".DLL", ScriptPathChunkBody("UserMissions\\a\\a.cms", 3)});
    // The fifth value of the zone statement, 2, goes into the last member; the 0 before it has no
    // counterpart in the text.
    MapZone zone{"Old Ford", -4, 5, 6, 0, 2};
    // A unit statement has three numbers but the unit has four values: the second one, 7, is taken
    // from the first number of its group.
    MapGroup group{"Guard", 7, 8, 9, {MapUnit{1, 7, 2, 3}}};
    expected.chunks.push_back({"ZON1", ZoneChunkBody({zone}, {group})});
    expected.chunks.push_back({"ENDM", {}});
    // Both images are compared as serialized bytes, which covers the chunk order and the bodies in
    // one check.
    EXPECT_EQ(SerializeMap(ParseMapDescription(text, "small.txt")), SerializeMap(expected));
}

TEST(MapDescription, NamesBecomeWindows1251) {
    // The literal is UTF-8, two bytes for each of the seven letters; the map must hold seven
    // single bytes. The text also shows that signature, header and endm may be left out.
    MapImage image = ParseMapDescription("zones\nzone \"Застава\" 1 1 1\nend\n", "cyr.txt");
    MapContents contents = ReadMapData(SerializeMap(image));
    EXPECT_EQ(contents.zones, (Names{"\xC7\xE0\xF1\xF2\xE0\xE2\xE0"}));
}

// A faulty description and its expected error. The members are std::string because the cases for
// long names build their text at run time.
struct Fault {
    std::string name;
    std::string text;
    std::string message; // what the error says after "faults.txt:"
};

void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

class DescriptionFault : public ::testing::TestWithParam<Fault> {};

TEST_P(DescriptionFault, NamesTheFileAndLine) {
    try {
        ParseMapDescription(GetParam().text, "faults.txt");
        // Reached when the parser accepts the faulty text, which would otherwise let the test pass
        // without a check.
        FAIL() << "no error";
    } catch (const MapDescriptionError& error) {
        // The whole message is compared, so the line number counts as much as the wording.
        EXPECT_EQ(std::string(error.what()), "faults.txt:" + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionFault,
    ::testing::Values(
        Fault{"unknown_statement", "\nsignature 4DMP\nterrain 5\n",
              "3: \"terrain\" is not a statement"},
        Fault{"unclosed_zones", "# zones\nzones\nzone A 1 2 3\n", "2: \"zones\" has no \"end\""},
        Fault{"unknown_in_zones", "zones\nchunk\n", "2: \"chunk\" is not zone, group, unit or end"},
        Fault{"signature", "signature 6DMP\n", "1: \"6DMP\" is not 3DMP, 4DMP or 5DMP"},
        Fault{"long_signature", "signature 4DMPX\n", "1: \"4DMPX\" is not 3DMP, 4DMP or 5DMP"},
        Fault{"not_a_number", "zones\nzone A 1 two 3\n", "2: \"two\" is not a number"},
        Fault{"quoted_number", "filler TERR \"5\" 1\n", "1: \"5\" is not a number"},
        Fault{"out_of_range", "header 1 2 3 4 5 6 7 256\n", "1: 256 is outside 0 ... 255"},
        Fault{"negative_radius", "zones\nzone A 1 2 -3\n", "2: -3 is outside 0 ... 2147483647"},
        Fault{"too_few_values", "zones\nzone A 1 2\n", "2: \"zone\" takes 4 to 5 values"},
        Fault{"too_many_values", "endm now\n", "1: \"endm\" takes 0 values"},
        Fault{"unit_before_group", "zones\nunit 1 2 3\n", "2: a unit comes before any group"},
        Fault{"unclosed_quote", "zones\nzone \"Old Ford 1 2 3\n",
              "2: a quoted name has no closing quote"},
        Fault{"tag", "filler TER 5 1\n", "1: the tag \"TER\" is not four characters"},
        Fault{"quoted_keyword", "\"zones\"\n", "1: a statement starts with a keyword"},
        Fault{"long_name", "zones\nzone " + std::string(128, 'n') + " 1 2 3\n",
              "2: the name \"" + std::string(128, 'n') + "\" is longer than 127 characters"},
        Fault{"long_script_path", "script " + std::string(200, 'p') + "\n",
              "1: the script path does not fit into 200 bytes with its NUL"}),
    [](const ::testing::TestParamInfo<Fault>& testInfo) { return testInfo.param.name; });
