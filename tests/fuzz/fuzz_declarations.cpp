// libFuzzer target: the declaration loader. The input is split at its first
// NUL byte into a declaration file and a structure file.

#include "editor/model/check.h"
#include "editor/model/function_catalogue.h"
#include "editor/model/string_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace plotwright::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view declarations = input.substr(0, split);
    const std::string_view structure =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    FunctionCatalogue catalogue;
    TextGroupList groups;
    try {
        LoadDeclarationsFromMemory(declarations, structure, catalogue, groups);
        for (Template& t : catalogue) {
            t.ParseSlots();
            for (int s = 0; s < t.slotCount; ++s)
                if (t.kind[t.slot[s].argument] == kArgChInt)
                    (void)t.ValidateInteger(s, "12");
        }
    } catch (const EditorError&) {
    }
    return 0;
}
