#pragma once
// Finding text in a mission: trigger names and the composed texts of its
// calls and IF blocks, compared without letter case (Latin and Cyrillic
// letters of Windows-1251).

#include "editor/editing/command_places.h"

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

} // namespace plotwright::editing
