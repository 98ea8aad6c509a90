/*
 * Narrows an edit down to the one run of triggers whose rows differ from the tree built last, and
 * makes nodes for that run alone. built_ holds the packed rows and seen_ the stamps, one entry per
 * shown trigger in the same order. Update and Rebuild both end in Remember, so the next Update has
 * stamps that belong to the rows in built_.
 */
#include "editor/model/scenario_tree_mirror.h"

#include "editor/model/command_block.h"
#include "editor/model/command_cast.h"
#include "editor/model/editor_trees.h"
#include "editor/model/scenario.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <vector>

namespace plotwright::model {

namespace {

// The triggers the tree shows, in order (the builder skips anything else).
std::vector<const CommandBlock*> ShownTriggers(const Scenario& scenario) {
    std::vector<const CommandBlock*> triggers;
    triggers.reserve(static_cast<size_t>(scenario.Triggers().Count()));
    for (const auto& command : scenario.Triggers())
        if (const auto* trigger = CommandAs<const CommandBlock>(command.get()))
            triggers.push_back(trigger);
    return triggers;
}

} // namespace

ScenarioTreeMirror::Change ScenarioTreeMirror::Update(const Scenario& scenario, bool editsMarked) {
    const std::vector<const CommandBlock*> triggers = ShownTriggers(scenario);
    const TreeHeadings headings;
    // A wide change since the last Remember means rows may differ although no single trigger was
    // marked, so every row is then compared. The equal sizes keep seen_[built] within range for
    // each index of built_.
    const bool trustStamps =
        editsMarked && seenWideChanges_ == scenario.WideChanges() && seen_.size() == built_.size();
    const auto same = [&](size_t built, size_t now) {
        if (trustStamps && seen_[built].Is(*triggers[now])) {
            // Checked where asserts are: an edit that forgot to mark its trigger.
            assert(TriggerRowsAre(built_[built], *triggers[now], scenario, headings));
            return true;
        }
        return TriggerRowsAre(built_[built], *triggers[now], scenario, headings);
    };
    const size_t before = built_.size();
    const size_t now = triggers.size();
    // The unchanged triggers at the start, then those at the end.
    size_t head = 0;
    while (head < before && head < now && same(head, head))
        ++head;
    size_t tail = 0;
    // Both bounds leave out the head, so no trigger is counted twice. With equal rows A A before
    // and A A A now, head is 2 and tail stays 0: nothing is removed and one node is inserted at 2.
    while (tail < before - head && tail < now - head && same(before - 1 - tail, now - 1 - tail))
        ++tail;

    Change change;
    change.first = static_cast<int>(head);
    change.removed = static_cast<int>(before - head - tail);
    std::vector<std::string> packed;
    for (size_t t = head; t < now - tail; ++t) {
        AppendTriggerNode(change.inserted, *triggers[t], scenario, headings);
        packed.push_back(PackTriggerRows(*triggers[t], scenario, headings));
    }
    const auto at = built_.begin() + static_cast<std::ptrdiff_t>(head);
    built_.erase(at, at + change.removed);
    // The erase invalidated `at`, so the position is worked out again from head.
    built_.insert(built_.begin() + static_cast<std::ptrdiff_t>(head),
                  std::make_move_iterator(packed.begin()), std::make_move_iterator(packed.end()));
    // Stamps are taken again for all triggers, since those of the tail may have moved to other
    // indices.
    Remember(scenario, triggers);
    return change;
}

TextTree ScenarioTreeMirror::Rebuild(const Scenario& scenario) {
    built_.clear();
    TextTree tree;
    const TreeHeadings headings;
    const std::vector<const CommandBlock*> triggers = ShownTriggers(scenario);
    for (const CommandBlock* trigger : triggers) {
        AppendTriggerNode(tree, *trigger, scenario, headings);
        built_.push_back(PackTriggerRows(*trigger, scenario, headings));
    }
    Remember(scenario, triggers);
    return tree;
}

void ScenarioTreeMirror::Remember(const Scenario& scenario,
                                  const std::vector<const CommandBlock*>& triggers) {
    seen_.clear();
    seen_.reserve(triggers.size());
    for (const CommandBlock* trigger : triggers)
        seen_.push_back(SeenTrigger::Of(*trigger));
    seenWideChanges_ = scenario.WideChanges();
}

} // namespace plotwright::model
