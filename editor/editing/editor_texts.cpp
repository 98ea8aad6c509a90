/*
 * Supplies display texts with a built-in fallback and fills their "%s" places, without keeping any
 * state between calls.
 */
#include "editor/editing/editor_texts.h"

#include "editor/model/string_table.h"

namespace plotwright::editing {

std::string TextOrBuiltIn(std::string_view key, std::string_view builtIn) {
    const std::string& text = model::Txt(key);
    return text.empty() ? std::string(builtIn) : text;
}

std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    const std::string_view* next = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        // On the last character compare sees only that one, so a final "%" is copied as it is.
        if (text.compare(i, 2, "%s") == 0) {
            if (next != values.end())
                filled += *next++;
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

} // namespace plotwright::editing
