// Fuzz target: the map reader and the script path field search on arbitrary
// bytes. Neither may read outside the input; a corrupt map yields no names, and
// every name read fits the 127-byte name buffer. The names read, written into a
// map by the map writer, read back the same; patching the script path of a map
// that has the field changes nothing but the field.

#include "editor/files/map_file.h"
#include "fuzz_support.h"
#include "tools/mapgen/map_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace plotwright::files;

namespace {

void CheckWrittenAndRead(const MapContents& contents) {
    std::vector<MapZone> zones;
    for (const std::string& name : contents.zones) {
        MapZone zone;
        zone.name = name;
        zones.push_back(zone);
    }
    std::vector<MapGroup> groups;
    for (const std::string& name : contents.groups) {
        MapGroup group;
        group.name = name;
        groups.push_back(group);
    }
    MapImage image;
    image.chunks.push_back({"ZON1", ZoneChunkBody(zones, groups)});
    image.chunks.push_back({"ENDM", {}});
    const std::vector<unsigned char> bytes = SerializeMap(image);
    const MapContents again = ReadMapData(bytes);
    if (again.status != MapReadStatus::Read || again.zones != contents.zones ||
        again.groups != contents.groups)
        std::abort();
}

void CheckPatch(std::span<const unsigned char> bytes, const MapFieldLocation& field) {
    static const fuzzing::ScratchFolder folder("fuzz-map");
    const std::filesystem::path path = folder / "map.m3d";
    fuzzing::WriteBytes(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    const std::string text = "UserMissions\\Fuzz\\Fuzz.cms";
    FUZZ_CHECK(WriteMapScriptPath(path, text) == MapPatchStatus::Patched);
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> patched((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
    FUZZ_CHECK(patched.size() == bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint64_t inField = i - field.offset;
        if (inField < text.size())
            FUZZ_CHECK(patched[i] == static_cast<unsigned char>(text[inField]));
        else if (inField == text.size())
            FUZZ_CHECK(patched[i] == 0);
        else
            FUZZ_CHECK(patched[i] == bytes[i]);
    }
}

} // namespace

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
        CheckWrittenAndRead(contents);
    } else if (!contents.zones.empty() || !contents.groups.empty() || contents.problem.empty()) {
        std::abort();
    }

    MapFieldLocation field = FindScriptPathField(bytes);
    if (field.found &&
        (field.status != MapReadStatus::Read || field.offset + kMapScriptPathFieldSize > size)) {
        std::abort();
    }
    if (field.found)
        CheckPatch(bytes, field);
    return 0;
}
