#pragma once
// What the scenario tree was last built as, trigger by trigger, so that a
// rebuild after an edit makes only the nodes of the triggers whose rows
// changed. A change is one run of top-level nodes replaced by new ones: the
// triggers before it and after it show exactly what they showed.

#include "editor/model/command_block.h"
#include "editor/model/text_node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plotwright::model {

class Scenario;

class ScenarioTreeMirror {
public:
    // The top-level nodes [first, first + removed) of the tree built last are
    // replaced by `inserted`; together they give BuildScenarioTree now.
    struct Change {
        int first = 0;
        int removed = 0;
        TextTree inserted;
    };

    // The change from the tree built last (empty at first) to the scenario's
    // tree now. The mirror holds the new tree afterwards. With `editsMarked`
    // the caller vouches that every trigger changed in place since the last
    // update was marked (CommandBlock::MarkEdited) or a wide change noted:
    // then a trigger seen before with the same edit stamp keeps its rows
    // without their being compared.
    Change Update(const Scenario& scenario, bool editsMarked = false);

    // The whole tree, as BuildScenarioTree gives it; the mirror holds it afterwards.
    TextTree Rebuild(const Scenario& scenario);

private:
    void Remember(const Scenario& scenario, const std::vector<const CommandBlock*>& triggers);

    // The rows of each trigger of the tree built last (PackTriggerRows).
    std::vector<std::string> built_;
    std::vector<SeenTrigger> seen_; // the triggers of the tree built last
    std::uint64_t seenWideChanges_ = 0;
};

} // namespace plotwright::model
