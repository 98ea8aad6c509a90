#pragma once
// Helpers of the mission export and round trip tests and of the export
// benchmark: a game folder with a mission's folders, maps made by our map
// writer, and scenarios built in code.

#include "editor/files/map_file.h"
#include "editor/files/map_scenario.h"
#include "editor/model/check.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "platform/host_path.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"
#include "tools/mapgen/map_writer.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::files;

namespace missiontest {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

inline fs::path SourceDir() {
    return fs::path(VANTORRA_SOURCE_DIR);
}

using testsupport::ReadFile;
using testsupport::WriteFile;

// A map with the given zones and groups (two units each) and a ".DLL" chunk
// whose 200-byte path field is filled with `fieldFill` bytes.
inline std::vector<unsigned char> MapBytes(const Names& zones, const Names& groups,
                                           bool withScriptChunk = true,
                                           unsigned char fieldFill = 'x') {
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
        group.units.resize(2);
        groupRecords.push_back(group);
    }
    MapImage image;
    image.signature = "5DMP";
    image.chunks.push_back({"TERR", FillerChunkBody(48, 7)});
    image.chunks.push_back({"ZON1", ZoneChunkBody(zoneRecords, groupRecords)});
    if (withScriptChunk)
        image.chunks.push_back(
            {".DLL", std::vector<unsigned char>(kMapScriptPathFieldSize + 16, fieldFill)});
    image.chunks.push_back({"ENDM", {}});
    return SerializeMap(image);
}

// A game folder (tests/support/game_folder.h) with Data copied from
// `dataFolder` and empty Maps and UserMissions folders. The string table is
// loaded from it.
class GameFolder : public testsupport::GameFolder {
public:
    explicit GameFolder(const fs::path& dataFolder, const std::string& stem = "mission_test")
        : testsupport::GameFolder(stem) {
        fs::create_directories(Game() / "Maps");
        fs::create_directories(Game() / "UserMissions");
        fs::copy(dataFolder, Game() / "Data", fs::copy_options::recursive);
        StringTable::Load(GamePath());
    }

    fs::path Mission(const std::string& name) const { return Game() / "UserMissions" / name; }

    // A scenario of this game directory after ResetObjects.
    std::unique_ptr<Scenario> MakeScenario() const {
        auto scenario = std::make_unique<Scenario>(Game());
        scenario->ResetObjects();
        return scenario;
    }

    // Writes Maps/<name>.m3d and returns its path relative to the game directory.
    std::string PutMap(const std::string& name, const std::vector<unsigned char>& bytes) const {
        WriteMapBytes(Game() / "Maps" / (name + ".m3d"), bytes);
        return "Maps\\" + name + ".m3d";
    }
};

inline void SetTexts(TextList& list, const Names& texts) {
    list.Clear();
    for (const std::string& text : texts)
        list.Add(text);
}

// A command of the first declared function of that name and form, with the
// given leading argument values (constants keep the declared value).
inline std::unique_ptr<TermCommand> Call(Scenario& scenario, std::string_view name,
                                         std::initializer_list<int> values = {}, int form = -1) {
    Template* function = nullptr;
    for (Template& entry : scenario.Functions())
        if (entry.name == name && (form < 0 || entry.form == form)) {
            function = &entry;
            break;
        }
    if (!function)
        throw std::runtime_error("no declared function " + std::string(name));
    auto command = std::make_unique<TermCommand>();
    command->SetFunction(function);
    int i = 0;
    for (int value : values) {
        if (function->kind[i] != kArgConst)
            command->value[i] = value;
        ++i;
    }
    return command;
}

inline std::unique_ptr<TermCommand> WithPage(std::unique_ptr<TermCommand> command, int value,
                                             std::string picture, std::string text) {
    command->page =
        std::make_unique<PageRecord>(PageRecord{value, std::move(picture), std::move(text)});
    return command;
}

inline CommandBlock& AddTrigger(Scenario& scenario, std::string name, int repeatCount) {
    auto trigger = std::make_unique<CommandBlock>();
    trigger->text = std::move(name);
    trigger->repeatCount = repeatCount;
    CommandBlock& added = *trigger;
    scenario.Triggers().Append(std::move(trigger));
    return added;
}

// A valid value for argument i of a function: an index inside its group, a
// number inside its range, a unit type or upgrade of the catalogs.
inline int ValidValue(const Scenario& s, const Template& t, int i, int seed, int triggers) {
    const auto pick = [seed](int count) { return count > 0 ? seed % count : 0; };
    const std::string& group = t.group[i];
    switch (t.kind[i]) {
    case kArgConst:
        return t.value[i];
    case kArgChInt: {
        const long long low = t.low[i];
        const long long high = t.high[i] == kNoUpperBound ? low + 999 : t.high[i];
        return high < low ? t.low[i] : static_cast<int>(low + seed % (high - low + 1));
    }
    case kArgGroup:
        if (group == kBlocksGroup)
            return pick(triggers);
        if (group == kMapGroupsGroup)
            return pick(s.MapGroups().Count() + s.DynGroups().Count());
        return pick(s.GetGroup(group).Count());
    default:
        break;
    }
    if (group == "unittypes") {
        // A declared unit type: not the last entry of its nation.
        std::vector<int> packed;
        for (size_t n = 0; n < s.UnitTypes().size(); ++n)
            for (size_t u = 0; u + 1 < s.UnitTypes()[n].units.size(); ++u)
                packed.push_back(PackUnitType(static_cast<int>(n), static_cast<int>(u)));
        return packed.empty() ? 0
                              : packed[static_cast<size_t>(pick(static_cast<int>(packed.size())))];
    }
    if (group == "upgrades") {
        std::vector<int> packed;
        const NationCatalog& upgrades = s.Upgrades();
        for (size_t n = 0; n < upgrades.size(); ++n)
            for (size_t u = 0; u < upgrades[n].units.size(); ++u)
                for (size_t k = 0; k < upgrades[n].units[u].upgrades.size(); ++k)
                    packed.push_back(
                        PackUpgrade(static_cast<int>(n), static_cast<int>(u), static_cast<int>(k)));
        return packed.empty() ? 0
                              : packed[static_cast<size_t>(pick(static_cast<int>(packed.size())))];
    }
    if (group == "formations")
        return pick(static_cast<int>(s.Orders().size()));
    if (group == "pages")
        return 0;
    return pick(8); // direction, friends, ...
}

// A command of the template with valid values; a page for the page functions.
inline std::unique_ptr<TermCommand> GeneratedCall(Scenario& s, Template& t, int seed,
                                                  int triggers) {
    auto command = std::make_unique<TermCommand>();
    command->SetFunction(&t);
    for (int i = 0; i < t.argumentCount; ++i)
        command->value[i] = ValidValue(s, t, i, seed * 7 + i * 13 + 1, triggers);
    for (int i = 0; i < t.argumentCount; ++i)
        if (t.kind[i] == kArgSpecial && t.group[i] == "pages") {
            const std::string n = std::to_string(seed);
            command->page = std::make_unique<PageRecord>(
                PageRecord{seed % 5, "picture" + std::to_string(seed % 3) + ".gp",
                           "Page " + n + " line one.\r\n\tAnd line two of page " + n + "."});
        }
    return command;
}

// The templates a generated scenario draws from: the conditions, with Always
// kept apart (it is written "ALWAYS", which at the head of a list reads back
// as no condition at all), and the actions without the IF block placeholder.
struct Catalogue {
    std::vector<Template*> conditions;
    Template* always = nullptr;
    std::vector<Template*> actions;
};

inline Catalogue SplitCatalogue(Scenario& s) {
    Catalogue c;
    for (Template& t : s.Functions()) {
        if (t.name == "IfBlock")
            continue;
        if (t.name == "Always")
            c.always = &t;
        else if (t.isCondition)
            c.conditions.push_back(&t);
        else
            c.actions.push_back(&t);
    }
    return c;
}

// `count` triggers drawing on every declared condition and action in turn:
// 0 to 3 conditions (Always only after the first), repeat counts 1, -1, 0 and
// 5, 1 to 6 actions, and in every third trigger an IF block after the first
// action with THEN and ELSE branches (every ninth with an empty ELSE, every
// twelfth without conditions).
inline void BuildLargeScenario(Scenario& s, int count) {
    const Catalogue c = SplitCatalogue(s);
    if (c.conditions.empty() || c.actions.empty())
        throw std::runtime_error("the catalogue offers no conditions or actions");
    size_t nextCondition = 0;
    size_t nextAction = 0;
    const auto condition = [&](int seed) {
        Template* t = c.conditions[nextCondition++ % c.conditions.size()];
        return GeneratedCall(s, *t, seed, count);
    };
    const auto action = [&](int seed) {
        Template* t = c.actions[nextAction++ % c.actions.size()];
        return GeneratedCall(s, *t, seed, count);
    };
    static const int kRepeats[] = {1, kNoTimesLine, 0, 5};
    for (int i = 0; i < count; ++i) {
        CommandBlock& trigger =
            AddTrigger(s, "Trigger number " + std::to_string(i), kRepeats[i % 4]);
        const int conditions = i % 4;
        for (int k = 0; k < conditions; ++k) {
            if (k == 1 && i % 8 == 2 && c.always)
                trigger.conditions.Append(GeneratedCall(s, *c.always, i, count));
            else
                trigger.conditions.Append(condition(i + k));
        }
        const int actions = 1 + i % 6;
        for (int k = 0; k < actions; ++k)
            trigger.actions.Append(action(i * 5 + k));
        if (i % 3 == 0) {
            auto block = std::make_unique<IfBlock>();
            if (i % 12 != 0) {
                block->conditions.Append(condition(i + 17));
                if (i % 2 == 1)
                    block->conditions.Append(condition(i + 18));
            }
            block->thenActions.Append(action(i + 19));
            block->thenActions.Append(action(i + 20));
            if (i % 9 != 0)
                block->elseActions.Append(action(i + 21));
            // Between the actions, so a separator follows it.
            trigger.actions.InsertAfter(0, std::move(block));
        }
    }
    s.SetTitle("A generated mission of " + std::to_string(count) + " triggers");
    s.SetDescription("Made by the tests.\r\nSecond line of the description.\r\n");
    s.UpdateTexts();
}

// The small scenario of the golden case (tests/files/golden/small_mission):
// every statement form once.
inline void BuildGoldenScenario(Scenario& s, bool smallGroups) {
    // With smallGroups the lists hold only these texts; otherwise their
    // first texts are renamed and the counts stay as ResetObjects made them.
    const auto texts = [smallGroups](TextList& list, const Names& names) {
        if (smallGroups) {
            SetTexts(list, names);
            return;
        }
        for (size_t i = 0; i < names.size() && static_cast<int>(i) < list.Count(); ++i)
            list[static_cast<int>(i)] = names[i];
    };
    s.SetTitle("Ford crossing");
    s.SetDescription("Hold the ford.\r\nThen find the scouts.");
    texts(s.DynGroups(), {"Raiders_Dyn", "Escort_Dyn"});
    texts(s.GetGroup(kObjectivesGroup), {"Hold the ford", "Find the scouts"});
    texts(s.GetGroup(kSwitchesGroup), {"Gate open", "Alarm"});
    texts(s.GetGroup(kTimersGroup), {"Siege clock"});

    CommandBlock& start = AddTrigger(s, "Start", 1);
    start.actions.Append(Call(s, "SetResource", {0, 1, 500}));
    start.actions.Append(Call(s, "StoreResource", {1, 0, 1}));
    // dynamic group 1, player 1, zone 0, direction 3, formation 1, unit type 256
    start.actions.Append(Call(s, "CreateObject0", {1, 1, 0, 3, 1, 256}));
    start.actions.Append(WithPage(Call(s, "ShowPageEx"), 2, "castle.gp", "Day one\r\n\tDawn"));

    CommandBlock& watch = AddTrigger(s, "Watch", kNoTimesLine);
    watch.conditions.Append(Call(s, "GetUnitsAmount0", {1, 0, 2, 5}));
    watch.conditions.Append(Call(s, "GroupInZone", {2, 0})); // value 2: dynamic group 0
    auto test = std::make_unique<IfBlock>();
    test->conditions.Append(Call(s, "VarValue", {1, 1, -7}));
    test->thenActions.Append(Call(s, "SendGroup", {1, 1}));
    test->thenActions.Append(Call(s, "EnableMission", {1}));
    test->elseActions.Append(Call(s, "DisableMission", {0}));
    watch.actions.Append(std::move(test));
    watch.actions.Append(Call(s, "PreserveTrigger", {0}));
    watch.actions.Append(Call(s, "CompleteMission", {1}));

    CommandBlock& question = AddTrigger(s, "Question", 3);
    question.conditions.Append(WithPage(Call(s, "AskQuestionEx"), 0, "hall.gp", "Join us?"));
    question.conditions.Append(Call(s, "Always"));
    auto always = std::make_unique<IfBlock>();
    always->thenActions.Append(Call(s, "EnableUnit", {1, 0, 1}));
    question.actions.Append(std::move(always));
    question.actions.Append(Call(s, "InitialUpgradeEx", {1, 1}));
    question.actions.Append(Call(s, "DisableUpgrade", {0, 0}));
    question.actions.Append(Call(s, "SpawnType", {1, 1}));
    question.actions.Append(Call(s, "SetSwitch", {1, 1}));
    question.actions.Append(Call(s, "NoArgs"));

    AddTrigger(s, "Empty", kNoTimesLine);
    s.UpdateTexts();
}

} // namespace missiontest
