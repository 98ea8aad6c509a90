#pragma once
// Finding text in a mission: trigger names and the composed texts of its
// calls and IF blocks, compared without letter case (Latin and Cyrillic
// letters of Windows-1251).

#include "editor/editing/command_places.h"
#include "editor/editing/object_refs.h"

#include <array>
#include <cstdint>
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

// A text to look for in many texts, letter case aside. Made once per search:
// it keeps the text in small letters and, for each small letter, how far a
// window may move on when its last byte is that letter (Horspool), so that a
// look through a long text reads a fraction of its bytes.
class TextNeedle {
public:
    explicit TextNeedle(std::string_view needle);
    // Whether `text` contains the needle; an empty needle is in every text.
    bool In(std::string_view text) const;

private:
    std::string small_;
    std::array<std::uint32_t, 256> skip_{};
};

// Every trigger name and call text containing `wanted`, in tree order.
std::vector<TextMatch> FindText(const model::Scenario& scenario, std::string_view wanted);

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
