#pragma once
// Places in a scenario: a trigger, or a single call or IF block inside one,
// with the path of the scenario tree's item that shows it. The calls are
// visited in script order: a trigger's conditions, then its actions, an IF
// block's conditions, THEN and ELSE calls in turn.

#include "editor/control/selection_path.h"

#include <functional>

namespace plotwright::model {
class Command;
class CommandBlock;
class Scenario;
class TermCommand;
} // namespace plotwright::model

namespace plotwright::editing {

struct CommandPlace {
    int trigger = -1; // -1: the mission as a whole
    // The call or IF block; null for the trigger itself (or the mission).
    const model::Command* command = nullptr;
    // The call is a condition: of its trigger or of an IF block.
    bool condition = false;
    control::SelectionPath path; // none for the mission
    bool operator==(const CommandPlace&) const = default;
};

// The place of trigger `trigger` itself.
CommandPlace TriggerPlace(int trigger);

// Every call of the scenario's triggers with its place.
void ForEachCallPlace(
    const model::Scenario& scenario,
    const std::function<void(const model::TermCommand&, const CommandPlace&)>& visit);
// Every call of one trigger, `index` in the trigger list, with its place.
void ForEachCallPlace(
    const model::CommandBlock& trigger, int index,
    const std::function<void(const model::TermCommand&, const CommandPlace&)>& visit);

} // namespace plotwright::editing
