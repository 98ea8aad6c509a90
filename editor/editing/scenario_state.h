#pragma once
// A scenario's state as the edit history keeps it: everything an edit can
// change and a save writes, with the map's zones and groups its commands were
// numbered by. States share what they have in common: a trigger or a text
// group that an edit left alone is held once for all the states it is in.

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/text_group.h"

#include <memory>
#include <string>
#include <vector>

namespace plotwright::editing {

struct ScenarioState {
    std::vector<std::shared_ptr<const model::CommandBlock>> triggers;
    // The texts of every text group, by its index in the scenario; the map's
    // zones and groups are the ones the commands' values were numbered by.
    std::vector<std::shared_ptr<const model::TextList>> groups;
    std::string title;
    std::string description;
    // The mission picture chosen in the properties: a bitmap file, or none.
    std::string picture;
};

// The scenario's state now. Triggers and groups equal to those of `previous`
// (when given) are shared with it. `known`, when given, holds for each trigger
// the trigger of `previous` it is known to equal, or null: those are shared
// without a comparison.
ScenarioState
CaptureState(const model::Scenario& scenario, const std::string& picture,
             const ScenarioState* previous,
             const std::vector<std::shared_ptr<const model::CommandBlock>>* known = nullptr);

// Whether `state`, captured with `previous`, holds what `previous` holds: it
// shares every trigger and text group with it (the map's zones and groups
// aside, which the map file holds) and has the same texts. The same answer as
// InState on the scenario `state` was captured from, without comparing again.
bool SameContent(const model::Scenario& scenario, const ScenarioState& state,
                 const ScenarioState& previous);

// Whether the scenario is in `state`.
bool InState(const model::Scenario& scenario, const std::string& picture,
             const ScenarioState& state);

// Puts the scenario into `state`. The map is the one read last: the zones and
// groups the state's commands name are found again by name in it, and a
// command whose object the map no longer has keeps it by name only (it shows
// and writes nothing there until the map has it again, and the next map
// re-read removes it). Texts are composed anew. Triggers that equal the
// state's are kept as they are.
void RestoreState(model::Scenario& scenario, const ScenarioState& state);

} // namespace plotwright::editing
