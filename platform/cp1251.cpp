/*
 * Converts text between one-byte 1251 and UTF-8 one character at a time, with a Unicode code point
 * as the step between. Towards UTF-8, a byte becomes a code point by table or arithmetic and is
 * then spread over UTF-8 bytes. The other way, a sequence is parsed strictly and its code point is
 * looked up in a map derived from the forward conversion, so the two directions agree. Input that
 * is malformed or has no 1251 form yields '?' instead of an error.
 */
#include "platform/cp1251.h"

#include <array>
#include <unordered_map>

namespace platform {
namespace {

// Code points of the bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order.
// 0x98 has no character in the code page and keeps its C1 control code point.
constexpr std::array<char16_t, 64> kHighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// The map is filled on the first call by running the forward conversion over the upper 128 bytes,
// so a change to kHighTable carries over by itself. Those bytes have distinct code points; a
// duplicate in the table would let the later byte win.
const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
    static const auto table = [] {
        std::unordered_map<char32_t, unsigned char> reverse;
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            reverse[Cp1251ToCodePoint(static_cast<unsigned char>(byte))] =
                static_cast<unsigned char>(byte);
        return reverse;
    }();
    return table;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+0416 gives 0xC0 | 0x10 = 0xD0 and 0x80 | 0x16 = 0x96.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when malformed.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop so that it cannot read past the end; a sequence cut short counts as
    // malformed.
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: 0xC0 0x80 decodes to 0, below the 0x80 a
    // two-byte sequence must reach.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

char32_t Cp1251ToCodePoint(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kHighTable[byte - 0x80];
    return 0x0410 + (byte - 0xC0);
}

char CodePointToCp1251(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<char>(codePoint);
    const auto& reverse = ReverseTable();
    auto it = reverse.find(codePoint);
    return it == reverse.end() ? '?' : static_cast<char>(it->second);
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    // A first estimate only: Cyrillic letters take two bytes, but U+20AC takes three, and the
    // string then grows.
    out.reserve(text.size() * 2);
    for (char c : text)
        AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        out += CodePointToCp1251(cp);
        i += length;
    }
    return out;
}

} // namespace platform
