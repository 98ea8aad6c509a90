#pragma once
// What the scenario tree was last built as, trigger by trigger, so that a
// rebuild after an edit makes only the nodes of the triggers whose rows
// changed. A change is one run of top-level nodes replaced by new ones: the
// triggers before it and after it show exactly what they showed.

#include "editor/model/text_node.h"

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
    // tree now. The mirror holds the new tree afterwards.
    Change Update(const Scenario& scenario);

    // The whole tree, as BuildScenarioTree gives it; the mirror holds it afterwards.
    TextTree Rebuild(const Scenario& scenario);

private:
    // The rows of each trigger of the tree built last (PackTriggerRows).
    std::vector<std::string> built_;
};

} // namespace plotwright::model
