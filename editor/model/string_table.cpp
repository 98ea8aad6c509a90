#include "editor/model/string_table.h"

#include "editor/model/check.h"
#include "editor/model/file_names.h"
#include "editor/model/scanners.h"
#include "editor/model/string_keyed_map.h"
#include "editor/model/text_file.h"

#include <string_view>

namespace plotwright::model {

namespace {

// Looked up by a string_view without building a string: composing a large
// mission's texts asks for its braces and headings tens of thousands of times.
using Table = StringKeyedMap<std::string>;

Table& TheTable() {
    static Table table;
    return table;
}

std::uint64_t tableGeneration = 0;

// Fills the table from the "#STRINGS" block; the first value of a key stays.
void Fill(TextFile& file) {
    if (file.SeekKey("#STRINGS") != 0)
        return;
    std::string line;
    for (;;) {
        const int result = file.NextLine(line);
        if (result != TextFile::kHashLine && result != TextFile::kPlainLine)
            return;
        auto [key, value] = SplitWordAndRest(line);
        TheTable().emplace(std::move(key), std::move(value));
    }
}

} // namespace

void StringTable::Load(const std::string& gameDirectory) {
    Clear();
    TextFile file;
    Check(file.Open(GameFilePath(gameDirectory, kStringsFile)), "Error opening strings file");
    Fill(file);
}

void StringTable::LoadFromMemory(std::string_view bytes) {
    Clear();
    TextFile file;
    file.OpenFromMemory(bytes);
    Fill(file);
}

const std::string& StringTable::Lookup(std::string_view key) {
    static const std::string empty;
    const Table& table = TheTable();
    const auto it = table.find(key);
    return it == table.end() ? empty : it->second;
}

int StringTable::Count() {
    return static_cast<int>(TheTable().size());
}

void StringTable::Clear() {
    TheTable().clear();
    ++tableGeneration; // Load and LoadFromMemory clear the table first
}

std::uint64_t StringTable::Generation() {
    return tableGeneration;
}

std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    const std::string_view* next = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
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

} // namespace plotwright::model
