/*
 * Turns the sample mission into one of many triggers by cloning its calls in rotation, without
 * randomness, so the same input gives the same triggers. GenerateLargeMission runs the whole job:
 * it copies the map, loads the copy, has the sample mission built on it and saves the result. In
 * between, BuildLargeMission collects the calls, clears the triggers and fills the list again. The
 * calls must be collected before the clearing, and the trigger references in the copies are then
 * set to the new indexes.
 */
#include "tools/missiongen/large_mission.h"

#include "editor/files/map_scenario.h"
#include "editor/model/command_block.h"
#include "editor/model/scanners.h"
#include "editor/model/string_table.h"
#include "platform/host_path.h"
#include "tools/missiongen/sample_mission.h"

#include <memory>
#include <system_error>

using namespace plotwright::model;
using namespace plotwright::files;

namespace missiongen {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& problem) {
    throw EditorError("missiongen - " + problem);
}

// The sample mission's calls, sorted by the place they may stand in.
struct Repertoire {
    // These are clones owned here, so they outlive the scenario's own triggers, which
    // BuildLargeMission clears.
    std::vector<std::unique_ptr<Command>> conditions;
    std::vector<std::unique_ptr<Command>> actions;
    std::vector<std::unique_ptr<Command>> ifBlocks;
};

// Looks at the command itself and not into the lists of an IF block; for those CollectRepertoire
// calls AnyHasPage.
bool HasPage(const Command& command) {
    const auto* call = dynamic_cast<const TermCommand*>(&command);
    return call && call->page;
}

bool AnyHasPage(const CommandSeq& list) {
    for (const auto& command : list)
        if (HasPage(*command))
            return true;
    return false;
}

// Pages would make the pages file grow with the mission; the editor's cost
// lies in the triggers, so the calls with a page are left out.
Repertoire CollectRepertoire(const Scenario& scenario) {
    Repertoire calls;
    for (const auto& item : scenario.Triggers()) {
        const auto& trigger = static_cast<const CommandBlock&>(*item);
        for (const auto& condition : trigger.conditions.conditions)
            if (!HasPage(*condition))
                calls.conditions.push_back(condition->Clone());
        for (const auto& action : trigger.actions) {
            // An IF block is taken whole or not at all: one call with a page in its conditions or
            // in either branch leaves out the entire block.
            if (const auto* block = dynamic_cast<const IfBlock*>(action.get())) {
                if (!AnyHasPage(block->conditions.conditions) && !AnyHasPage(block->thenActions) &&
                    !AnyHasPage(block->elseActions))
                    calls.ifBlocks.push_back(block->Clone());
            } else if (!HasPage(*action)) {
                calls.actions.push_back(action->Clone());
            }
        }
    }
    // BuildLargeMission takes indexes modulo the sizes of these lists, so an empty one would mean
    // a division by zero.
    if (calls.conditions.empty() || calls.actions.empty() || calls.ifBlocks.empty())
        Fail("the sample mission lacks the calls the large mission is made of.");
    return calls;
}

// A trigger reference of a generated trigger names the next trigger; the
// call that keeps its trigger keeps its own.
void PointReferences(TermCommand& call, int trigger, int triggers) {
    // Without a template nothing tells which arguments are references, so the call stays as it is.
    const Template* function = call.function;
    if (!function)
        return;
    for (int a = 0; a < function->argumentCount && a < kMaxArguments; ++a) {
        // An argument is rewritten only if it belongs to the blocks group and its kind is neither
        // of these two; other values are kept from the sample.
        if (function->group[a] != kBlocksGroup || function->kind[a] == kArgConst ||
            function->kind[a] == kArgChInt)
            continue;
        // The cloned value still holds an index of the sample mission. The modulo keeps the new
        // one in range: of 2000 triggers, index 1999 points to 0, and a single trigger points to
        // itself.
        call.value[a] = function->name == "PreserveTrigger" ? trigger : (trigger + 1) % triggers;
    }
}

void PointReferences(CommandSeq& list, int trigger, int triggers) {
    for (const auto& command : list)
        if (auto* call = dynamic_cast<TermCommand*>(command.get()))
            PointReferences(*call, trigger, triggers);
}

// A copy of a condition, an action or an IF block of the repertoire.
std::unique_ptr<Command> Copy(const Command& model, int trigger, int triggers) {
    // The clone is what gets changed, so the model can serve again for later triggers with other
    // references.
    std::unique_ptr<Command> copy = model.Clone();
    if (auto* call = dynamic_cast<TermCommand*>(copy.get())) {
        PointReferences(*call, trigger, triggers);
    } else if (auto* block = dynamic_cast<IfBlock*>(copy.get())) {
        // The calls inside the block belong to the same trigger, so the three lists get the same
        // index.
        PointReferences(block->conditions.conditions, trigger, triggers);
        PointReferences(block->thenActions, trigger, triggers);
        PointReferences(block->elseActions, trigger, triggers);
    }
    return copy;
}

std::string TriggerName(int index, const std::string& theme) {
    std::string number = IntToText(index + 1);
    // Pads to four digits, so index 6 becomes 0007. The size test is needed because 4 - size would
    // wrap around for a number of five digits.
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, '0');
    return "Trigger " + number + ": " + theme;
}

} // namespace

// The number of commands is not part of the name, so two sizes with the same trigger count share
// their files and the later run replaces the earlier.
std::string LargeMissionName(const LargeMissionSize& size) {
    return "Large" + IntToText(size.triggers);
}

// A path in the game's form with a backslash. GenerateLargeMission builds the host path of the
// same file from LargeMissionName, so the two must stay in step.
std::string LargeMissionMap(const LargeMissionSize& size) {
    return "Maps\\" + LargeMissionName(size) + ".m3d";
}

void BuildLargeMission(Scenario& scenario, const LargeMissionSize& size) {
    if (size.triggers < 1 || size.commandsPerTrigger < 1)
        Fail("a large mission needs at least one trigger with one command.");
    const Repertoire calls = CollectRepertoire(scenario);
    // Saved before the triggers are cleared. The list cannot be empty, since CollectRepertoire
    // fails for a scenario without triggers.
    std::vector<std::string> themes;
    for (const auto& item : scenario.Triggers())
        themes.push_back(item->text);

    scenario.Triggers().Clear();
    // The two counters run on from trigger to trigger instead of starting again, which spreads the
    // repertoire over the mission.
    size_t nextCondition = 0;
    size_t nextAction = 0;
    const int n = size.triggers;
    for (int t = 0; t < n; ++t) {
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = TriggerName(t, themes[static_cast<size_t>(t) % themes.size()]);
        // Indexes 3, 10, 17 and so on get the count 3, the others 1.
        trigger->repeatCount = t % 7 == 3 ? 3 : 1;
        // 20 commands give 2 conditions and 18 actions; 2 commands give two conditions and no
        // action.
        const int conditions = size.commandsPerTrigger > 1 ? 2 : 1;
        for (int c = 0; c < conditions; ++c)
            trigger->conditions.Append(
                Copy(*calls.conditions[nextCondition++ % calls.conditions.size()], t, n));
        const int actions = size.commandsPerTrigger - conditions;
        for (int a = 0; a < actions; ++a) {
            // The IF block takes the place of one action, so the total stays the same. With 18
            // actions it stands at a = 9, and a trigger without actions gets none. Triggers 0, 5
            // and 10 use blocks 0, 1 and 2, wrapping at the end of the list.
            const bool ifBlock = t % 5 == 0 && a == actions / 2;
            const Command& model =
                ifBlock ? *calls.ifBlocks[static_cast<size_t>(t / 5) % calls.ifBlocks.size()]
                        : *calls.actions[nextAction++ % calls.actions.size()];
            trigger->actions.Append(Copy(model, t, n));
        }
        scenario.Triggers().Append(std::move(trigger));
    }
    scenario.SetTitle("The Thornvale campaign (" + IntToText(n) + " triggers)");
    scenario.SetDescription("A generated mission of " + IntToText(n) + " triggers with " +
                            IntToText(size.commandsPerTrigger) +
                            " commands each, for measuring the editor at scale.");
    scenario.UpdateTexts();
}

std::vector<fs::path> GenerateLargeMission(const fs::path& gameDirectory,
                                           const LargeMissionSize& size) {
    const fs::path game = CheckedGameDirectory(gameDirectory);
    const std::string map = LargeMissionMap(size);
    std::error_code ec;
    // Overwriting lets a repeated run start from the sample map again. The error code turns a
    // failed copy into an EditorError through Fail instead of a filesystem exception.
    fs::copy_file(platform::HostPath((game / "Maps" / "Thornvale.m3d").string()),
                  game / "Maps" / (LargeMissionName(size) + ".m3d"),
                  fs::copy_options::overwrite_existing, ec);
    if (ec)
        Fail("cannot copy the sample map to " + map + ": " + ec.message() + ".");
    StringTable::Load(platform::GamePathFromHost(game));
    Scenario scenario(game);
    scenario.ResetObjects();
    // Loads the copy under its own name and not the sample map, so the scenario belongs to the
    // large map from here on.
    if (!LoadMap(scenario, map))
        Fail("the map " + map + " cannot be read.");
    // Must come before BuildLargeMission, which takes its calls and themes from these triggers.
    BuildSampleMission(scenario);
    BuildLargeMission(scenario, size);
    return SaveCheckedMission(scenario, game);
}

} // namespace missiongen
