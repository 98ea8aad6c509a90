#pragma once
// Trees and selection paths as the tests write them.

#include "editor/control/selection_path.h"
#include "editor/model/text_node.h"

#include <initializer_list>
#include <string>

namespace testsupport {

// The path of these levels, one index per level from the top.
plotwright::control::SelectionPath Path(std::initializer_list<int> levels);

// The path of the entry with that caption in a function chooser (sections,
// then their functions); none when it is not offered.
plotwright::control::SelectionPath ChooserPath(const plotwright::model::TextTree& tree,
                                               const std::string& caption);

// Top-level items PREFIX"0".."n-1", each with children PREFIX"i.0".."i.m-1",
// each of those with one child PREFIX"i.j.0".
plotwright::model::TextTree GridTree(int top, int children, const std::string& prefix = "");

} // namespace testsupport
