// libFuzzer target: the string table and the text file reader under it.

#include "editor/model/string_table.h"
#include "editor/model/text_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace plotwright::model;

// Loads the same bytes into the string table, then into a text file; no result is checked, so
// crashes and sanitizer reports are the findings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    StringTable::LoadFromMemory(input);
    (void)StringTable::Lookup("txtOK");

    TextFile file;
    file.OpenFromMemory(input);
    std::string line;
    (void)file.ValueAfterKey("#TITLE");
    const char* begin = nullptr;
    const char* end = nullptr;
    (void)file.GetBlock("#B", begin, end);
    // Lines are read only when the search returns 0, and 64 at most, which bounds this loop for
    // long inputs.
    if (file.SeekKey("#") == 0)
        for (int i = 0; i < 64 && file.NextLine(line) != TextFile::kEnd; ++i) {
        }
    return 0;
}
