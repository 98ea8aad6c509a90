/*
 * Builds JSON values as strings, which WriteFindingsJson sets into its objects.
 */
#include "editor/cli/json_text.h"

#include <array>
#include <cstdio>

namespace plotwright::cli {

std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            // The cast matters where char is signed: bytes of 0x80 and above would be negative
            // there and pass for control characters. With it, the multi-byte sequences of UTF-8 go
            // through unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                std::array<char, 8> escaped{};
                std::snprintf(escaped.data(), escaped.size(), "\\u%04x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                json += escaped.data();
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

std::string JsonStringOrNull(const std::optional<std::string>& utf8) {
    return utf8 ? JsonString(*utf8) : "null";
}

std::string JsonNumberOrNull(const std::optional<int>& number) {
    return number ? std::to_string(*number) : "null";
}

} // namespace plotwright::cli
