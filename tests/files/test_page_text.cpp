// What the pages file keeps of a page text: the losses it is told beforehand
// are exactly the changes that writing the file and reading it back make.

#include "editor/files/mission_export.h"
#include "editor/files/page_text.h"
#include "editor/files/script_reader.h"
#include "mission_test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace missiontest;

namespace {

// The text as the pages file gives it back.
std::string RoundTrip(Scenario& scenario, const std::string& text) {
    // One record is enough: the text goes through the real writer and the real reader, so the
    // result shows their combined effect and no separate model of it.
    const std::string file = PagesFileText(scenario, {PageRecord{0, "castle.gp", text}});
    PageList pages;
    ReadPagesFile(scenario, file, pages);
    // A page that disappears must count as a change. The random texts below contain no
    // parentheses, so this marker can never equal one of them.
    return pages.empty() ? std::string("(no page)") : pages[0].text;
}

struct LossCase {
    const char* text;
    // The expected flags, in the order the test compares them. They are independent, and one text
    // can set several.
    bool lineBreaks, leadingDigits, hash, tooLong;
};

class PageTextLossCases : public ::testing::TestWithParam<LossCase> {};

TEST_P(PageTextLossCases, NameWhatTheFileChanges) {
    const LossCase& c = GetParam();
    const PageTextLosses losses = PageTextLossesOf(c.text);
    EXPECT_EQ(losses.lineBreaks, c.lineBreaks);
    EXPECT_EQ(losses.leadingDigits, c.leadingDigits);
    EXPECT_EQ(losses.hash, c.hash);
    EXPECT_EQ(losses.tooLong, c.tooLong);
}

// Blanks at the start count as leading digits, since both are lost in the same way. A minus sign
// in front protects the digit behind it, so "-5 degrees" comes back whole. The last case combines
// three losses, to show that finding one does not end the search for the others.
INSTANTIATE_TEST_SUITE_P(
    Texts, PageTextLossCases,
    ::testing::Values(LossCase{"The fleet is coming.", false, false, false, false},
                      LossCase{"Day one\r\nDawn", true, false, false, false},
                      LossCase{"3 knights ride out", false, true, false, false},
                      LossCase{" a blank first", false, true, false, false},
                      LossCase{"-5 degrees", false, false, false, false},
                      LossCase{"Take bridge #2", false, false, true, false},
                      LossCase{"12 men\nat #4", true, true, true, false}));

TEST(PageTextLosses, ALongTextIsCutAndTheSentenceNamesEveryLoss) {
    // A text of exactly kMaxPageText characters is still kept whole; the loss begins with the next
    // one.
    EXPECT_FALSE(PageTextLossesOf(std::string(kMaxPageText, 'a')).tooLong);
    EXPECT_TRUE(PageTextLossesOf(std::string(kMaxPageText + 1, 'a')).tooLong);
    // With no flag set the description is empty, so a caller can use it as the test for having
    // something to report.
    EXPECT_EQ(DescribePageTextLosses({}), "");
    const std::string all = DescribePageTextLosses({true, true, true, true});
    // One phrase for each of the four flags; all must appear together in the one description.
    for (const char* part : {"lines run together", "digits and blanks", "\"#\"", "511"})
        EXPECT_NE(all.find(part), std::string::npos) << part << " in " << all;
}

// The property: told losses <=> the text does not come back unchanged.
TEST(PageTextLosses, AreExactlyWhatTheRoundTripChanges) {
    GameFolder folder(SourceDir() / "gamedata" / "Data", "page_text");
    auto scenario = folder.MakeScenario();
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Chosen to hit the rules often: a digit, a blank, a tab, the hash and both line break
    // characters, which can also occur singly or in reverse order. The others are ordinary
    // characters to stand between them.
    const std::string alphabet = "ab 1#\r\n\t-.";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Short texts, including empty ones, make it likely that a special character comes first
        // or last.
        const int length = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        // This happens in 30 of the 3000 rounds. After an empty random part the text is exactly at
        // the limit; after any other it is over it.
        if (round % 100 == 0)
            text += std::string(kMaxPageText, 'x');
        const bool changed = RoundTrip(*scenario, text) != text;
        // Equality tests both directions: a change that was not announced fails, and so does a
        // loss announced for a text that comes back intact.
        EXPECT_EQ(PageTextLossesOf(text).Any(), changed) << "\"" << text << "\"";
    }
}

TEST(PagesFileLosses, FindTheTextsAFileHoldsThatItsReaderDoesNotKeep) {
    // The first page is free of losses and each later one has a single kind. The numbers closing
    // the header lines, among them a negative one, belong to the header and must not be taken for
    // leading digits of the text.
    const std::string file = "#BRIEFING faces 0\r\n"
                             "#PAGE0 Missions\\Pictures\\castle 3\r\nA plain page.\r\n"
                             "#PAGE1 Missions\\Pictures\\castle 0\r\n12 ships wait.\r\n"
                             "#PAGE2 Missions\\Pictures\\castle -1\r\nGo to gate #3\r\n"
                             "#PAGE3 Missions\\Pictures\\castle 0\r\nTwo\r\nlines\r\n";
    const std::vector<PageTextLosses> losses = PagesFileLosses(file);
    // The size is checked first because the lines below index all four entries, which stand in the
    // order of the pages.
    ASSERT_EQ(losses.size(), 4u);
    EXPECT_FALSE(losses[0].Any());
    EXPECT_TRUE(losses[1].leadingDigits);
    EXPECT_TRUE(losses[2].hash);
    EXPECT_TRUE(losses[3].lineBreaks);
}

} // namespace
