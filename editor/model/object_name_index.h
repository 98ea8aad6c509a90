#pragma once
// ObjectNameIndex: the values Scenario::ResolveObjectName gives the names of
// the zones, dynamic groups and map groups, read once. For a reader that
// resolves tens of thousands of names while those lists stay as they are: the
// script parser, over the triggers of one script.

#include "editor/model/string_keyed_map.h"

#include <string_view>

namespace plotwright::model {

class Scenario;

class ObjectNameIndex {
public:
    // Reads the scenario's zones, dynamic groups and map groups as they are now.
    explicit ObjectNameIndex(const Scenario& scenario);

    // scenario.ResolveObjectName(text), as long as those lists are unchanged.
    int Resolve(std::string_view text) const;

private:
    const Scenario& scenario_;
    StringKeyedMap<int> values_; // of the names those lists hold
};

} // namespace plotwright::model
