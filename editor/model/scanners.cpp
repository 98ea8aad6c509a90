/*
 * Cuts tokens out of mission texts one at a time and offers the small conversions that go with
 * them. Most scanners take a pointer, fill an output string and return an offset, which the caller
 * adds before calling the next one; ReadWord and ReadRestOfLine move the caller's pointer instead.
 * They rely on the terminating NUL as a stop in every loop, while the string_view helpers go by
 * size. The one state kept between calls is the pair of brace texts in Brace.
 */
#include "editor/model/scanners.h"

#include "editor/model/check.h"
#include "editor/model/string_table.h"

#include <climits>
#include <cstdint>

namespace plotwright::model {

namespace {

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// In code page 1251 the bytes from 0xC0 up are the Cyrillic letters, so names may be written in
// Russian.
bool IsIdentifierStart(unsigned char c) {
    return IsAsciiLetter(c) || c >= 0xC0 || c == '_';
}
bool IsIdentifierChar(unsigned char c) {
    return IsIdentifierStart(c) || IsDigit(c);
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}
// Bytes are classified as unsigned, so that 0xC0-0xFF rank above ASCII even where char is signed.
unsigned char Byte(const char* text, int i) {
    return static_cast<unsigned char>(text[i]);
}

} // namespace

// *lines is added to, not reset, so one counter can run through many calls. CR and LF count
// separately: a CR LF pair adds 2.
int SkipBlanks(const char* text, int* lines) {
    int i = 0;
    for (;;) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (IsLineBreak(c)) {
            if (lines)
                ++*lines;
            ++i;
        } else if (c == '%') {
            while (text[i] != '\0' && !IsLineBreak(text[i]))
                ++i;
            // A comment may also end at the NUL; i then stays on it and the next round returns.
            if (text[i] != '\0') {
                if (lines)
                    ++*lines;
                ++i;
            }
        } else {
            return i;
        }
    }
}

// "Tank(ab)" is read whole and returns 8, while "Tank(a)" and "Tank(abc)" return 4 and leave the
// parenthesis to the caller.
int ReadIdentifier(const char* text, std::string& out) {
    out.clear();
    if (!IsIdentifierStart(Byte(text, 0)))
        return 0;
    int i = 1;
    while (IsIdentifierChar(Byte(text, i)))
        ++i;
    // Short-circuit keeps every read within the text: each test stops at the NUL.
    if (text[i] == '(' && IsAsciiLetter(Byte(text, i + 1)) && IsAsciiLetter(Byte(text, i + 2)) &&
        text[i + 3] == ')')
        i += 4;
    out.assign(text, static_cast<size_t>(i));
    return i;
}

// "-12x" gives 3; a lone "-" gives 0, and so does "+5", although ScanInt accepts a plus sign.
int IntegerTextLength(const char* text) {
    int i = 0;
    if (text[0] == '-')
        i = 1;
    if (!IsDigit(Byte(text, i)))
        return 0;
    while (IsDigit(Byte(text, i)))
        ++i;
    return i;
}

int ReadIntegerText(const char* text, std::string& out) {
    const int length = IntegerTextLength(text);
    out.assign(text, static_cast<size_t>(length));
    return length;
}

// Leaves value untouched when it returns false, so a caller may preset a default.
bool ScanInt(const char* text, int& value) {
    int i = 0;
    while (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
           text[i] == '\v' || text[i] == '\f')
        ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (!IsDigit(Byte(text, i)))
        return false;
    long long magnitude = 0;
    while (IsDigit(Byte(text, i))) {
        // Digits past the int range are still stepped over but no longer added, so magnitude stays
        // below 10 * 2^31 + 10 and cannot overflow. The bound is INT_MAX + 1 because -2147483648
        // must come through exactly; "99999999999" stops growing at 9999999999 and is clamped to
        // 2147483647.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * 10 + (text[i] - '0');
        ++i;
    }
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        signedValue = INT_MAX;
    if (signedValue < INT_MIN)
        signedValue = INT_MIN;
    value = static_cast<int>(signedValue);
    return true;
}

// A result of 0 may mean "0" or no number at all; ScanInt tells them apart.
int TextToInt(const char* text) {
    int value = 0;
    return ScanInt(text, value) ? value : 0;
}

// The opening quote is the caller's to check; it is skipped unseen. There is no escape character,
// so the next quote ends the string, and "" returns 2 with an empty out.
int ReadQuoted(const char* text, std::string& out) {
    out.clear();
    int i = 1;
    while (text[i] != '"') {
        Check(text[i] != '\0', "Incorrect string value.");
        // i counts the opening quote too, so at most 262142 characters fit between the quotes.
        Check(i < kTokenBufferSize - 1, "String buffer overflow");
        ++i;
    }
    out.assign(text + 1, static_cast<size_t>(i - 1));
    return i + 1;
}

// Depth matters only for ")": a comma or blank ends the token even inside parentheses. In
// "Tank(2))" the first ")" closes the open one and the second ends the token, giving "Tank(2)" and
// 7.
int ReadArgument(const char* text, std::string& out) {
    out.clear();
    int i = 0;
    int depth = 0;
    for (;; ++i) {
        const char c = text[i];
        if (c == '\0' || IsBlank(c) || c == ',')
            break;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0)
                break;
            --depth;
        }
        Check(i < kTokenBufferSize - 1, "String buffer overflow");
    }
    out.assign(text, static_cast<size_t>(i));
    return i;
}

// open is a flag, not a count: in "a((b))" the first ")" clears it and the second ends the text,
// giving "a((b)" and 5. At the length limit the copy just stops, without an error, and the rest is
// left to the caller.
int ReadToComma(const char* text, std::string& out) {
    out.clear();
    int i = 0;
    bool open = false;
    while (i < kMaxReadToComma && text[i] != '\0' && text[i] != ',') {
        if (text[i] == '(') {
            open = true;
        } else if (text[i] == ')') {
            if (!open)
                break;
            open = false;
        }
        ++i;
    }
    // The dropped spaces still count as consumed: "ab  ,c" gives "ab" but returns 4, the offset of
    // the comma.
    int kept = i;
    while (kept > 0 && text[kept - 1] == ' ')
        --kept;
    out.assign(text, static_cast<size_t>(kept));
    return i;
}

// A missing comma is no error, and a second one is left in place: ", ,x" returns 2.
int SkipSeparator(const char* text, int* lines) {
    int i = SkipBlanks(text, lines);
    if (text[i] == ',')
        ++i;
    return i + SkipBlanks(text + i, lines);
}

// Only spaces are skipped in front, so at a tab or line break the word is empty and text stays
// there; a loop over words must step past these itself.
std::string ReadWord(const char*& text) {
    while (*text == ' ')
        ++text;
    const char* start = text;
    while (*text != '\0' && !IsBlank(*text))
        ++text;
    std::string word(start, text);
    while (*text == ' ')
        ++text;
    return word;
}

// The whole run of line breaks is consumed, so blank lines after this one vanish as well. Trailing
// spaces stay in the result.
std::string ReadRestOfLine(const char*& text) {
    while (*text == ' ')
        ++text;
    const char* start = text;
    while (*text != '\0' && !IsLineBreak(*text))
        ++text;
    std::string rest(start, text);
    while (IsLineBreak(*text))
        ++text;
    return rest;
}

// A line that begins with a blank gives an empty key.
std::pair<std::string, std::string> SplitWordAndRest(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && !IsBlank(line[i]))
        ++i;
    std::string key(line.substr(0, i));
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return {key, std::string(line.substr(i))};
}

std::pair<std::string, std::string> SplitKeyAndQuoted(std::string_view line) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return {std::string(line), {}};
    return {std::string(line.substr(0, space)), StripQuotes(line.substr(space + 1))};
}

std::string StripQuotes(std::string_view text) {
    if (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    // Tested again because a lone quote has already been removed as the leading one.
    if (!text.empty() && text.back() == '"')
        text.remove_suffix(1);
    return std::string(text);
}

std::string RemoveLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\t')
            out += c;
    return out;
}

// "a", CR, LF, tab, "b" becomes "ab": the indent of a continued line goes with its break.
std::string JoinLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (IsLineBreak(text[i])) {
            while (i < text.size() && (IsLineBreak(text[i]) || text[i] == '\t'))
                ++i;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string SpacesToUnderscores(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == ' ')
            c = '_';
    return out;
}

// Moves 0xE0-0xFF onto 0xC0-0xDF, the Cyrillic capitals of code page 1251.
char UpperCase1251(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || c >= 0xE0)
        return static_cast<char>(c - 32);
    return ch;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    out.append(text);
    out += '"';
    return out;
}

std::string Brace(std::string_view text) {
    // Looked up again only when the string table changed: composing a large
    // mission's texts braces tens of thousands of them.
    struct Braces {
        // The all-ones start stands for "nothing loaded yet", so that the first call fetches the
        // texts.
        std::uint64_t generation = ~std::uint64_t{0};
        std::string open, close;
    };
    static Braces braces;
    if (braces.generation != StringTable::Generation()) {
        braces.open = Txt("txtOpenBrace");
        braces.close = Txt("txtCloseBrace");
        braces.generation = StringTable::Generation();
    }
    std::string out;
    out.reserve(braces.open.size() + text.size() + braces.close.size());
    out += braces.open;
    out.append(text);
    out += braces.close;
    return out;
}

// The dots come on top of n: with n = 96, a text of 97 characters becomes 99 long. A negative n
// counts as 0.
std::string Ellipsize(std::string_view text, int n) {
    const size_t keep = n < 0 ? 0 : static_cast<size_t>(n);
    if (text.size() <= keep)
        return std::string(text);
    std::string out(text.substr(0, keep));
    out += "...";
    return out;
}

std::string IntToText(int n) {
    return std::to_string(n);
}

} // namespace plotwright::model
