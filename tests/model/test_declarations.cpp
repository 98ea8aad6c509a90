/*
 * Feeds declaration and structure texts to the function parser and the declaration loader, then
 * checks the templates, the catalogue order and the text groups, or the error message that stops
 * the load. Many cases run in memory: Parse gives one block to ParseFunctions, and Load passes
 * both texts through LoadDeclarationsFromMemory. Two tables hold the failing inputs, one for each
 * of these helpers, and the tests on DeclarationFilesTest cover reading from a game folder. The
 * string table is shared by the whole process, so a test that checks texts built from it loads it
 * before the declarations and has it cleared afterwards.
 */
#include "editor/model/check.h"
#include "editor/model/function_catalogue.h"
#include "editor/model/scanners.h"
#include "editor/model/string_table.h"
#include "model_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plotwright::model;

namespace {

// Returns the message so that it can be compared as a string; an input that is wrongly accepted
// shows up as "(no error)".
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EditorError& e) {
        return e.what();
    }
    return "(no error)";
}

// ParseFunctions takes a start and an end pointer. The end is set on the "#" of "#END", one past
// the added line break, so even an empty block passes that break to the parser. The text is local,
// while the returned templates live on after it.
std::vector<Template> Parse(const std::string& block) {
    const std::string text = block + "\n#END";
    return ParseFunctions(text.c_str(), text.c_str() + block.size() + 1);
}

// Holds the two results that one load fills by reference, so that a test can keep them in one
// constant.
struct Loaded {
    FunctionCatalogue catalogue;
    TextGroupList groups;
};

Loaded Load(const std::string& declarations, const std::string& structure) {
    Loaded loaded;
    LoadDeclarationsFromMemory(declarations, structure, loaded.catalogue, loaded.groups);
    return loaded;
}

// Keeps the list order, so a single comparison checks which groups exist and where they stand.
std::vector<std::string> GroupNames(const TextGroupList& groups) {
    std::vector<std::string> names;
    for (const TextGroup& g : groups)
        names.push_back(g.name);
    return names;
}

TEST(ParseFunctions, DeclarationForms) {
    // In each declaration the first quoted string is the sentence with its numbered slots and the
    // second is the caption. The last one shows that the strings may follow on the next line.
    const auto parsed = Parse("% a comment\n"
                              "Plain([zones],[players]) \"<1:zone> of <2:player>\" \"Plain one\"\n"
                              "!Negated([switches]) \"<1:switch> is off\" \"Negated\"\n"
                              "[variables]=Result([players]) \"store <2:p> in <1:v>\" \"Result\"\n"
                              "Compared([groups])[compare][0..max]\n"
                              "   \"<1:g> is <2:op> <3:n>\" \"Compared\"\n");
    ASSERT_EQ(parsed.size(), 4u);
    EXPECT_EQ(parsed[0].form, FormPlain);
    EXPECT_EQ(parsed[0].name, "Plain");
    EXPECT_EQ(parsed[0].caption, "Plain one");
    EXPECT_EQ(parsed[0].text[0], "zone");
    EXPECT_EQ(parsed[0].text[1], "player");
    EXPECT_EQ(parsed[1].form, FormNot);
    EXPECT_EQ(parsed[1].name, "Negated");
    // The bracketed name before "=" becomes argument 0 and the players group argument 1. Slot 1
    // therefore means the variable, although it comes second in the sentence.
    EXPECT_EQ(parsed[2].form, FormResult);
    ASSERT_EQ(parsed[2].argumentCount, 2);
    EXPECT_EQ(parsed[2].group[0], "variables");
    EXPECT_EQ(parsed[2].text[0], "v");
    // The two brackets behind the parentheses count as arguments too: the comparison is argument 1
    // and the range argument 2, whose "max" reads as no upper bound.
    EXPECT_EQ(parsed[3].form, FormCompare);
    ASSERT_EQ(parsed[3].argumentCount, 3);
    EXPECT_EQ(parsed[3].group[1], "compare");
    EXPECT_EQ(parsed[3].high[2], kNoUpperBound);
    // Parsing declarations leaves every slot marked as filled, so composed texts show values and
    // not the slots' default texts.
    for (const Template& t : parsed)
        for (int s = 0; s < t.slotCount; ++s)
            EXPECT_TRUE(t.slot[s].filled) << t.name;
}

TEST(ParseFunctions, ArgumentKinds) {
    // Seven arguments are as many as a template takes; the error cases below fail on the eighth.
    const auto parsed = Parse("F([zones],[_pages],-5,7,[-3..4],[2..max],[1..]) \"s\" \"c\"");
    ASSERT_EQ(parsed.size(), 1u);
    const Template& t = parsed[0];
    ASSERT_EQ(t.argumentCount, 7);
    EXPECT_EQ(t.kind[0], kArgGroup);
    // The leading underscore selects the special kind and is dropped from the stored name.
    EXPECT_EQ(t.kind[1], kArgSpecial);
    EXPECT_EQ(t.group[1], "pages");
    EXPECT_EQ(t.kind[2], kArgConst);
    EXPECT_EQ(t.value[2], 5) << "a leading minus sign is dropped";
    EXPECT_EQ(t.value[3], 7);
    EXPECT_EQ(t.low[4], -3) << "inside brackets the sign stays";
    EXPECT_EQ(t.high[4], 4);
    EXPECT_EQ(t.low[5], 2);
    EXPECT_EQ(t.high[5], kNoUpperBound);
    EXPECT_EQ(t.low[6], 1);
    EXPECT_EQ(t.high[6], 0) << "a missing upper number reads as 0";
    // Arguments need no slot in the sentence: seven are declared here and "s" shows none.
    EXPECT_EQ(t.slotCount, 0);
}

TEST(ParseFunctions, SlotWithoutSeparatorKeepsItsText) {
    // The one character after the number is skipped only when it is not ">".
    const auto parsed = Parse("F([a],[b]) \"<1> and <2:two>\" \"c\"");
    ASSERT_EQ(parsed.size(), 1u);
    // Skipping a character in every case would swallow the ">" of "<1>" and read on into the text
    // behind it, up to the end of the second slot.
    EXPECT_EQ(parsed[0].text[0], "");
    EXPECT_EQ(parsed[0].text[1], "two");
    EXPECT_EQ(parsed[0].slotCount, 2);
}

TEST(ParseFunctions, EmptyBlockGivesNothing) {
    // Blocks that hold just line breaks, blanks or comments give no templates and no error, with
    // either kind of line ending.
    EXPECT_TRUE(Parse("").empty());
    EXPECT_TRUE(Parse("  % only a comment\r\n\r\n").empty());
}

struct DeclarationErrorCase {
    // Also becomes the test's name after clean-up, so two cases must not differ only in spaces or
    // punctuation.
    const char* name;
    std::string declarations;
    std::string message; // an expected prefix ends in "*"
};

// GoogleTest finds this overload through the namespace of its argument and uses it to print a
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const DeclarationErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class DeclarationErrorTest : public ::testing::TestWithParam<DeclarationErrorCase> {};

TEST_P(DeclarationErrorTest, ReportsItsMessage) {
    const std::string error = ErrorOf([&] { Parse(GetParam().declarations); });
    const std::string& expected = GetParam().message;
    // A trailing "*" limits the comparison to the text before it. Both strings are cut to that
    // length, so an error shorter than the prefix still fails.
    if (!expected.empty() && expected.back() == '*')
        EXPECT_EQ(error.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1));
    else
        EXPECT_EQ(error, expected);
}

// Several cases sit just past a limit. A group, a range and a constant in eighth place each fail
// with the message of their own Add method, and a result variable uses up one of the seven places,
// so the seventh constant fails behind it. A slot with no number gives the same error as one
// beyond the arguments. The nine slots all name argument 1, which shows that slots are counted and
// not distinct arguments. The identifier case expects a prefix because its message quotes the text
// that follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclarationErrorTest,
    ::testing::Values(
        DeclarationErrorCase{"identifier", "1F() \"s\" \"c\"",
                             "Incorrect function identifier: \"1F() \"s\" \"c\"*"},
        DeclarationErrorCase{"no parenthesis", "F [a] \"s\" \"c\"",
                             "F : Incorrect function declaration."},
        DeclarationErrorCase{"range", "F([1.5]) \"s\" \"c\"",
                             "[int..int]: Error in func decl file."},
        DeclarationErrorCase{"constant", "F(x) \"s\" \"c\"",
                             "<Function> arg: Error in func decl file."},
        DeclarationErrorCase{"unclosed arguments", "F([a]",
                             "<Function> arg: Error in func decl file."},
        DeclarationErrorCase{"eighth group", "F(1,2,3,4,5,6,7,[g]) \"s\" \"c\"",
                             "Template::AddArgGroup - cannot add the argument."},
        DeclarationErrorCase{"eighth range", "F(1,2,3,4,5,6,7,[1..2]) \"s\" \"c\"",
                             "Template::AddArgChInteger - cannot add the argument."},
        DeclarationErrorCase{"eighth constant", "F(1,2,3,4,5,6,7,8) \"s\" \"c\"",
                             "Template::AddIntConst - cannot add the argument."},
        DeclarationErrorCase{"eighth with the result", "[v]=F(1,2,3,4,5,6,7) \"s\" \"c\"",
                             "Template::AddIntConst - cannot add the argument."},
        DeclarationErrorCase{"slot beyond the arguments", "F([a]) \"<2:x>\" \"c\"",
                             "Template::SetArgDefText - argument index is out of range."},
        DeclarationErrorCase{"slot without number", "F([a]) \"<x>\" \"c\"",
                             "Template::SetArgDefText - argument index is out of range."},
        DeclarationErrorCase{"slot not closed", "F([a]) \"<1:x\" \"c\"",
                             "Error in template string - no enclosing >."},
        DeclarationErrorCase{"nine slots",
                             "F([a]) \"<1:a><1:a><1:a><1:a><1:a><1:a><1:a><1:a><1:a>\" \"c\"",
                             "Error in template string - too many slots."},
        DeclarationErrorCase{"sentence not closed", "F() \"never", "Incorrect string value."},
        DeclarationErrorCase{"no sentence", "F() caption", "Incorrect string value."},
        DeclarationErrorCase{"no caption", "F() \"s\"", "Incorrect string value."},
        DeclarationErrorCase{"sentence too long",
                             "F() \"" + std::string(kTokenBufferSize, 's') + "\" \"c\"",
                             "String buffer overflow"}),
    [](const auto& testInfo) {
        // Test names can't hold spaces or punctuation, so "eighth group" becomes "eighth_group".
        // The cast is needed because isalnum is undefined for negative char values.
        std::string n = testInfo.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(LoadDeclarations, CatalogueOrderAndSections) {
    // The structure text decides the order. "Early" and "Missing" have no declaration and are
    // skipped; Act comes first without a section, then both Cond entries under SEC, then Act twice
    // under #ACTION. That makes five entries from four declarations. Headings are shown by their
    // #GROUPNAMES text, so SEC gives "Section".
    const Loaded loaded = Load("#FUNCTIONS\n"
                               "Act() \"act\" \"Act\"\n"
                               "Cond() \"one\" \"First\"\n"
                               "Cond() \"two\" \"Second\"\n"
                               "Unlisted() \"u\" \"U\"\n"
                               "#END\n#GROUPNAMES\nSEC \"Section\"\nACT \"Actions\"\n#END\n"
                               "#GROUPS\n#nations\nN0\n#END\n",
                               "#CONDITION\nEarly\nAct\n#SEC\nCond\nMissing\n#END\n"
                               "#ACTION\nAct\n#ACT\nAct\n#END\n");
    const FunctionCatalogue& c = loaded.catalogue;
    ASSERT_EQ(c.Count(), 5);
    EXPECT_EQ(c[0].name, "Act");
    EXPECT_EQ(c[0].section, "") << "a line before any heading has no section";
    EXPECT_TRUE(c[0].isCondition);
    EXPECT_EQ(c[1].caption, "First");
    EXPECT_EQ(c[2].caption, "Second") << "both declarations, in declaration order";
    EXPECT_EQ(c[2].section, "Section");
    EXPECT_EQ(c[3].section, "Section") << "the heading carries over into #ACTION";
    EXPECT_FALSE(c[3].isCondition);
    EXPECT_EQ(c[4].section, "Actions");
    // A declared function that no structure line names is not in the catalogue.
    EXPECT_EQ(c.FindByName("Unlisted"), nullptr);
    EXPECT_EQ(c.IndexOf("Cond"), 1);
    // Index 0 is a condition and 3 and 4 are actions: the lookup by name doesn't separate the two.
    EXPECT_EQ(c.IndexesOf("Act"), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(c.IndexesOf("Cond"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(c.IndexesOf("Unlisted").empty());

    // Adding to a copy must extend its lookup by name, and the pointer found must lead into the
    // copy and not into the source.
    FunctionCatalogue grown = c;
    grown.Add(c[1]);
    EXPECT_EQ(grown.IndexesOf("Cond"), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(grown.FindByName("Cond"), &grown[1]);
    grown.Clear();
    // Clearing has to empty the lookup too, or an old index would point behind the end.
    EXPECT_EQ(grown.IndexOf("Cond"), -1);
}

TEST(LoadDeclarations, GroupsAroundTheBuiltInOnes) {
    // The built-in groups take the stems of their texts from here, so "P" leads to "P7". It must
    // be loaded before the declarations.
    StringTable::LoadFromMemory("#STRINGS\ntxtPlayer P\ntxtDynGroup D\ntxtObjective O\n"
                                "txtSwitch S\ntxtTimer T\n#END\n");
    const Loaded loaded = Load("#FUNCTIONS\n#END\n#GROUPS\n#first\n#nations\nN0\nN1 with space\n"
                               "#$named\n#empty\n#last\nL\n#END\n",
                               "");
    // Cleared before the first check, so that a failed assertion can't leave these strings to a
    // later test. The texts compared below belong to the loaded groups.
    StringTable::Clear();
    // "first" has no texts and stands before any text line, so it is lost, while the empty
    // headings after "nations" stay. The eight built-in groups go in ahead of the last declared
    // group, which keeps its place at the end.
    EXPECT_EQ(
        GroupNames(loaded.groups),
        (std::vector<std::string>{"nations", "named", "empty", "players", "dyngroups", "objectives",
                                  "switches", "timers", "zones", "groups", "blocks", "last"}));
    const TextGroupList& g = loaded.groups;
    EXPECT_EQ(g[0].texts[1], "N1 with space");
    EXPECT_FALSE(g[0].editable);
    // The "$" in "#$named" makes the group editable and is not part of its name.
    EXPECT_TRUE(g[1].editable);
    EXPECT_EQ(g[1].texts.Count(), 0);
    EXPECT_EQ(g[3].texts.Count(), 8);
    EXPECT_EQ(g[3].texts[7], "P7");
    EXPECT_EQ(g[4].texts.Count(), 64);
    // Numbering starts at 0, so the last of the 64 is 63, and dynamic groups get a "_Dyn" ending.
    EXPECT_EQ(g[4].texts[63], "D63_Dyn");
    EXPECT_EQ(g[5].texts.Count(), 13);
    EXPECT_EQ(g[6].texts.Count(), 256);
    EXPECT_EQ(g[6].texts[255], "S255");
    EXPECT_EQ(g[7].texts.Count(), 32);
    // Zones start without texts; they come from a map, not from the declarations.
    EXPECT_EQ(g[8].texts.Count(), 0);
    EXPECT_FALSE(g[8].editable);
    EXPECT_TRUE(g[9].editable);
    EXPECT_FALSE(g[10].editable);
}

TEST(LoadDeclarations, HeadingsWithoutTextsMakeNoGroup) {
    const Loaded loaded = Load("#FUNCTIONS\n#END\n#GROUPS\n#a\n#b\n#END\n", "");
    // The eight built-in groups are there even when the declarations add none.
    EXPECT_EQ(loaded.groups.Count(), 8);
    EXPECT_EQ(loaded.groups[0].name, "players");
    EXPECT_EQ(loaded.catalogue.Count(), 0) << "no #CONDITION and #ACTION: nothing offered";
}

// Unlike the parser's cases, these carry a structure text as well, and their message is compared
// whole, with no prefix form.
struct LoadErrorCase {
    const char* name;
    std::string declarations;
    std::string structure;
    std::string message;
};

void PrintTo(const LoadErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadErrorTest : public ::testing::TestWithParam<LoadErrorCase> {};

TEST_P(LoadErrorTest, ReportsItsMessage) {
    EXPECT_EQ(ErrorOf([&] { Load(GetParam().declarations, GetParam().structure); }),
              GetParam().message);
}

// The stem may hold a line break: "t\n#g" gives a text line "t" followed by a heading "#g0" in
// each round. The quoted "x" serves as the translation when the lines stand under #GROUPNAMES.
std::string ManyLines(const std::string& head, int n, const std::string& stem) {
    std::string text = head;
    for (int i = 0; i < n; ++i)
        text += stem + std::to_string(i) + " \"x\"\n";
    return text + "#END\n";
}

// A #FUNCTIONS block with no #END is reported like one that is absent. A heading in the structure
// needs an entry in #GROUPNAMES, hence the error for NOPE. The counts of 257 go past what a list
// takes; 250 headings are enough for the groups, because the built-in ones need room in the same
// list.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadErrorTest,
    ::testing::Values(
        LoadErrorCase{"no functions key", "nothing", "",
                      "Cannot locate #FUNCTIONS block in FuncDecl.* file."},
        LoadErrorCase{"no functions end", "#FUNCTIONS\nF() \"s\" \"c\"\n", "",
                      "Cannot locate #FUNCTIONS block in FuncDecl.* file."},
        LoadErrorCase{"no translation", "#FUNCTIONS\n#END\n", "#CONDITION\n#NOPE\n#END\n",
                      "There is no translation for group name NOPE"},
        LoadErrorCase{"long condition line", "#FUNCTIONS\n#END\n",
                      "#CONDITION\n" + std::string(1500, 'x') + "\n#END\n",
                      "Cannot parse #CONDITION block "},
        LoadErrorCase{"long action line", "#FUNCTIONS\n#END\n",
                      "#ACTION\n" + std::string(1500, 'x') + "\n#END\n",
                      "Cannot parse #ACTION block "},
        LoadErrorCase{"too many group names",
                      ManyLines("#FUNCTIONS\n#END\n#GROUPNAMES\n", 257, "G"), "",
                      "List is overfilled."},
        LoadErrorCase{"too many texts", ManyLines("#FUNCTIONS\n#END\n#GROUPS\n#g\n", 257, "t"), "",
                      "List is overfilled."},
        LoadErrorCase{"too many groups", ManyLines("#FUNCTIONS\n#END\n#GROUPS\n", 250, "t\n#g"), "",
                      "List is overfilled."}),
    [](const auto& testInfo) {
        std::string n = testInfo.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// The base class supplies the temporary game folder and clears the string table after each test.
class DeclarationFilesTest : public testsupport::ModelFolderTest {};

TEST_F(DeclarationFilesTest, MissingFiles) {
    FunctionCatalogue catalogue;
    TextGroupList groups;
    EXPECT_EQ(ErrorOf([&] { LoadDeclarations(catalogue, groups, GameDirectory()); }),
              "No functions decl file.");
    // With valid functions in place the load gets one step further and stops at the structure
    // file.
    WriteDataFile("FuncDecl", "#FUNCTIONS\r\nF() \"s\" \"c\"\r\n#END\r\n");
    EXPECT_EQ(ErrorOf([&] { LoadDeclarations(catalogue, groups, GameDirectory()); }),
              "No groups structure file.");
    // The structure file is still absent, so two errors are possible, and the message tells which
    // step runs first.
    WriteDataFile("FuncDecl", "#FUNCTIONS\r\nF( \"s\" \"c\"\r\n#END\r\n");
    EXPECT_EQ(ErrorOf([&] { LoadDeclarations(catalogue, groups, GameDirectory()); }),
              "<Function> arg: Error in func decl file.")
        << "the functions are parsed before the structure file is opened";
}

TEST_F(DeclarationFilesTest, SampleDeclarationsLoad) {
    CopySampleData();
    // Comes before the declarations, because the texts of the built-in groups are made from these
    // strings.
    StringTable::Load(GameDirectory());
    FunctionCatalogue catalogue;
    TextGroupList groups;
    LoadDeclarations(catalogue, groups, GameDirectory());
    // A lower bound, so that functions can be added to the sample without changing the test.
    EXPECT_GE(catalogue.Count(), 30);
    // Indexed by the enum values themselves, so forms and kinds must stay within 0 to 3; a fifth
    // value would write past the array.
    bool forms[4] = {};
    bool kinds[4] = {};
    for (const Template& t : catalogue) {
        forms[t.form] = true;
        for (int i = 0; i < t.argumentCount; ++i)
            kinds[t.kind[i]] = true;
    }
    // The sample has to use each form and each argument kind at least once.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(forms[i]) << "form " << i;
        EXPECT_TRUE(kinds[i]) << "kind " << i;
    }
    for (const char* name :
         {"Always", "CreateObject0", "InitialUpgradeEx", "DisableUpgrade", "VarValue",
          "PreserveTrigger", "EnableUnit", "EnableMission", "DisableMission", "CompleteMission",
          "ShowPageEx", "AskQuestionEx", "IfBlock"})
        EXPECT_NE(catalogue.FindByName(name), nullptr) << name;
    for (const char* special :
         {"pages", "direction", "friends", "formations", "unittypes", "upgrades"}) {
        // One use anywhere in the catalogue is enough. The names are compared without the
        // underscore that marks them in the declarations.
        bool found = false;
        for (const Template& t : catalogue)
            for (int i = 0; i < t.argumentCount; ++i)
                found |= t.kind[i] == kArgSpecial && t.group[i] == special;
        EXPECT_TRUE(found) << special;
    }
    // The last declared group stays behind the built-in ones, here as in the in-memory test.
    EXPECT_EQ(groups[groups.Count() - 1].name, "missions");
}

} // namespace
