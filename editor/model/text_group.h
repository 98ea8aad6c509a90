#pragma once
// TextGroup: a named list of up to 256 texts. The scenario keeps up to 256 of
// them; arguments of kinds 0 and 3 store an index into one.

#include "editor/model/bounded_list.h"

#include <string>

namespace plotwright::model {

using TextList = BoundedList<std::string>;

struct TextGroup {
    // Compared byte for byte; of two groups with one name, lookups find the earlier.
    std::string name;
    TextList texts;
    // Chosen in the selection dialog that also lets the user rename items.
    bool editable = false;
};

using TextGroupList = BoundedList<TextGroup>;

} // namespace plotwright::model
