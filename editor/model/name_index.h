#pragma once
// NameIndex: where each name stands in a list, in the list's order, found by a
// string_view without building a string. For lists made once and then searched
// by name many thousand times: each command of a large mission looks up its
// function and its arguments' groups while the mission is read and written.

#include "editor/model/string_keyed_map.h"

#include <string>
#include <string_view>
#include <vector>

namespace plotwright::model {

class NameIndex {
public:
    // Indexes the items in their order; nameOf(item) gives an item's name.
    template <class Items, class NameOf> void Build(const Items& items, NameOf nameOf) {
        Clear();
        int position = 0;
        for (const auto& item : items)
            Add(nameOf(item), position++);
    }

    // Adds the item at `position`, after every position indexed so far.
    void Add(std::string_view name, int position) {
        auto found = positions_.find(name);
        if (found == positions_.end())
            found = positions_.emplace(std::string(name), std::vector<int>()).first;
        found->second.push_back(position);
    }

    void Clear() { positions_.clear(); }

    // The positions of the items of that name, ascending; empty when none.
    const std::vector<int>& Find(std::string_view name) const {
        static const std::vector<int> none;
        const auto found = positions_.find(name);
        return found == positions_.end() ? none : found->second;
    }

    // The first position of that name, or -1.
    int First(std::string_view name) const {
        const std::vector<int>& positions = Find(name);
        return positions.empty() ? -1 : positions.front();
    }

private:
    StringKeyedMap<std::vector<int>> positions_;
};

} // namespace plotwright::model
