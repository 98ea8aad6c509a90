/*
 * Turns description text into a MapImage in memory, line by line, and stops at the first bad line
 * with an exception. A fresh LineParser splits the line into tokens; the loop in
 * ParseMapDescription takes the first as the keyword and passes the values through the parser's
 * checks. Statements between "zones" and "end" gather in zoneChunk and become one chunk at "end".
 * Chunk bodies come from the map writer's functions, and their name and path limits are tested
 * here first so that the message can give the line.
 */
#include "tools/mapgen/map_description.h"

#include "editor/files/map_file.h"
#include "editor/model/check.h"
#include "platform/cp1251.h"

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

using namespace plotwright::files;

namespace {

// The quotes are stripped from `text`, so `quoted` is what still tells "12" in quotes, a name,
// from the number 12.
struct Token {
    std::string text;
    bool quoted = false;
};

class LineParser {
public:
    LineParser(const std::string& sourceName, int line) : source_(sourceName), line_(line) {}

    [[noreturn]] void Fail(const std::string& problem) const {
        throw MapDescriptionError(source_ + ":" + std::to_string(line_) + ": " + problem);
    }

    // A quote opens a quoted token only where a token starts: ab"c d" gives the two words ab"c and
    // d". An empty pair of quotes gives an empty token, which still counts as a value.
    std::vector<Token> Split(std::string_view text) const {
        std::vector<Token> tokens;
        std::size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            // Carriage returns count as blanks, so a text with CRLF line ends parses the same way.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                std::size_t close = text.find('"', i + 1);
                if (close == std::string_view::npos) {
                    Fail("a quoted name has no closing quote");
                }
                tokens.push_back({std::string(text.substr(i + 1, close - i - 1)), true});
                i = close + 1;
            } else {
                // A "#" ends a word even without a blank before it: 12#x gives 12, and the next
                // pass drops the rest as a comment.
                std::size_t end = text.find_first_of(" \t\r#", i);
                if (end == std::string_view::npos) {
                    end = text.size();
                }
                tokens.push_back({std::string(text.substr(i, end - i)), false});
                i = end;
            }
        }
        return tokens;
    }

    // Reads the whole token as a number from `low` to `high`, both included. The sign is taken off
    // before the 0x test, so -0x10 gives -16.
    std::int64_t Number(const Token& token, std::int64_t low, std::int64_t high) const {
        std::string_view text = token.text;
        int base = 10;
        bool negative = false;
        if (!text.empty() && text[0] == '-') {
            negative = true;
            text.remove_prefix(1);
        }
        // A bare "0x" is too short for this branch; it is read as decimal, stops at the x and is
        // refused below.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            text.remove_prefix(2);
        }
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        // Comparing `end` with the end of the text refuses trailing characters, as in 12ab. A
        // value too large for 64 bits also ends here, not in the range message.
        if (token.quoted || text.empty() || error != std::errc() ||
            end != text.data() + text.size()) {
            Fail("\"" + token.text + "\" is not a number");
        }
        if (negative) {
            value = -value;
        }
        // The callers narrow the result with casts and rely on this test: 256 for a zone kind
        // fails here instead of wrapping to 0.
        if (value < low || value > high) {
            Fail(token.text + " is outside " + std::to_string(low) + " ... " +
                 std::to_string(high));
        }
        return value;
    }

    // The limit applies to the converted bytes. A Cyrillic letter takes two bytes in UTF-8 but one
    // in Windows-1251, so 127 of them still fit.
    std::string Name(const Token& token) const {
        std::string name = platform::Utf8ToCp1251(token.text);
        if (name.size() > static_cast<std::size_t>(kMapNameLimit)) {
            Fail("the name \"" + token.text + "\" is longer than 127 characters");
        }
        return name;
    }

    // `least` and `most` include the keyword, while the message counts values alone: Count(tokens,
    // 5, 6) reports "4 to 5 values". The list must not be empty, because the message reads
    // tokens[0].
    void Count(const std::vector<Token>& tokens, std::size_t least, std::size_t most) const {
        if (tokens.size() < least || tokens.size() > most) {
            Fail("\"" + tokens[0].text + "\" takes " + std::to_string(least - 1) +
                 (most > least ? " to " + std::to_string(most - 1) : std::string()) + " values");
        }
    }

private:
    // A reference, so the source name must outlive the parser.
    const std::string& source_;
    int line_;
};

// The limits are 64 bits wide so that signed and unsigned 32-bit ranges both fit the parameters of
// Number.
constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

} // namespace

MapImage ParseMapDescription(std::string_view text, const std::string& sourceName) {
    MapImage image;
    // Holds a value exactly while the loop is between "zones" and "end"; this is the parser's one
    // mode switch.
    std::optional<std::pair<std::vector<MapZone>, std::vector<MapGroup>>> zoneChunk;
    int zoneChunkLine = 0;
    int lineNumber = 0;
    std::size_t start = 0;
    // With <= a text ending in a newline gets one last empty line, which is skipped. Without a
    // final newline, `start` becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        LineParser parser(sourceName, lineNumber);
        std::vector<Token> tokens = parser.Split(line);
        if (tokens.empty()) {
            continue;
        }
        const std::string& keyword = tokens[0].text;
        if (tokens[0].quoted) {
            parser.Fail("a statement starts with a keyword");
        }
        // Tested before the outer keywords and left by `continue`, so a "filler" or a second
        // "zones" inside the block is refused.
        if (zoneChunk) {
            auto& [zones, groups] = *zoneChunk;
            if (keyword == "zone") {
                parser.Count(tokens, 5, 6);
                MapZone zone;
                zone.name = parser.Name(tokens[1]);
                zone.x = static_cast<std::int32_t>(parser.Number(tokens[2], kI32Min, kI32Max));
                zone.y = static_cast<std::int32_t>(parser.Number(tokens[3], kI32Min, kI32Max));
                zone.radius = static_cast<std::int32_t>(parser.Number(tokens[4], 0, kI32Max));
                // A value left out keeps the default of the struct.
                if (tokens.size() > 5) {
                    zone.kind = static_cast<std::uint8_t>(parser.Number(tokens[5], 0, 255));
                }
                zones.push_back(std::move(zone));
            } else if (keyword == "group") {
                parser.Count(tokens, 3, 5);
                MapGroup group;
                group.name = parser.Name(tokens[1]);
                group.owner = static_cast<std::uint32_t>(parser.Number(tokens[2], 0, kU32Max));
                if (tokens.size() > 3) {
                    group.flags = static_cast<std::uint32_t>(parser.Number(tokens[3], 0, kU32Max));
                }
                if (tokens.size() > 4) {
                    group.orders = static_cast<std::uint8_t>(parser.Number(tokens[4], 0, 255));
                }
                groups.push_back(std::move(group));
            } else if (keyword == "unit") {
                parser.Count(tokens, 4, 4);
                if (groups.empty()) {
                    parser.Fail("a unit comes before any group");
                }
                MapUnit unit;
                unit.type = static_cast<std::uint16_t>(parser.Number(tokens[1], 0, 0xFFFF));
                unit.owner = static_cast<std::uint16_t>(groups.back().owner);
                unit.x = static_cast<std::uint16_t>(parser.Number(tokens[2], 0, 0xFFFF));
                unit.y = static_cast<std::uint16_t>(parser.Number(tokens[3], 0, 0xFFFF));
                groups.back().units.push_back(unit);
            } else if (keyword == "end") {
                // The chunk takes its place in the file here. Zones and groups may be mixed in the
                // text, since they are kept in two lists; an empty block gives a body of two zero
                // counts.
                parser.Count(tokens, 1, 1);
                image.chunks.push_back({std::string(kZoneChunkTag), ZoneChunkBody(zones, groups)});
                zoneChunk.reset();
            } else {
                parser.Fail("\"" + keyword + "\" is not zone, group, unit or end");
            }
            continue;
        }
        if (keyword == "signature") {
            parser.Count(tokens, 2, 2);
            // The explicit size test demands the exact length that SerializeMap checks again
            // later.
            if (!IsMapSignature(
                    std::span(reinterpret_cast<const unsigned char*>(tokens[1].text.data()),
                              tokens[1].text.size())) ||
                tokens[1].text.size() != kMapSignatureSize) {
                parser.Fail("\"" + tokens[1].text + "\" is not 3DMP, 4DMP or 5DMP");
            }
            image.signature = tokens[1].text;
        } else if (keyword == "header") {
            parser.Count(tokens, 9, 9);
            for (std::size_t i = 0; i < image.header.size(); ++i) {
                image.header[i] = static_cast<unsigned char>(parser.Number(tokens[i + 1], 0, 255));
            }
        } else if (keyword == "filler") {
            parser.Count(tokens, 4, 4);
            // Counts the bytes of the UTF-8 text, which is not converted, so a Cyrillic letter
            // counts as two. BeginChunk demands the same length.
            if (tokens[1].text.size() != kMapTagSize) {
                parser.Fail("the tag \"" + tokens[1].text + "\" is not four characters");
            }
            auto size = static_cast<std::size_t>(parser.Number(tokens[2], 0, 1 << 24));
            auto seed = static_cast<std::uint8_t>(parser.Number(tokens[3], 0, 255));
            image.chunks.push_back({tokens[1].text, FillerChunkBody(size, seed)});
        } else if (keyword == "zones") {
            parser.Count(tokens, 1, 1);
            zoneChunk.emplace();
            zoneChunkLine = lineNumber;
        } else if (keyword == "script") {
            parser.Count(tokens, 2, 3);
            // Converted before the test, because the path field is measured in Windows-1251 bytes.
            std::string path = platform::Utf8ToCp1251(tokens[1].text);
            if (!ScriptPathFits(path)) {
                parser.Fail("the script path does not fit into 200 bytes with its NUL");
            }
            std::size_t trailing = 0;
            if (tokens.size() > 2) {
                trailing = static_cast<std::size_t>(parser.Number(tokens[2], 0, 1 << 20));
            }
            image.chunks.push_back(
                {std::string(kScriptPathChunkTag), ScriptPathChunkBody(path, trailing)});
        } else if (keyword == "endm") {
            parser.Count(tokens, 1, 1);
            // Adds a chunk without a body and does not stop the parsing; later statements still
            // append chunks after it.
            image.chunks.push_back({std::string(kEndChunkTag), {}});
        } else {
            parser.Fail("\"" + keyword + "\" is not a statement");
        }
    }
    // Reported at the line of the open "zones", since the end of the text would not show which
    // block is meant.
    if (zoneChunk) {
        LineParser(sourceName, zoneChunkLine).Fail("\"zones\" has no \"end\"");
    }
    return image;
}
