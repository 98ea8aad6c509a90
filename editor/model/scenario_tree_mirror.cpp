#include "editor/model/scenario_tree_mirror.h"

#include "editor/model/command_block.h"
#include "editor/model/editor_trees.h"
#include "editor/model/scenario.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace plotwright::model {

namespace {

// The triggers the tree shows, in order (the builder skips anything else).
std::vector<const CommandBlock*> ShownTriggers(const Scenario& scenario) {
    std::vector<const CommandBlock*> triggers;
    triggers.reserve(static_cast<size_t>(scenario.Triggers().Count()));
    for (const auto& command : scenario.Triggers())
        if (const auto* trigger = dynamic_cast<const CommandBlock*>(command.get()))
            triggers.push_back(trigger);
    return triggers;
}

} // namespace

ScenarioTreeMirror::Change ScenarioTreeMirror::Update(const Scenario& scenario) {
    const std::vector<const CommandBlock*> triggers = ShownTriggers(scenario);
    const size_t before = built_.size();
    const size_t now = triggers.size();
    // The unchanged triggers at the start, then those at the end.
    size_t head = 0;
    while (head < before && head < now && TriggerRowsAre(built_[head], *triggers[head], scenario))
        ++head;
    size_t tail = 0;
    while (tail < before - head && tail < now - head &&
           TriggerRowsAre(built_[before - 1 - tail], *triggers[now - 1 - tail], scenario))
        ++tail;

    Change change;
    change.first = static_cast<int>(head);
    change.removed = static_cast<int>(before - head - tail);
    std::vector<std::string> packed;
    for (size_t t = head; t < now - tail; ++t) {
        AppendTriggerNode(change.inserted, *triggers[t], scenario);
        packed.push_back(PackTriggerRows(*triggers[t], scenario));
    }
    const auto at = built_.begin() + static_cast<std::ptrdiff_t>(head);
    built_.erase(at, at + change.removed);
    built_.insert(built_.begin() + static_cast<std::ptrdiff_t>(head),
                  std::make_move_iterator(packed.begin()), std::make_move_iterator(packed.end()));
    return change;
}

TextTree ScenarioTreeMirror::Rebuild(const Scenario& scenario) {
    built_.clear();
    TextTree tree;
    for (const CommandBlock* trigger : ShownTriggers(scenario)) {
        AppendTriggerNode(tree, *trigger, scenario);
        built_.push_back(PackTriggerRows(*trigger, scenario));
    }
    return tree;
}

} // namespace plotwright::model
