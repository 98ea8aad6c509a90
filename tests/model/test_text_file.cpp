/*
 * Checks the reading of line-based data files, the string table built from them, and the XOR
 * scrambling of files. A TextFile is first positioned with SeekKey and then read line by line
 * until #END, while GetBlock hands out a whole block without moving that position. The string
 * table is shared by the whole program: a load fills it and Txt reads from it, so several tests
 * clear it when done. Scrambling is its own inverse, which lets the tests use one function in both
 * directions.
 */
#include "editor/model/check.h"
#include "editor/model/scramble.h"
#include "editor/model/string_table.h"
#include "editor/model/text_file.h"
#include "model_test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plotwright::model;

namespace {

using testsupport::ModelFolderTest;

// Callers mostly pass a temporary string that is gone before the first read, so the returned file
// has to hold the text itself and not just point to it.
TextFile FromText(const std::string& text) {
    TextFile file;
    file.OpenFromMemory(text);
    return file;
}

TEST(TextFile, NextLineResults) {
    // Covers what the reader meets after a key: blank lines, which are skipped whether they end in
    // \r\n or \n, a plain line, a line whose leading "#" is removed, and an end mark. "after" is
    // not reached, because reading stops at the end mark.
    TextFile file =
        FromText("junk\r\n#BLOCK\r\n\r\nplain line\r\n#heading\r\n\n#ENDING more\r\nafter");
    std::string line;
    EXPECT_EQ(file.NextLine(line), TextFile::kEnd) << "no position before a key was found";
    ASSERT_EQ(file.SeekKey("#BLOCK"), 0);
    EXPECT_EQ(file.NextLine(line), TextFile::kPlainLine);
    EXPECT_EQ(line, "plain line");
    EXPECT_EQ(file.NextLine(line), TextFile::kHashLine);
    EXPECT_EQ(line, "heading");
    // Only the first four characters are compared with "#END".
    EXPECT_EQ(file.NextLine(line), TextFile::kEnd);
    EXPECT_EQ(line, "");
    EXPECT_EQ(file.NextLine(line), TextFile::kEnd) << "the position stays on the #END line";
}

TEST(TextFile, LongLineIsReportedAndNotPassed) {
    // One character over the limit. The position does not advance past such a line, so the second
    // call reports it again, and a caller that loops must stop on this result. A line of exactly
    // kMaxLineLength is still accepted.
    TextFile file = FromText("#K\n" + std::string(kMaxLineLength + 1, 'x') + "\nshort\n");
    ASSERT_EQ(file.SeekKey("#K"), 0);
    std::string line;
    EXPECT_EQ(file.NextLine(line), TextFile::kLineTooLong);
    EXPECT_EQ(file.NextLine(line), TextFile::kLineTooLong);
    TextFile fits = FromText("#K\n" + std::string(kMaxLineLength, 'x') + "\n");
    fits.SeekKey("#K");
    EXPECT_EQ(fits.NextLine(line), TextFile::kPlainLine);
    EXPECT_EQ(line.size(), static_cast<size_t>(kMaxLineLength));
}

TEST(TextFile, SeekKeyAndBlockStatus) {
    TextFile file = FromText("a\n#KEY tail\nbody 1\nbody 2\n#END\n#OPEN\nno end");
    // SeekKey returns 0 when the key is found and 1 when it is not, the reverse of GetBlock's true
    // for success. After this failed search the position is null.
    EXPECT_EQ(file.SeekKey("#ABSENT"), 1);
    EXPECT_EQ(file.GetStatus(), TextFile::kMissing);

    const char* begin = nullptr;
    const char* end = nullptr;
    ASSERT_TRUE(file.GetBlock("#KEY", begin, end));
    // The block starts after the whole key line, so " tail" is not part of it, and ends just
    // before #END. The line breaks inside are kept.
    EXPECT_EQ(std::string(begin, end), "body 1\nbody 2\n");
    EXPECT_EQ(file.Position(), nullptr) << "GetBlock does not move the position";

    // A missing key and a missing end mark both return false; only the status tells them apart.
    EXPECT_FALSE(file.GetBlock("#NOKEY", begin, end));
    EXPECT_EQ(file.GetStatus(), TextFile::kBlockKeyMissing);
    TextFile open = FromText("#OPEN\nno end");
    EXPECT_FALSE(open.GetBlock("#OPEN", begin, end));
    EXPECT_EQ(open.GetStatus(), TextFile::kBlockEndMissing);
}

TEST(TextFile, ValueAfterKey) {
    TextFile file = FromText("#TITLE\r\nThe title\r\n#END");
    EXPECT_EQ(file.ValueAfterKey("#TITLE"), "The title");
    // A missing key gives an empty text, just as an empty value might. The status has to be read
    // to notice the difference.
    EXPECT_EQ(file.ValueAfterKey("#NONE"), "");
    EXPECT_EQ(file.GetStatus(), TextFile::kMissing);
}

TEST(TextFile, BinaryDataEndsAtItsFirstNul) {
    // The length is given because a plain literal would be cut at the NUL. The text counts 3 bytes
    // for "#K\n" and 4 for "line", hence the length of 7; the #END behind the NUL is not seen, and
    // the last kEnd comes from running out of text.
    const std::string bytes("#K\nline\0#END hidden\n", 20);
    TextFile file = FromText(bytes);
    EXPECT_EQ(file.Length(), 7);
    EXPECT_EQ(file.SeekKey("hidden"), 1);
    ASSERT_EQ(file.SeekKey("#K"), 0);
    std::string line;
    EXPECT_EQ(file.NextLine(line), TextFile::kPlainLine);
    EXPECT_EQ(line, "line");
    EXPECT_EQ(file.NextLine(line), TextFile::kEnd);
}

TEST(TextFile, ReadLineCountsTheLineBreaks) {
    std::string out;
    // The result is how far to advance: 3 characters plus two \r\n pairs make 7, so the blank line
    // is passed as well. An empty text gives 0 and an overlong line -1, and a caller must check
    // for both before adding the result to its pointer.
    EXPECT_EQ(ReadLine("abc\r\n\r\nx", out), 7);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(ReadLine("", out), 0);
    EXPECT_EQ(ReadLine(std::string(kMaxLineLength + 1, 'a').c_str(), out), -1);
}

TEST(TextFile, SplitTextLines) {
    // \r\n, \n and \r each count as one break. Unlike ReadLine, this keeps blank lines, though a
    // break at the very end adds no further line.
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd", 255), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n", 255), (std::vector<std::string>{"a", "", "b"}));
    // What exceeds the length is dropped, not carried into a new line. A NUL likewise cuts only
    // its own line, so "x" on the next line is still read.
    EXPECT_EQ(SplitTextLines("abcdef", 3), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(SplitTextLines(std::string("ab\0cd\nx", 7), 255),
              (std::vector<std::string>{"ab", "x"}));
}

class FileTest : public ModelFolderTest {};

TEST_F(FileTest, OpenMissingFile) {
    TextFile file;
    EXPECT_FALSE(file.Open(game / "none"));
    EXPECT_EQ(file.GetStatus(), TextFile::kMissing);
    EXPECT_EQ(file.Length(), 0);
    EXPECT_FALSE(ReadWholeFile(game / "none").has_value());
}

TEST_F(FileTest, GameFilePathFindsDifferentlyCasedFiles) {
    // With "Data" gone, only "data/STR" is left, so the game path with its backslash and different
    // case has to be matched against the names really on disk.
    std::filesystem::remove_all(game / "Data");
    testsupport::WriteFile(game / "data" / "STR", "x");
    EXPECT_EQ(GameFilePath(GameDirectory(), "Data\\str"), game / "data" / "STR");
}

// --- string table

TEST(StringTable, KeysValuesAndFirstValueWins) {
    // Blanks between key and value are skipped, a leading "#" is dropped from a key, and the first
    // of two equal keys stays. The count is 3 because txtEmpty is stored although its value is
    // empty; Txt returns the same empty text for it as for a missing key.
    StringTable::LoadFromMemory(testsupport::Crlf("text before\n#STRINGS\ntxtA  two words\n\n"
                                                  "txtA other\n#txtHash value\ntxtEmpty\n"
                                                  "#END\ntxtAfter no\n"));
    EXPECT_EQ(Txt("txtA"), "two words");
    EXPECT_EQ(Txt("txtHash"), "value");
    EXPECT_EQ(Txt("txtEmpty"), "");
    EXPECT_EQ(Txt("txtAfter"), "");
    EXPECT_EQ(Txt("txtMissing"), "");
    EXPECT_EQ(StringTable::Count(), 3);
    StringTable::Clear();
}

TEST(StringTable, EmptyBlockAndMissingKey) {
    StringTable::LoadFromMemory("#STRINGS\r\n#END\r\n");
    EXPECT_EQ(StringTable::Count(), 0);
    StringTable::LoadFromMemory("txtA b\n");
    EXPECT_EQ(StringTable::Count(), 0);
    EXPECT_EQ(Txt("txtA"), "");
}

TEST(StringTable, ValuesAreTakenLiterally) {
    // Quotes, the backslash sequence and the two trailing blanks are part of the value. No escapes
    // are interpreted and the end is not trimmed.
    StringTable::LoadFromMemory("#STRINGS\ntxtQ \"quoted\" \\n  \n#END");
    EXPECT_EQ(Txt("txtQ"), "\"quoted\" \\n  ");
    StringTable::Clear();
}

TEST_F(FileTest, StringFileLoadsFromTheGameDirectory) {
    WriteDataFile("str", "#STRINGS\r\ntxtOK OK\r\n#END\r\n");
    StringTable::Load(GameDirectory());
    EXPECT_EQ(Txt("txtOK"), "OK");
}

TEST_F(FileTest, MissingStringFileFails) {
    try {
        StringTable::Load(GameDirectory());
        // Reached only if the load did not throw.
        FAIL();
    } catch (const EditorError& e) {
        EXPECT_STREQ(e.what(), "Error opening strings file");
    }
}

TEST_F(FileTest, SampleStringFileHoldsEveryKey) {
    CopySampleData();
    StringTable::Load(GameDirectory());
    for (const char* key : {"txtOK", "txtALWAYS", "txtIfSmall", "txtPleaseInt", "txtBetween",
                            "txtOpenBrace", "txtDynGroup", "txtMapCorrupt", "txtNoMapFile"})
        EXPECT_NE(Txt(key), "") << key;
    EXPECT_GE(StringTable::Count(), 65);
}

// --- scramble

TEST(Scramble, WordsBeforeTheLastFourBytes) {
    // Whole four-byte words are changed as long as they start before the last four bytes. For 9
    // bytes the words at 0 and 4 start before 5, so 8 bytes change; for 8 bytes only the word at 0
    // does. The rest stays as it was.
    struct Case {
        size_t n;
        size_t changed; // bytes XORed from the front
    };
    for (const Case c :
         {Case{0, 0}, Case{4, 0}, Case{5, 4}, Case{8, 4}, Case{9, 8}, Case{12, 8}, Case{13, 12}}) {
        SCOPED_TRACE(c.n);
        // XOR with zero gives the mask itself, so the result shows directly which bytes were
        // touched.
        std::vector<unsigned char> bytes(c.n, 0);
        ScrambleBuffer(bytes.data(), bytes.size());
        for (size_t i = 0; i < c.n; ++i) {
            // The mask is applied lowest byte first, so byte 0 of a word gets the low eight bits
            // and byte 3 the high ones.
            const auto mask = static_cast<unsigned char>(kScrambleMask >> (8 * (i % 4)));
            EXPECT_EQ(bytes[i], i < c.changed ? mask : 0) << i;
        }
    }
}

TEST(Scramble, IsItsOwnInverse) {
    std::string text = "CONDITION \t ALWAYS\nACTION \t\t\n";
    const std::string original = text;
    auto* bytes = reinterpret_cast<unsigned char*>(text.data());
    ScrambleBuffer(bytes, text.size());
    // Without this check a function that did nothing would also pass the round trip.
    EXPECT_NE(text, original);
    ScrambleBuffer(bytes, text.size());
    EXPECT_EQ(text, original);
}

TEST_F(FileTest, ScrambleFileReplacesSourceByTarget) {
    const std::string text = "#SCRIPT\r\n#END\r\n";
    testsupport::WriteFile(root / "m.cms.tmp", text);
    ASSERT_TRUE(ScrambleFile(root / "m.cms.tmp", root / "m.cms"));
    // On success the source is removed, so the temporary file does not remain beside the finished
    // one.
    EXPECT_FALSE(std::filesystem::exists(root / "m.cms.tmp"));
    std::string scrambled = testsupport::ReadFile(root / "m.cms");
    ASSERT_EQ(scrambled.size(), text.size());
    ScrambleBuffer(reinterpret_cast<unsigned char*>(scrambled.data()), scrambled.size());
    EXPECT_EQ(scrambled, text);
}

// A failure must not cost data: a missing source leaves no empty target behind, and an unwritable
// target leaves the source in place.
TEST_F(FileTest, ScrambleFileFailures) {
    EXPECT_FALSE(ScrambleFile(root / "absent", root / "out"));
    EXPECT_FALSE(std::filesystem::exists(root / "out"));
    // A target that cannot be written keeps the source.
    testsupport::WriteFile(root / "src", "12345678");
    EXPECT_FALSE(ScrambleFile(root / "src", root / "no" / "such" / "dir" / "out"));
    EXPECT_TRUE(std::filesystem::exists(root / "src"));
}

} // namespace
