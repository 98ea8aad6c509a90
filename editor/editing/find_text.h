#pragma once
// Finding text in a mission: trigger names and the composed texts of its
// calls and IF blocks, compared without letter case (Latin and Cyrillic
// letters of Windows-1251).

#include "editor/editing/command_places.h"
#include "editor/editing/object_refs.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::editing {

struct TextMatch {
    CommandPlace place; // the trigger itself when its name matched
    std::string text;   // the name or composed text that matched
};

// Whether `text` contains `needle`, letter case aside; an empty needle is in
// every text.
bool ContainsText(std::string_view text, std::string_view needle);

// Every trigger name and call text containing `needle`, in tree order.
std::vector<TextMatch> FindText(const model::Scenario& scenario, std::string_view needle);

// What the find window looks for: a text, or the uses of an object.
struct SearchQuery {
    std::string text; // 1251
    std::optional<ObjectRef> object;
    bool Empty() const { return !object && text.empty(); }
};
// The matches of a query in tree order (an object's uses with their texts).
std::vector<TextMatch> RunSearch(const model::Scenario& scenario, const SearchQuery& query);

// The match after (or before) the tree item at `from` in tree order, going
// round at the end; nothing without matches. From no item, the first (last).
std::optional<CommandPlace> NextMatch(const std::vector<TextMatch>& matches,
                                      const control::SelectionPath& from, bool forward);

} // namespace plotwright::editing
