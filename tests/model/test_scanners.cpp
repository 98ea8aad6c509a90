/*
 * Checks the low-level text scanners one at a time. Most take a C string, write the token to an
 * output string and return how many characters they consumed, so the tests compare both the count
 * and the text. Readers with many small cases run as parameterised suites over one shared case
 * type; the others have a test of their own, with limits and error messages included. The final
 * tests cover small text helpers, one of which depends on the global string table.
 */
#include "editor/model/check.h"
#include "editor/model/scanners.h"
#include "editor/model/string_table.h"

#include <gtest/gtest.h>
#include <string>

using namespace plotwright::model;

namespace {

// One input with the expected count of consumed characters and the expected token. The name labels
// the case in the test output.
struct ScanCase {
    const char* name;
    std::string text;
    int consumed;
    std::string out;
};

// GoogleTest finds this overload through the namespace of ScanCase, so it has to stay beside the
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadIdentifierTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ReadIdentifierTest, ConsumesTheIdentifier) {
    // Starts with old content to prove that the reader replaces it, even when it consumes nothing
    // and has to leave an empty string.
    std::string out = "stale";
    EXPECT_EQ(ReadIdentifier(GetParam().text.c_str(), out), GetParam().consumed);
    EXPECT_EQ(out, GetParam().out);
}

// A suffix counts only with two letters and its closing parenthesis: "Pikeman(MA)" takes 7 + 4 =
// 11 characters, while "Pikeman(M)" stops at 7. The Cyrillic literal is split because a hex escape
// would otherwise take the following "2" as one of its digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIdentifierTest,
    ::testing::Values(ScanCase{"plain", "Name1 rest", 5, "Name1"},
                      ScanCase{"underscore", "_dir,", 4, "_dir"},
                      ScanCase{"nation suffix", "Pikeman(MA) x", 11, "Pikeman(MA)"},
                      ScanCase{"one letter in parentheses", "Pikeman(M) x", 7, "Pikeman"},
                      ScanCase{"suffix cut by the end", "Pike(M", 4, "Pike"},
                      ScanCase{"digit first", "1abc", 0, ""},
                      ScanCase{"cyrillic",
                               "\xC8\xEC\xFF"
                               "2(",
                               4,
                               "\xC8\xEC\xFF"
                               "2"},
                      ScanCase{"empty", "", 0, ""}),
    [](const auto& testInfo) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "digit first"
        // becomes "digit_first". Case names must remain distinct after this change.
        std::string n = testInfo.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

class ReadIntegerTextTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ReadIntegerTextTest, ConsumesTheNumber) {
    std::string out;
    EXPECT_EQ(ReadIntegerText(GetParam().text.c_str(), out), GetParam().consumed);
    EXPECT_EQ(out, GetParam().out);
}

// A minus belongs to the number only when a digit follows. "-12.." stops before the dots, which
// leaves the range mark for the next reader.
INSTANTIATE_TEST_SUITE_P(Cases, ReadIntegerTextTest,
                         ::testing::Values(ScanCase{"digits", "123x", 3, "123"},
                                           ScanCase{"minus then letter", "-a", 0, ""},
                                           ScanCase{"range start", "-12..", 3, "-12"},
                                           ScanCase{"lone minus", "-", 0, ""},
                                           ScanCase{"letters", "max", 0, ""}));

TEST(SkipBlanks, CommentTakesItsFirstLineBreak) {
    // Two spaces, a comment, CR, LF, a tab and a letter.
    const char* text = "  % note\r\n\tX";
    int lines = 0;
    // 2 spaces, 6 characters of comment, CR, LF and the tab make 11.
    EXPECT_EQ(SkipBlanks(text, &lines), 11);
    EXPECT_EQ(text[11], 'X');
    EXPECT_EQ(lines, 2); // the comment's CR and the LF
}

TEST(SkipBlanks, StopsAtTheEndOfAComment) {
    EXPECT_EQ(SkipBlanks("% only"), 6);
}

// Leading blanks are skipped and reading stops at the first character that is not a digit. Values
// outside the range of int end at its nearest limit; the lowest one is written as a subtraction
// because 2147483648 does not fit an int.
TEST(TextToInt, HasScanfSemantics) {
    EXPECT_EQ(TextToInt("  42abc"), 42);
    EXPECT_EQ(TextToInt("-7"), -7);
    EXPECT_EQ(TextToInt("+8"), 8);
    EXPECT_EQ(TextToInt("abc"), 0);
    EXPECT_EQ(TextToInt("99999999999"), 2147483647);
    EXPECT_EQ(TextToInt("-99999999999"), -2147483647 - 1);
    int v = 5;
    EXPECT_FALSE(ScanInt("x1", v));
}

TEST(ReadQuoted, ReturnsLengthWithBothQuotes) {
    std::string out;
    // Three characters and two quotes make 5, so adding the result to the pointer lands just
    // behind the closing quote.
    EXPECT_EQ(ReadQuoted("\"a b\" rest", out), 5);
    EXPECT_EQ(out, "a b");
}

TEST(ReadQuoted, UnclosedQuoteFails) {
    std::string out;
    try {
        ReadQuoted("\"never closed", out);
        FAIL();
    } catch (const EditorError& e) {
        EXPECT_STREQ(e.what(), "Incorrect string value.");
    }
}

TEST(ReadQuoted, TooLongContentOverflows) {
    std::string out;
    // The limit includes both quotes: kTokenBufferSize - 2 characters of content fit, and one more
    // fails.
    std::string fits = "\"" + std::string(kTokenBufferSize - 2, 'a') + "\"";
    EXPECT_EQ(ReadQuoted(fits.c_str(), out), kTokenBufferSize);
    std::string tooLong = "\"" + std::string(kTokenBufferSize - 1, 'a') + "\"";
    EXPECT_THROW(
        {
            try {
                ReadQuoted(tooLong.c_str(), out);
            } catch (const EditorError& e) {
                // The inner handler checks the message and then throws again, so that EXPECT_THROW
                // can still check the type.
                EXPECT_STREQ(e.what(), "String buffer overflow");
                throw;
            }
        },
        EditorError);
}

class ReadArgumentTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ReadArgumentTest, EndsTheToken) {
    std::string out;
    EXPECT_EQ(ReadArgument(GetParam().text.c_str(), out), GetParam().consumed);
    EXPECT_EQ(out, GetParam().out);
}

// A closing parenthesis ends the token only when none is open. In "a(b(c))d)" the depth goes 1, 2,
// 1, 0, so the last one is unmatched and 8 characters are taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadArgumentTest,
    ::testing::Values(ScanCase{"space", "Pike(MA) x", 8, "Pike(MA)"},
                      ScanCase{"comma", "abc,d", 3, "abc"}, ScanCase{"tab", "abc\td", 3, "abc"},
                      ScanCase{"cr", "abc\rd", 3, "abc"}, ScanCase{"lf", "abc\nd", 3, "abc"},
                      ScanCase{"unmatched parenthesis", "Pike(MA))", 8, "Pike(MA)"},
                      ScanCase{"nested", "a(b(c))d)", 8, "a(b(c))d"},
                      ScanCase{"end of text", "abc", 3, "abc"}));

// Without quotes to count, the longest token is kTokenBufferSize - 1 characters.
TEST(ReadArgument, TooLongTokenOverflows) {
    std::string out;
    const std::string fits(kTokenBufferSize - 1, 'a');
    EXPECT_EQ(ReadArgument(fits.c_str(), out), kTokenBufferSize - 1);
    const std::string tooLong(kTokenBufferSize, 'a');
    EXPECT_THROW(ReadArgument(tooLong.c_str(), out), EditorError);
}

// The count includes the blanks before the comma, 12 + 2 = 14, but the token is returned without
// them. Overlong text is cut at kMaxReadToComma and does not raise an error.
TEST(ReadToComma, UnderstandsOneLevelOfParentheses) {
    std::string out;
    EXPECT_EQ(ReadToComma("Zone (north)  ,x", out), 14);
    EXPECT_EQ(out, "Zone (north)");
    EXPECT_EQ(ReadToComma("Zone) x", out), 4);
    EXPECT_EQ(out, "Zone");
    const std::string longText(2000, 'z');
    EXPECT_EQ(ReadToComma(longText.c_str(), out), kMaxReadToComma);
}

// Blanks around the comma go with it, so 3 characters are taken and the second comma stays, which
// keeps an empty argument visible.
TEST(SkipSeparator, TakesOneComma) {
    EXPECT_EQ(SkipSeparator(" , ,x"), 3);
    EXPECT_EQ(SkipSeparator("x"), 0);
}

// These two readers move the pointer itself instead of returning a count. The rest of the line
// keeps its trailing blanks, and CR and LF are both passed over.
TEST(WordsAndLines, ReadWordAndRestOfLine) {
    const char* p = "  word  the rest  \r\nnext";
    EXPECT_EQ(ReadWord(p), "word");
    EXPECT_EQ(ReadRestOfLine(p), "the rest  ");
    EXPECT_STREQ(p, "next");
}

TEST(WordsAndLines, SplitWordAndRestKeepsInnerSpaces) {
    auto [key, value] = SplitWordAndRest("txtKey  two words");
    EXPECT_EQ(key, "txtKey");
    EXPECT_EQ(value, "two words");
    auto [onlyKey, noValue] = SplitWordAndRest("lonely");
    EXPECT_EQ(onlyKey, "lonely");
    EXPECT_EQ(noValue, "");
}

TEST(WordsAndLines, SplitKeyAndQuoted) {
    auto [key, value] = SplitKeyAndQuoted("UNITS \"Units and groups\"");
    EXPECT_EQ(key, "UNITS");
    EXPECT_EQ(value, "Units and groups");
    // Only one space is dropped as the separator here, so the second stays in the value, whereas
    // SplitWordAndRest drops them all.
    auto [bare, unquoted] = SplitKeyAndQuoted("A  b");
    EXPECT_EQ(bare, "A");
    EXPECT_EQ(unquoted, " b");
}

// JoinLines removes a tab at the start of a line but keeps one inside it, and puts nothing between
// the joined lines. Ellipsize counts only the kept characters, so a limit of 3 can give 6 with the
// dots.
TEST(TextHelpers, QuotesAndLines) {
    EXPECT_EQ(StripQuotes("\"x\""), "x");
    EXPECT_EQ(StripQuotes("\""), "");
    EXPECT_EQ(StripQuotes("x\"y"), "x\"y");
    EXPECT_EQ(RemoveLineBreaks("a\r\nb\tc"), "abc");
    EXPECT_EQ(JoinLines("Day one\r\n\tDawn\tX\n"), "Day oneDawn\tX");
    EXPECT_EQ(SpacesToUnderscores("a b  c"), "a_b__c");
    EXPECT_EQ(Quote("q"), "\"q\"");
    EXPECT_EQ(Ellipsize("abcdef", 3), "abc...");
    EXPECT_EQ(Ellipsize("abc", 3), "abc");
    EXPECT_EQ(IntToText(-12), "-12");
}

// In Windows-1251 the lower-case letters from E0 to FF lie 0x20 above their capitals: E0 becomes
// C0 and FF becomes DF. Capitals and digits stay as they are.
TEST(TextHelpers, UpperCase1251) {
    EXPECT_EQ(UpperCase1251('a'), 'A');
    EXPECT_EQ(UpperCase1251('Z'), 'Z');
    EXPECT_EQ(UpperCase1251('\xE0'), '\xC0');
    EXPECT_EQ(UpperCase1251('\xFF'), '\xDF');
    EXPECT_EQ(UpperCase1251('1'), '1');
}

TEST(TextHelpers, BraceUsesTheLocalizedTexts) {
    StringTable::LoadFromMemory("#STRINGS\ntxtOpenBrace <<\ntxtCloseBrace >>\n#END\n");
    EXPECT_EQ(Brace("x"), "<<x>>");
    // The string table is shared by the whole process, so it is emptied again for later tests.
    // With no brace texts loaded, Brace returns its argument bare.
    StringTable::Clear();
    EXPECT_EQ(Brace("x"), "x");
}

} // namespace
