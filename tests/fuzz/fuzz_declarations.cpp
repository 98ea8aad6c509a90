// libFuzzer target: the declaration loader. The input is split at its first
// NUL byte into a declaration file and a structure file.

#include "editor/model/check.h"
#include "editor/model/function_catalogue.h"
#include "editor/model/string_table.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace plotwright::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> parts = fuzzing::SplitAtNul(fuzzing::AsText(data, size), 2);
    const std::string_view declarations = parts[0];
    const std::string_view structure = parts[1];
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
