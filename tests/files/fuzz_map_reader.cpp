// libFuzzer target: the map reader and the script path field search on
// arbitrary bytes. Neither may read outside the input; a corrupt map yields no
// names, and every name read fits the 127-byte name buffer.

#include "editor/files/map_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace plotwright::files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const unsigned char> bytes(data, size);
    MapContents contents = ReadMapData(bytes);
    if (contents.status == MapReadStatus::Read) {
        for (const auto* list : {&contents.zones, &contents.groups}) {
            for (const std::string& name : *list) {
                if (name.size() > static_cast<std::size_t>(kMapNameLimit)) {
                    std::abort();
                }
            }
        }
    } else if (!contents.zones.empty() || !contents.groups.empty() || contents.problem.empty()) {
        std::abort();
    }

    MapFieldLocation field = FindScriptPathField(bytes);
    if (field.found &&
        (field.status != MapReadStatus::Read || field.offset + kMapScriptPathFieldSize > size)) {
        std::abort();
    }
    return 0;
}
