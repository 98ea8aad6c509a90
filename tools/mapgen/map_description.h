#pragma once
// The text description from which the mapgen tool makes a map file. One statement per
// line; "#" starts a comment outside quotes; a name is one word or a text in
// double quotes; numbers are decimal or 0x hexadecimal. The text is UTF-8 and
// names become Windows-1251 in the map.
//
//   signature 4DMP                  the map signature (default 5DMP)
//   header B0 B1 B2 B3 B4 B5 B6 B7  the eight header bytes after it (default zero)
//   filler TAG SIZE SEED            a chunk of SIZE patterned bytes
//   zones                           the "ZON1" chunk, up to "end":
//     zone NAME X Y RADIUS [KIND]     a zone
//     group NAME OWNER [FLAGS [ORDERS]] a unit group
//     unit TYPE X Y                   a unit of the last group (owned by it)
//   end
//   script PATH [TRAILING]          the ".DLL" chunk: its path field holds PATH,
//                                   followed by TRAILING zero bytes
//   endm                            the "ENDM" chunk
//
// Chunks are written in the order of their statements.

#include "tools/mapgen/map_writer.h"

#include <stdexcept>
#include <string>
#include <string_view>

// A fault of a description, "SOURCE:LINE: problem".
class MapDescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws MapDescriptionError naming `sourceName` and the line.
MapImage ParseMapDescription(std::string_view text, const std::string& sourceName);
