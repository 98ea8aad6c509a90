#pragma once
// Small scanners that cut identifiers, integers, quoted strings and argument
// tokens out of a NUL-terminated 1251 text, and the text helpers the model
// shares. Each scanner returns how many characters it consumed and never
// reads past the terminating NUL.

#include <string>
#include <string_view>
#include <utility>

namespace plotwright::model {

// Longest token the scanners keep: quoted strings and argument tokens live in
// a buffer of this many bytes, NUL included.
inline constexpr int kTokenBufferSize = 262144;
// Longest text ReadToComma copies.
inline constexpr int kMaxReadToComma = 1024;

// Skips spaces and tabs, CR and LF (each counted into *lines when given), and
// "%" comments up to the end of their line together with its first line-break
// character. Returns the offset of the first other character.
int SkipBlanks(const char* text, int* lines = nullptr);

// An identifier: an ASCII letter, a byte 0xC0-0xFF or "_", then the same or
// digits; a following "(", two ASCII letters and ")" belong to it. Returns 0
// and an empty out when the first character does not qualify.
int ReadIdentifier(const char* text, std::string& out);

// An optional "-" that must be followed by a digit, then digits.
int ReadIntegerText(const char* text, std::string& out);
// The length ReadIntegerText would read, without copying the text.
int IntegerTextLength(const char* text);

// A decimal integer with "%d" semantics (leading white space, a sign, digits;
// values beyond the int range are clamped); 0 when the text does not begin
// with an integer.
int TextToInt(const char* text);
// The same, telling whether an integer was read.
bool ScanInt(const char* text, int& value);

// text[0] is the opening double quote; out = the characters up to the next
// double quote. Returns the length including both quotes. Fails with
// "String buffer overflow" for 262143 characters or more and with
// "Incorrect string value." when the text ends first.
int ReadQuoted(const char* text, std::string& out);

// Copies up to the first space, TAB, CR, LF, ",", end of text, or ")" not
// matched by an earlier "(" of the token. Fails with "String buffer overflow"
// for a token of 262144 characters or more.
int ReadArgument(const char* text, std::string& out);

// Copies up to the first ","; one level of parentheses is understood (a ")"
// with no open "(" ends the text); at most 1024 characters; trailing spaces
// are dropped.
int ReadToComma(const char* text, std::string& out);

// SkipBlanks, one optional ",", SkipBlanks.
int SkipSeparator(const char* text, int* lines = nullptr);

// Skips spaces, copies up to the first space, tab, CR or LF, skips the spaces
// after it; *text advances past what was consumed.
std::string ReadWord(const char*& text);

// Skips spaces, copies up to the first CR or LF, skips the CR and LF after it.
std::string ReadRestOfLine(const char*& text);

// key = up to the first space, tab, CR or LF; value = everything after the run
// of such characters that follows.
std::pair<std::string, std::string> SplitWordAndRest(std::string_view line);

// key = up to the first space; value = everything after that one space, with one
// leading and one trailing double quote removed when present.
std::pair<std::string, std::string> SplitKeyAndQuoted(std::string_view line);

// Removes one leading and one trailing double quote when present.
std::string StripQuotes(std::string_view text);

// The text without its CR, LF and tab characters.
std::string RemoveLineBreaks(std::string_view text);

// The lines joined without separator; the run of CR, LF and tab characters
// after a line end is dropped, tabs inside a line stay.
std::string JoinLines(std::string_view text);

std::string SpacesToUnderscores(std::string_view text);

// "a"-"z" and 0xE0-0xFF are shifted down by 32; other characters stay.
char UpperCase1251(char ch);

// The text enclosed in double quotes.
std::string Quote(std::string_view text);

// txtOpenBrace + text + txtCloseBrace.
std::string Brace(std::string_view text);

// The first n characters, followed by "..." when the text was longer.
std::string Ellipsize(std::string_view text, int n);

std::string IntToText(int n);

} // namespace plotwright::model
