/*
 * Checks the declaration of one script function: its typed arguments, the slots in its sentence
 * and the check of integers typed by a user. Arguments are added first, because a slot such as
 * "<2:zone>" refers to an argument by its one-based number and is refused if that argument is not
 * there yet. Slots are read either by ParseSlots, which stores them in the template, or by
 * SentenceSlots, which gives their positions in the sentence. Declaration mistakes throw an
 * EditorError, while unsuitable user input comes back from ValidateInteger as a message text.
 */
#include "editor/model/check.h"
#include "editor/model/string_table.h"
#include "editor/model/template.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using namespace plotwright::model;

namespace {

// Returns the message of a thrown EditorError, or "(no error)". The unnamed namespace keeps it
// apart from the helper of the same name in test_scenario.cpp when both are linked together.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EditorError& e) {
        return e.what();
    }
    return "(no error)";
}

// An argument is spread over parallel arrays that share one index: kind, text, group, low, high
// and value. The Add methods append at argumentCount and give a default text that depends on the
// kind.
TEST(Template, ArgumentsOfEachKind) {
    Template t;
    t.AddArgGroup("zones");
    // An upper limit of -1 stands for no limit and is stored as kNoUpperBound.
    t.AddArgChInteger(1, -1);
    t.AddIntConst(5);
    ASSERT_EQ(t.argumentCount, 3);
    EXPECT_EQ(t.kind[0], kArgGroup);
    EXPECT_EQ(t.text[0], "group");
    EXPECT_EQ(t.group[0], "zones");
    EXPECT_EQ(t.kind[1], kArgChInt);
    EXPECT_EQ(t.text[1], "chint");
    EXPECT_EQ(t.low[1], 1);
    EXPECT_EQ(t.high[1], kNoUpperBound);
    EXPECT_EQ(t.kind[2], kArgConst);
    EXPECT_EQ(t.text[2], "const");
    EXPECT_EQ(t.value[2], 5);
    EXPECT_EQ(t.group[2], "");
}

TEST(Template, SeventhArgumentFitsEighthFails) {
    struct Case {
        const char* message;
        std::function<void(Template&)> add;
    };
    const Case cases[] = {
        {"Template::AddArgGroup - cannot add the argument.",
         [](Template& t) { t.AddArgGroup("g"); }},
        {"Template::AddArgChInteger - cannot add the argument.",
         [](Template& t) { t.AddArgChInteger(0, 1); }},
        {"Template::AddIntConst - cannot add the argument.", [](Template& t) { t.AddIntConst(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Template t;
        // Fills the template to its limit of seven. The next add must throw before it touches the
        // count, so that argumentCount still describes the arrays after the failure.
        for (int i = 0; i < kMaxTemplateArguments; ++i)
            c.add(t);
        EXPECT_EQ(t.argumentCount, 7);
        EXPECT_EQ(ErrorOf([&] { c.add(t); }), c.message);
        EXPECT_EQ(t.argumentCount, 7);
    }
}

TEST(Template, SetArgDefTextChecksTheIndex) {
    Template t;
    t.AddArgGroup("g");
    t.SetArgDefText(0, "zone");
    EXPECT_EQ(t.text[0], "zone");
    // One argument exists, so 0 is the only valid index. Index 1 has room in the arrays but no
    // argument behind it, and 7 lies past the arrays themselves.
    for (int bad : {-1, 1, 7}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf([&] { t.SetArgDefText(bad, "x"); }),
                  "Template::SetArgDefText - argument index is out of range.");
    }
}

TEST(Template, ParseSlots) {
    Template t;
    t.AddArgGroup("g");
    t.AddArgGroup("h");
    // Slot numbers start at 1 and are stored from 0: "<1:group>" becomes argument 0. An argument
    // may appear in more than one slot, so the third slot gives 0 again.
    t.sentence = "send <1:group> to <2:zone> and <1:again>";
    t.ParseSlots();
    ASSERT_EQ(t.slotCount, 3);
    EXPECT_EQ(t.slot[0].argument, 0);
    EXPECT_EQ(t.slot[1].argument, 1);
    EXPECT_EQ(t.slot[2].argument, 0);
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(t.slot[s].filled);
    t.MarkSlotsFilled();
    EXPECT_TRUE(t.slot[2].filled);
    t.sentence = "no slots at all";
    // Parsing again starts from nothing; the three slots of the previous sentence must not remain.
    t.ParseSlots();
    EXPECT_EQ(t.slotCount, 0);
    EXPECT_EQ(t.GetName(), "");
}

struct SlotErrorCase {
    const char* sentence;
    const char* message;
};

class ParseSlotsErrorTest : public ::testing::TestWithParam<SlotErrorCase> {};

// The number is read first and reduced by one, then checked against the two arguments. "<3" gives
// index 2, "<0" gives -1, and a number too large for an int is also reported as out of range. A
// lone "-" has no digits and counts as no integer.
TEST_P(ParseSlotsErrorTest, RefusesTheSentence) {
    Template t;
    t.AddArgGroup("g");
    t.AddArgGroup("h");
    t.sentence = GetParam().sentence;
    EXPECT_EQ(ErrorOf([&] { t.ParseSlots(); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSlotsErrorTest,
    ::testing::Values(
        SlotErrorCase{"a <x:zone>", "Error in template string - no integer after <."},
        SlotErrorCase{"a <-:zone>", "Error in template string - no integer after <."},
        SlotErrorCase{"a <99999999999:zone>",
                      "Template::SetArgDefText - argument index is out of range."},
        SlotErrorCase{"a <1:zone", "Error in template string - no enclosing >."},
        SlotErrorCase{"a <3:zone>", "Template::SetArgDefText - argument index is out of range."},
        SlotErrorCase{"a <0:zone>", "Template::SetArgDefText - argument index is out of range."},
        SlotErrorCase{"a <-1:zone>", "Template::SetArgDefText - argument index is out of range."},
        SlotErrorCase{"<1:a><1:a><1:a><1:a><1:a><1:a><1:a><1:a><1:a>",
                      "Error in template string - too many slots."}));

TEST(Template, SentenceSlotsFollowTheSentence) {
    Template t;
    t.AddArgGroup("g");
    t.AddArgGroup("h");
    // Captures the template by reference, so each call reads the sentence as it stands then. The
    // tuples allow a whole result to be compared at once.
    auto slots = [&t] {
        std::vector<std::tuple<size_t, size_t, int>> found;
        for (const SentenceSlot& slot : t.SentenceSlots())
            found.emplace_back(slot.begin, slot.end, slot.argument);
        return found;
    };
    using Found = std::vector<std::tuple<size_t, size_t, int>>;
    t.sentence = "a <1:x> b <2:y>.";
    // Positions are a half-open range that includes the angle brackets. In "a <1:x> b <2:y>." the
    // first "<" is at 2 and its ">" at 6, giving 2 to 7; the second slot runs from 10 to 15.
    EXPECT_EQ(slots(), (Found{{2, 7, 0}, {10, 15, 1}}));
    EXPECT_EQ(slots(), (Found{{2, 7, 0}, {10, 15, 1}})) << "read once, given again";
    // Copied after the slots were read but before the sentence changes, so a result shared between
    // the two templates would show up in the size check below.
    Template copy = t;
    t.sentence = "<2:y> alone";
    EXPECT_EQ(slots(), (Found{{0, 5, 1}})) << "a changed sentence is read again";
    EXPECT_EQ(copy.SentenceSlots().size(), 2u) << "a copy keeps its own";
    t.sentence = "none";
    EXPECT_TRUE(slots().empty());
    // Assigning a malformed sentence raises nothing; the error comes when the slots are asked for.
    t.sentence = "a <x>";
    EXPECT_EQ(ErrorOf([&] { t.SentenceSlots(); }),
              "Error in template string - no integer after <.");
}

TEST(Template, EightSlotsFit) {
    Template t;
    t.AddArgGroup("g");
    // Eight slots are the most that fit, and they may all refer to one argument: the slot limit is
    // separate from the limit of seven arguments.
    t.sentence = "<1:a><1:a><1:a><1:a><1:a><1:a><1:a><1:a>";
    t.ParseSlots();
    EXPECT_EQ(t.slotCount, kMaxSlots);
}

// The complaints are put together from the string table, which is shared by the whole program. It
// is therefore filled before each test and cleared afterwards, so that no text leaks into other
// tests.
class ValidateIntegerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The literal is split after \xA0 because a hex escape takes in as many hex digits as
        // follow, and the "b" and "e" of "between" are such digits. The \xA0 belongs to the value
        // and is kept, which puts a non-breaking space into the complaint.
        StringTable::LoadFromMemory("#STRINGS\ntxtPleaseInt Please enter an integer\n"
                                    "txtBetween \xA0"
                                    "between\ntxtAnd and\n"
                                    "txtGreater greater than or equal to\n#END\n");
    }
    void TearDown() override { StringTable::Clear(); }

    // Puts the integer at index 1 behind a group at index 0, so the tests have one argument of the
    // right kind, one of the wrong kind, and index 2 as the first invalid one.
    static Template WithRange(int low, int high) {
        Template t;
        t.AddArgGroup("zones");
        t.AddArgChInteger(low, high);
        t.sentence = "<1:z> <2:n>";
        t.ParseSlots();
        return t;
    }
};

TEST_F(ValidateIntegerTest, RangeComplaint) {
    const Template t = WithRange(1, 10);
    const std::string complaint = "Please enter an integer\xA0"
                                  "between 1 and 10.";
    // Both limits belong to the range. Leading blanks are skipped and reading stops at the first
    // non-digit, so "3x" counts as 3.
    for (const char* ok : {"1", "10", "5", " 7", "3x"}) {
        SCOPED_TRACE(ok);
        EXPECT_EQ(t.ValidateInteger(1, ok), "");
    }
    for (const char* bad : {"0", "11", "", "x", "-"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(t.ValidateInteger(1, bad), complaint);
    }
}

TEST_F(ValidateIntegerTest, NoUpperBound) {
    const Template t = WithRange(0, -1);
    EXPECT_EQ(t.ValidateInteger(1, "0"), "");
    EXPECT_EQ(t.ValidateInteger(1, "12abc"), "");
    EXPECT_EQ(t.ValidateInteger(1, "2147483647"), "");
    const std::string complaint = "Please enter an integer, greater than or equal to 0.";
    EXPECT_EQ(t.ValidateInteger(1, "-1"), complaint);
    // Text without digits must not be taken for 0, which this range would accept.
    EXPECT_EQ(t.ValidateInteger(1, "abc"), complaint);
}

TEST_F(ValidateIntegerTest, EmptyRangeRefusesEverything) {
    // No number is both at least 5 and at most 0. An upper limit of 0 is an ordinary limit; it
    // does not mean "no limit" as -1 does.
    const Template t = WithRange(5, 0);
    for (const char* v : {"0", "5", "-5", "3"})
        EXPECT_NE(t.ValidateInteger(1, v), "") << v;
}

// A wrong index or kind is a mistake in the calling code, so it throws instead of returning a text
// meant for the user.
TEST_F(ValidateIntegerTest, NonIntegerArgumentIsAProgrammingError) {
    const Template t = WithRange(0, 1);
    EXPECT_EQ(ErrorOf([&] { t.ValidateInteger(0, "1"); }),
              "Template::ValidateInteger - trying to validate naturally non-integer value for "
              "being integer.");
    EXPECT_EQ(ErrorOf([&] { t.ValidateInteger(2, "1"); }),
              "Template::ValidateInteger - slot index is out of range.");
}

} // namespace
