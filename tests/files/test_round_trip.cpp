// Export, open, export again: the second export gives byte-identical add,
// script, pages and description files. Run for every sample mission of
// gamedata/UserMissions, for a generated scenario of 256 triggers on the
// sample catalogue, and for the small scenario of the golden export case.

#include "editor/files/mission_export.h"
#include "editor/files/script_reader.h"
#include "editor/model/scramble.h"
#include "mission_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

using namespace plotwright::model;
using namespace plotwright::files;

using namespace missiontest;

namespace {

// Holds the four files of one export. ReadMission fills it by position, so the member order has to
// match its return statement.
struct MissionBytes {
    std::string add, script, pages, description;
};

// The add file lies in the shared UserMissions folder, the other three in the mission's own
// folder, with the mission name as the stem of each. A later export of the same mission writes to
// these paths again, so the bytes have to be taken before it.
MissionBytes ReadMission(const GameFolder& folder, const std::string& name) {
    const fs::path dir = folder.Mission(name);
    std::string script = ReadFile(dir / (name + ".cms"));
    // Works on the copy in memory, so the exported script on disk stays as it was for OpenMission
    // to read.
    ScrambleBuffer(reinterpret_cast<unsigned char*>(script.data()), script.size());
    return {ReadFile(folder.Game() / "UserMissions" / (name + ".add")), script,
            ReadFile(dir / (name + ".txt")), ReadFile(dir / (name + ".dsc"))};
}

// "" when equal, else the first line that differs in both texts.
std::string FirstDifference(const std::string& a, const std::string& b) {
    // Equality is decided on the whole bytes; the loop below merely locates a difference already
    // known to exist.
    if (a == b)
        return {};
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        // Both texts advance by one line per pass. A read that fails can leave the previous line
        // in the string, so the result of the read is kept separately.
        const bool hasLeft = static_cast<bool>(std::getline(left, l));
        const bool hasRight = static_cast<bool>(std::getline(right, r));
        // Reached when one text lacks the final line feed: "a\n" and "a" both give the line "a"
        // and then end. A differing carriage return is found earlier, since getline leaves it in
        // the line.
        if (!hasLeft && !hasRight)
            return "the texts differ in their line ends";
        if (l != r || hasLeft != hasRight)
            return "line " + std::to_string(line) + ":\n  first:  " + (hasLeft ? l : "(none)") +
                   "\n  second: " + (hasRight ? r : "(none)");
    }
}

// Comparing with "" makes a failure print the differing line, and EXPECT lets the remaining files
// be compared after one has failed.
void ExpectSameMission(const MissionBytes& first, const MissionBytes& second) {
    EXPECT_EQ(FirstDifference(first.add, second.add), "") << "add file";
    EXPECT_EQ(FirstDifference(first.script, second.script), "") << "script";
    EXPECT_EQ(FirstDifference(first.pages, second.pages), "") << "pages file";
    EXPECT_EQ(FirstDifference(first.description, second.description), "") << "description";
}

// Opens the mission of the map into a fresh scenario and exports it again.
MissionBytes OpenAndExport(const GameFolder& folder, const std::string& mapPath,
                           const std::string& name, std::unique_ptr<Scenario>* kept = nullptr) {
    auto scenario = folder.MakeScenario();
    MissionState state;
    // ASSERT_TRUE cannot stand here because it returns without a value and this function returns
    // one. After a failed open the export still runs.
    EXPECT_TRUE(OpenMission(*scenario, mapPath, false, state));
    scenario->UpdateTexts();
    ExportMission(*scenario);
    MissionBytes bytes = ReadMission(folder, name);
    // The scenario is handed over last, after the export has used it. Without a receiver it is
    // destroyed on return; the bytes are independent copies.
    if (kept)
        *kept = std::move(scenario);
    return bytes;
}

// Copies the sample game directory's maps and missions next to its data.
void CopySampleMaps(const GameFolder& folder) {
    const fs::path sample = SourceDir() / "gamedata";
    // Without overwrite_existing, fs::copy reports an error for a file that is already in the
    // target.
    fs::copy(sample / "Maps", folder.Game() / "Maps",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The missions are optional, and copying a folder that does not exist would throw.
    if (fs::exists(sample / "UserMissions"))
        fs::copy(sample / "UserMissions", folder.Game() / "UserMissions",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

TEST(RoundTrip, GeneratedScenarioOf256Triggers) {
    GameFolder folder(SourceDir() / "gamedata" / "Data", "round_trip");
    CopySampleMaps(folder);
    auto scenario = folder.MakeScenario();
    ASSERT_TRUE(LoadMap(*scenario, "Maps\\Ashford.m3d"));
    BuildLargeScenario(*scenario, 256);
    ExportMission(*scenario);
    // Read before the mission is opened and exported again: both exports use the same file names,
    // so a later read would compare the second export with itself.
    const MissionBytes first = ReadMission(folder, "Ashford");

    std::unique_ptr<Scenario> opened;
    const MissionBytes second = OpenAndExport(folder, "Maps\\Ashford.m3d", "Ashford", &opened);
    ExpectSameMission(first, second);
    // Stops the test on a wrong count, because the loop below takes triggers 0 to 255 from both
    // scenarios.
    ASSERT_EQ(opened->Triggers().Count(), 256);
    EXPECT_EQ(opened->Title(), scenario->Title());
    EXPECT_EQ(opened->Description(), scenario->Description());
    // Compares the models as well as the files, but of the conditions and actions just their
    // number.
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE("trigger " + std::to_string(i));
        const CommandBlock* a = scenario->Trigger(i);
        const CommandBlock* b = opened->Trigger(i);
        EXPECT_EQ(b->Name(), a->Name());
        EXPECT_EQ(b->repeatCount, a->repeatCount);
        EXPECT_EQ(b->conditions.Count(), a->conditions.Count());
        EXPECT_EQ(b->actions.Count(), a->actions.Count());
    }

    // And once more from what the second export wrote.
    ExpectSameMission(second, OpenAndExport(folder, "Maps\\Ashford.m3d", "Ashford"));
}

// Exports nothing. It builds the scenario with the same arguments as the test above and checks
// that the generator really yields the cases that test is meant to cover.
TEST(RoundTrip, GeneratedScenarioCoversEveryFunctionAndIfShape) {
    GameFolder folder(SourceDir() / "gamedata" / "Data", "round_trip");
    CopySampleMaps(folder);
    auto scenario = folder.MakeScenario();
    ASSERT_TRUE(LoadMap(*scenario, "Maps\\Ashford.m3d"));
    BuildLargeScenario(*scenario, 256);
    std::vector<std::string> used;
    bool ifWithElse = false, ifWithoutElse = false, ifWithoutConditions = false;
    bool laterAlways = false, noTimes = false;
    // The key joins name and form, so two forms of one function have to be seen separately.
    // Commands that are not TermCommands are passed over.
    const auto note = [&](const Command* command) {
        if (const auto* call = dynamic_cast<const TermCommand*>(command))
            used.push_back(call->function->name + "/" + std::to_string(call->form));
    };
    for (const auto& command : scenario->Triggers()) {
        const auto* trigger = static_cast<const CommandBlock*>(command.get());
        noTimes |= trigger->repeatCount == kNoTimesLine;
        for (int k = 0; k < trigger->conditions.Count(); ++k) {
            note(trigger->conditions.Get(k));
            // Looks for "Always" behind another condition: at index 1 it sets the flag, as the
            // sole condition at index 0 it does not.
            laterAlways |=
                k > 0 &&
                static_cast<const TermCommand*>(trigger->conditions.Get(k))->function->name ==
                    "Always";
        }
        for (const auto& action : trigger->actions) {
            note(action.get());
            // Goes one level deep: the commands inside the block are noted, but a block nested in
            // a branch is not opened. One block can set several flags, for example when it has
            // neither conditions nor else actions.
            if (const auto* block = dynamic_cast<const IfBlock*>(action.get())) {
                ifWithElse |= block->elseActions.Count() > 0;
                ifWithoutElse |= block->elseActions.Count() == 0;
                ifWithoutConditions |= block->conditions.Count() == 0;
                for (const auto& c : block->conditions.conditions)
                    note(c.get());
                for (const auto& c : block->thenActions)
                    note(c.get());
                for (const auto& c : block->elseActions)
                    note(c.get());
            }
        }
    }
    for (const Template& t : scenario->Functions()) {
        // The if block is listed among the functions but is judged by the shape flags, not by a
        // key.
        if (t.name == "IfBlock")
            continue;
        const std::string key = t.name + "/" + std::to_string(t.form);
        EXPECT_NE(std::find(used.begin(), used.end(), key), used.end()) << key;
    }
    EXPECT_TRUE(ifWithElse && ifWithoutElse && ifWithoutConditions && laterAlways && noTimes);
}

TEST(RoundTrip, SmallScenarioWithEveryStatementForm) {
    const fs::path golden = SourceDir() / "tests" / "files" / "golden" / "small_mission";
    GameFolder folder(golden / "Data", "round_trip");
    const std::string map = folder.PutMap("Ford", MapBytes({"Ford", "Hill"}, {"Guards", "Scouts"}));
    auto scenario = folder.MakeScenario();
    ASSERT_TRUE(LoadMap(*scenario, map));
    BuildGoldenScenario(*scenario, false);
    ExportMission(*scenario);
    const MissionBytes first = ReadMission(folder, "Ford");
    ExpectSameMission(first, OpenAndExport(folder, map, "Ford"));
}

// One case per add file of gamedata/UserMissions.
std::vector<std::string> SampleMissions() {
    std::vector<std::string> names;
    const fs::path folder = SourceDir() / "gamedata" / "UserMissions";
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception while the tests are still being registered.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".add")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting gives the cases a stable order.
    std::sort(names.begin(), names.end());
    if (names.empty())
        names.push_back(""); // reported as skipped
    return names;
}

class SampleMissionRoundTrip : public ::testing::TestWithParam<std::string> {};

// Compares two exports of this program, not an export with the sample's own files, so a sample may
// be laid out differently at first.
TEST_P(SampleMissionRoundTrip, ExportOpenExport) {
    const std::string name = GetParam();
    if (name.empty())
        GTEST_SKIP() << "gamedata/UserMissions holds no mission";
    GameFolder folder(SourceDir() / "gamedata" / "Data", "round_trip");
    CopySampleMaps(folder);
    // The add file names the map on its second line.
    std::istringstream add(ReadFile(folder.Game() / "UserMissions" / (name + ".add")));
    std::string title, map;
    std::getline(add, title);
    std::getline(add, map);
    // getline cuts at the line feed, so a file with CRLF line ends leaves a carriage return that
    // would become part of the map path.
    if (!map.empty() && map.back() == '\r')
        map.pop_back();
    ASSERT_FALSE(map.empty());

    const MissionBytes first = OpenAndExport(folder, map, name);
    ExpectSameMission(first, OpenAndExport(folder, map, name));
}

// GoogleTest accepts letters, digits and underscores in case names, so "Old Mill-2" becomes
// "Old_Mill_2". Names must still differ after this replacement.
INSTANTIATE_TEST_SUITE_P(Samples, SampleMissionRoundTrip, ::testing::ValuesIn(SampleMissions()),
                         [](const auto& testInfo) {
                             std::string label = testInfo.param.empty() ? "None" : testInfo.param;
                             for (char& c : label)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return label;
                         });

} // namespace
