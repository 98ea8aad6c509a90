#pragma once
// A node of a text tree as tree controls show it: a text, possibly preceded by
// style marks ("&b" trigger, "&w" heading, "&y" condition), and owned children.

#include <memory>
#include <string>
#include <vector>

namespace plotwright::model {

struct TextNode;
using TextTree = std::vector<std::unique_ptr<TextNode>>;

struct TextNode {
    std::string text;
    TextTree children;

    explicit TextNode(std::string nodeText = {}) : text(std::move(nodeText)) {}

    // Appends a child with the given text and returns it.
    TextNode* Add(std::string childText) {
        children.push_back(std::make_unique<TextNode>(std::move(childText)));
        return children.back().get();
    }
};

// Appends a top-level node to a tree and returns it.
inline TextNode* AddNode(TextTree& tree, std::string text) {
    tree.push_back(std::make_unique<TextNode>(std::move(text)));
    return tree.back().get();
}

} // namespace plotwright::model
