#pragma once
// Windows-1251 <-> Unicode. All game text is held as 1251 bytes; it is converted
// only where it meets Qt or a host file name.

#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of one 1251 byte.
char32_t Cp1251ToCodePoint(unsigned char byte);

// The 1251 byte of a code point, or '?' when it has no 1251 form.
char CodePointToCp1251(char32_t codePoint);

std::string Cp1251ToUtf8(std::string_view text);

// Each character without a 1251 form, and each malformed UTF-8 byte, becomes '?'.
std::string Utf8ToCp1251(std::string_view text);

} // namespace platform
