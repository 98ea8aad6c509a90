#pragma once
// Texts the editor shows beyond those of the original game data: each has a
// key in Data\str and a built-in English text for a game directory whose
// strings file lacks the key (a game's own Data\str may predate the editor).

#include <initializer_list>
#include <string>
#include <string_view>

namespace plotwright::editing {

// The text of key in the string table, or builtIn when the table lacks it.
std::string TextOrBuiltIn(std::string_view key, std::string_view builtIn);

// The text with each "%s" replaced by the next of values, in order; a "%s"
// without a value is left out.
std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> values);

} // namespace plotwright::editing
