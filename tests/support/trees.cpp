/*
 * Builds selection paths and text trees from short descriptions. ChooserPath looks a caption up in
 * a tree and hands its two indices to Path.
 */
#include "tests/support/trees.h"

namespace testsupport {

using plotwright::control::SelectionPath;

// The caller must give no more levels than path.level holds; the rest keep their default.
SelectionPath Path(std::initializer_list<int> levels) {
    SelectionPath path;
    size_t k = 0;
    for (int level : levels)
        path.level[k++] = level;
    return path;
}

SelectionPath ChooserPath(const plotwright::model::TextTree& tree, const std::string& caption) {
    // Sections are searched in order, so the first of two equal captions wins.
    for (size_t s = 0; s < tree.size(); ++s)
        for (size_t i = 0; i < tree[s]->children.size(); ++i)
            if (tree[s]->children[i]->text == caption)
                return Path({static_cast<int>(s), static_cast<int>(i)});
    return SelectionPath();
}

// GridTree(1, 2, "n") gives n0 with n0.0 and n0.1, holding n0.0.0 and n0.1.0.
plotwright::model::TextTree GridTree(int top, int children, const std::string& prefix) {
    plotwright::model::TextTree tree;
    for (int i = 0; i < top; ++i) {
        const std::string name = prefix + std::to_string(i);
        plotwright::model::TextNode* node = plotwright::model::AddNode(tree, name);
        for (int j = 0; j < children; ++j)
            node->Add(name + "." + std::to_string(j))->Add(name + "." + std::to_string(j) + ".0");
    }
    return tree;
}

} // namespace testsupport
