/*
 * Checks the conversion between Windows-1251 bytes and UTF-8 in both directions, and that what
 * 1251 cannot express turns into question marks.
 */
#include "platform/cp1251.h"

#include <gtest/gtest.h>

using namespace platform;

// Byte 0x98 has no character in the 1251 table, yet it has to survive too.
TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, KnownCharacters) {
    EXPECT_EQ(Cp1251ToUtf8("\xC0\xFF"), "\u0410\u044F");           // А я
    EXPECT_EQ(Cp1251ToUtf8("\xA8\xB8\xB9"), "\u0401\u0451\u2116"); // Ё ё №
    EXPECT_EQ(Cp1251ToUtf8("\x88\x96"), "\u20AC\u2013");           // € –
    EXPECT_EQ(Utf8ToCp1251("Hello \u041C\u0438\u0440"), "Hello \xCC\xE8\xF0");
}

TEST(Cp1251, CharactersWithoutA1251FormBecomeQuestionMarks) {
    // A valid character gives one mark however many bytes it takes, while malformed input gives
    // one per byte, so ED A0 80 becomes three.
    EXPECT_EQ(Utf8ToCp1251("a\u00E9b"), "a?b");     // é
    EXPECT_EQ(Utf8ToCp1251("\U0001F600"), "?");     // emoji
    EXPECT_EQ(Utf8ToCp1251("x\xC3"), "x?");         // truncated sequence
    EXPECT_EQ(Utf8ToCp1251("\xC0\x80"), "??");      // overlong NUL
    EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "???"); // surrogate
}
