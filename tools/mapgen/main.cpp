// mapgen: makes a map file (.m3d) from its text description.
//
//   mapgen DESCRIPTION MAP            writes MAP
//   mapgen --verify DESCRIPTION MAP   checks that MAP holds exactly those bytes

#include "editor/model/check.h"
#include "tools/mapgen/map_description.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

using namespace plotwright::model;

namespace {

// Status 2 is kept for a wrong command line; failed reads, caught errors and a mismatch under
// --verify give 1.
int Usage() {
    std::cerr << "usage: mapgen DESCRIPTION MAP\n"
                 "       mapgen --verify DESCRIPTION MAP\n";
    return 2;
}

// Binary mode keeps line endings and other bytes unchanged, which the byte comparison in main
// relies on. An empty file counts as read and leaves text empty.
bool ReadWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    bool verify = argc == 4 && std::string(argv[1]) == "--verify";
    if (argc != 3 && !verify) {
        return Usage();
    }
    std::string descriptionPath = argv[verify ? 2 : 1];
    std::string mapPath = argv[verify ? 3 : 2];
    try {
        std::string description;
        if (!ReadWhole(descriptionPath, description)) {
            std::cerr << "mapgen: cannot read " << descriptionPath << "\n";
            return 1;
        }
        // Both modes build the bytes before MAP is opened here, so a description that throws while
        // being parsed stops the run before WriteMapBytes.
        std::vector<unsigned char> bytes =
            SerializeMap(ParseMapDescription(description, descriptionPath));
        if (!verify) {
            WriteMapBytes(mapPath, bytes);
            return 0;
        }
        std::string existing;
        if (!ReadWhole(mapPath, existing)) {
            std::cerr << "mapgen: cannot read " << mapPath << "\n";
            return 1;
        }
        std::size_t common = std::min(existing.size(), bytes.size());
        std::size_t at = 0;
        // Plain char may be signed: without the cast, a stored 0xFF could compare as -1 against
        // 255.
        while (at < common && static_cast<unsigned char>(existing[at]) == bytes[at]) {
            ++at;
        }
        // The sizes matter too: if 10 existing bytes match the start of 12 expected ones, at stops
        // at 10, equal to common, and offset 10 is reported.
        if (at == common && existing.size() == bytes.size()) {
            return 0;
        }
        std::cerr << "mapgen: " << mapPath << " differs from " << descriptionPath << " from offset "
                  << at << " (" << existing.size() << " bytes, expected " << bytes.size() << ")\n";
        return 1;
    } catch (const MapDescriptionError& error) {
        std::cerr << "mapgen: " << error.what() << "\n";
    } catch (const EditorError& error) {
        std::cerr << "mapgen: " << error.what() << "\n";
    }
    // Reached only after a caught exception, since each path through the try block returns.
    return 1;
}
