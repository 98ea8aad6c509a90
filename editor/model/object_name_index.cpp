#include "editor/model/object_name_index.h"

#include "editor/model/scenario.h"

#include <cassert>

namespace plotwright::model {

ObjectNameIndex::ObjectNameIndex(const Scenario& scenario) : scenario_(scenario) {
    // In ResolveObjectName's order, each name keeping its first value: zones,
    // then dynamic groups (numbered behind the map groups), then map groups.
    const TextList& zones = scenario.Zones();
    for (int i = 0; i < zones.Count(); ++i)
        values_.emplace(zones[i], i);
    const TextList& dynGroups = scenario.DynGroups();
    const int mapGroupCount = scenario.MapGroups().Count();
    for (int i = 0; i < dynGroups.Count(); ++i)
        values_.emplace(dynGroups[i], mapGroupCount + i);
    const TextList& mapGroups = scenario.MapGroups();
    for (int i = 0; i < mapGroups.Count(); ++i)
        values_.emplace(mapGroups[i], i);
}

int ObjectNameIndex::Resolve(std::string_view text) const {
    const auto found = values_.find(text);
    const int value = found != values_.end() ? found->second : scenario_.FindUnitTypeByText(text);
    assert(value == scenario_.ResolveObjectName(text));
    return value;
}

} // namespace plotwright::model
