/*
 * Chooses between splicing and a full rebuild by comparing the control's tree version with the one
 * noted last.
 */
#include "editor/control/scenario_tree_feed.h"

namespace plotwright::control {

void ScenarioTreeFeed::Refresh(const model::Scenario& scenario, Control& tree, bool editsMarked) {
    if (tree.TreeVersion() == fedVersion_) {
        model::ScenarioTreeMirror::Change change = mirror_.Update(scenario, editsMarked);
        tree.SpliceTree(change.first, change.removed, std::move(change.inserted));
    } else {
        tree.SetTree(mirror_.Rebuild(scenario));
    }
    // Noted after feeding, since feeding itself changes the version.
    fedVersion_ = tree.TreeVersion();
}

} // namespace plotwright::control
