/*
 * Walks the command tree of a scenario and hands each TermCommand to a callback together with its
 * CommandPlace. The scenario-wide ForEachCallPlace calls the single-trigger one for every trigger,
 * and that one starts a path with TriggerPlace and passes it to VisitList, which recurses through
 * IF blocks. Places are copied on the way down, so a sibling never inherits deeper path levels
 * from the branch before it.
 */
#include "editor/editing/command_places.h"

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"

namespace plotwright::editing {

using namespace plotwright::model;

namespace {

// Tree positions under a trigger and under an IF block.
constexpr int kConditionsHeading = 0;
constexpr int kActionsHeading = 1;
constexpr int kIfConditions = 0;
constexpr int kIfThen = 1;
constexpr int kIfElse = 2;

using Visit = std::function<void(const TermCommand&, const CommandPlace&)>;

// The calls of a list whose items sit at `depth` below `parent`.
void VisitList(const CommandSeq& list, CommandPlace parent, int depth, bool conditions,
               const Visit& visit) {
    for (int k = 0; k < list.Count(); ++k) {
        list.Prefetch(k + CommandSeq::kPrefetchAhead);
        const Command* command = list.GetUnchecked(k);
        CommandPlace place = parent;
        place.command = command;
        place.condition = conditions;
        place.path.level[static_cast<size_t>(depth)] = k;
        if (command->type == Command::kTermCommand) {
            visit(static_cast<const TermCommand&>(*command), place);
            continue;
        }
        // An IF block is entered but not itself passed to visit; other types are skipped.
        if (command->type != Command::kIfBlock)
            continue;
        const auto& block = static_cast<const IfBlock&>(*command);
        const auto branch = [&](const CommandSeq& calls, int heading, bool tests) {
            CommandPlace under = place;
            under.path.level[static_cast<size_t>(depth) + 1] = heading;
            VisitList(calls, under, depth + 2, tests, visit);
        };
        branch(block.conditions.conditions, kIfConditions, true);
        branch(block.thenActions, kIfThen, false);
        branch(block.elseActions, kIfElse, false);
    }
}

} // namespace

CommandPlace TriggerPlace(int trigger) {
    CommandPlace place;
    place.trigger = trigger;
    place.path.level[0] = trigger;
    return place;
}

void ForEachCallPlace(const Scenario& scenario, const Visit& visit) {
    const CommandSeq& triggers = scenario.Triggers();
    for (int t = 0; t < triggers.Count(); ++t)
        ForEachCallPlace(static_cast<const CommandBlock&>(*triggers.GetUnchecked(t)), t, visit);
}

void ForEachCallPlace(const CommandBlock& trigger, int index, const Visit& visit) {
    CommandPlace conditions = TriggerPlace(index);
    conditions.path.level[1] = kConditionsHeading;
    // Items start at depth 2 because levels 0 and 1 hold the trigger and its heading.
    VisitList(trigger.conditions.conditions, conditions, 2, true, visit);
    CommandPlace actions = TriggerPlace(index);
    actions.path.level[1] = kActionsHeading;
    VisitList(trigger.actions, actions, 2, false, visit);
}

} // namespace plotwright::editing
