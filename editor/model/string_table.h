#pragma once
// The localized texts of the editor, loaded once from "Data\str" and looked up
// by keys beginning with "txt". One table for the whole process.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plotwright::model {

class StringTable {
public:
    // Clears the table and loads "Data\str" of the game directory (a game path,
    // empty for the current directory). Fails with "Error opening strings file".
    static void Load(const std::string& gameDirectory = {});
    // The same from the bytes of a string file.
    static void LoadFromMemory(std::string_view bytes);

    // The value stored for key, or the empty text. Never fails.
    static const std::string& Lookup(std::string_view key);

    static int Count();
    static void Clear();

    // Changes each time the table is cleared or loaded: what was looked up
    // under an earlier value may have changed since.
    static std::uint64_t Generation();
};

// Shorthand for StringTable::Lookup.
inline const std::string& Txt(std::string_view key) {
    return StringTable::Lookup(key);
}

// A text of the editor's own that a string file may translate: the value of
// key, or the built-in English text when the file has none.
inline std::string TxtOr(std::string_view key, std::string_view builtIn) {
    const std::string& text = StringTable::Lookup(key);
    return text.empty() ? std::string(builtIn) : text;
}

// The text with each "%s" replaced by the next of values, in order; a "%s"
// without a value is left out.
std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> values);

} // namespace plotwright::model
