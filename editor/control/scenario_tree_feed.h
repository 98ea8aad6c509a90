#pragma once
// Feeds a tree control with the scenario tree. The first time, and whenever
// the control holds another tree than the one fed last, it gets the whole
// tree; otherwise only the run of triggers whose rows changed is spliced in,
// so an edit of one trigger costs the rows of that trigger, not the mission's.

#include "editor/control/control.h"
#include "editor/model/scenario_tree_mirror.h"

#include <cstdint>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::control {

class ScenarioTreeFeed {
public:
    // Afterwards the control holds BuildScenarioTree(scenario). `editsMarked`
    // as for ScenarioTreeMirror::Update.
    void Refresh(const model::Scenario& scenario, Control& tree, bool editsMarked = false);

private:
    model::ScenarioTreeMirror mirror_;
    std::uint64_t fedVersion_ = 0; // the control's TreeVersion after the last feed
};

} // namespace plotwright::control
