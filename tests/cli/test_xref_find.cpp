// plotwright-cli xref and find on a copy of the sample game directory: each
// line's place is checked against the plain script, independently of the
// editor's reader, and its trigger against the script's trigger names.

#include "platform/cp1251.h"
#include "tests/cli/sample_mission.h"
#include "tests/support/files.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

using namespace testsupport;
using namespace clitest;

namespace {

// A line of xref or find taken apart: "FILE:LINE:COL: TRIGGER: TEXT".
struct FoundLine {
    // Line and column count from 1.
    PlacedLine place;
    // In UTF-8, as printed; FoundLines has compared it with the script's own trigger name.
    std::string trigger;
    std::string text;
    // Looked up in the script by place, not taken from the output, so a wrong line or column shows
    // up as a wrong statement.
    std::string statement; // what the script has at the place
};

// FoundLines turns a run into checked records; Places and Statements reduce these to plain string
// lists, so that one comparison covers content, number and order.
class CliXrefFindTest : public SampleMissionTest {
protected:
    // The lines of a run that exited with 0, each checked for its form and its
    // trigger.
    std::vector<FoundLine> FoundLines(const std::vector<std::string>& arguments) const {
        const ProcessResult run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Fetched at each call, because CyrillicNames rewrites the script before it searches.
        const PlainScript script = Script();
        std::vector<FoundLine> found;
        for (const std::string& line : Lines(run.out)) {
            const std::optional<PlacedLine> placed = ParsePlacedLine(line);
            EXPECT_TRUE(placed) << line;
            // EXPECT_TRUE records the failure but goes on, so an unparsed line has to be skipped
            // before placed is dereferenced.
            if (!placed)
                continue;
            EXPECT_EQ(placed->file, kSampleScript);
            // The first ": " ends the trigger name, so a later one stays in the text: "Allies
            // arrive: a: b" splits into "Allies arrive" and "a: b".
            const size_t colon = placed->rest.find(": ");
            EXPECT_NE(colon, std::string::npos) << line;
            FoundLine each{*placed, placed->rest.substr(0, colon), placed->rest.substr(colon + 2),
                           script.StatementAt(placed->line, placed->column)};
            // The script holds 1251 bytes and the command prints UTF-8, so the names are
            // comparable only after conversion.
            EXPECT_EQ(each.trigger, platform::Cp1251ToUtf8(script.TriggerAtLine(placed->line)))
                << line;
            found.push_back(each);
        }
        return found;
    }

    static std::vector<std::string> Places(const std::vector<FoundLine>& lines) {
        std::vector<std::string> places;
        for (const FoundLine& line : lines)
            places.push_back(std::to_string(line.place.line) + ":" +
                             std::to_string(line.place.column));
        return places;
    }
    static std::vector<std::string> Statements(const std::vector<FoundLine>& lines) {
        std::vector<std::string> statements;
        for (const FoundLine& line : lines)
            statements.push_back(line.statement);
        return statements;
    }
};

TEST_F(CliXrefFindTest, XrefListsEveryStatementNamingTheZone) {
    const std::vector<FoundLine> lines = FoundLines({"xref", kSampleMap, "Old Ford"});
    // Without a minimum, two empty lists would count as agreement in the next check.
    EXPECT_GE(lines.size(), 2u);
    EXPECT_EQ(Places(lines), Script().StatementsNaming("Old Ford"));
    for (const FoundLine& line : lines) {
        EXPECT_NE(line.statement.find("Old Ford"), std::string::npos) << line.statement;
        // The printed text puts the zone's name in brackets, while the statement in the script has
        // it bare.
        EXPECT_NE(line.text.find("[Old Ford]"), std::string::npos) << line.text;
    }
    // The zone's group gives the same; the map groups have no such name.
    EXPECT_EQ(Places(FoundLines({"xref", "--group", "zones", kSampleMap, "Old Ford"})),
              Places(lines));
}

struct XrefCase {
    std::string name;
    std::string group; // none when empty
    // In the order of the output; a missing, extra or moved statement fails the case.
    std::vector<std::string> statements;
};

// GoogleTest finds this by argument type and shows a failing case as "Second wave in timers"
// instead of its raw bytes.
void PrintTo(const XrefCase& each, std::ostream* out) {
    *out << each.name << (each.group.empty() ? "" : " in ") << each.group;
}

class CliXrefTest : public CliXrefFindTest, public ::testing::WithParamInterface<XrefCase> {};

// A statement may refer by number: for the timer "Second wave" the expected lines hold a 1, for
// the trigger of that name a 10. Comparing whole statements therefore also checks which object the
// name was resolved to.
TEST_P(CliXrefTest, ListsTheStatementsReferringToTheObject) {
    const XrefCase& each = GetParam();
    std::vector<std::string> arguments = {"xref", kSampleMap, each.name};
    // Written as one argument with "="; other tests pass the option and its value as two, so both
    // spellings are exercised.
    if (!each.group.empty())
        arguments.push_back("--group=" + each.group);
    EXPECT_EQ(Statements(FoundLines(arguments)), each.statements);
}

// The statements write Relief_Dyn, yet "Relief" without a group has to lead to the same three.
const std::vector<std::string> kReliefGroup = {
    "CreateObject0( Relief_Dyn,#Column,Dragoon(MA),0,North Gate,64 )",
    "SendGroup( Relief_Dyn,Old Ford )", "SendGroup( Relief_Dyn,Crossroads )"};

// "Second wave" names a timer and a trigger.
INSTANTIATE_TEST_SUITE_P(
    SampleObjects, CliXrefTest,
    ::testing::Values(
        XrefCase{"Relief", "", kReliefGroup}, XrefCase{"Relief_Dyn", "dyngroups", kReliefGroup},
        XrefCase{
            "Second wave", "", {"StartTimer( 1,240 )", "TimerDone( 1 )", "TriggerFired( 10 )"}},
        XrefCase{"Second wave", "timers", {"StartTimer( 1,240 )", "TimerDone( 1 )"}},
        XrefCase{"Second wave", "blocks", {"TriggerFired( 10 )"}},
        XrefCase{"Caravan safe", "switches", {"SetSwitch( 2,1 )", "!IsSwitchOn( 2 )"}}));

TEST_F(CliXrefFindTest, XrefOfANameNoObjectHas) {
    // These are well-formed commands whose lookup fails: exit code 1 and one line of error without
    // the usage text. With a group given, the message names it, and an unknown group is answered
    // with the list of valid ones.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"xref", kSampleMap, "Nobody"}, "plotwright-cli xref: no object is named Nobody\n"},
        {{"xref", kSampleMap, "Old Ford", "--group", "groups"},
         "plotwright-cli xref: no object of the group groups is named Old Ford\n"},
        {{"xref", kSampleMap, "Old Ford", "--group", "forests"},
         "plotwright-cli xref: there is no group forests (the groups: zones, groups, dyngroups, "
         "players, timers, switches, objectives, pages, blocks)\n"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.error);
        const ProcessResult run = Run(each.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, each.error);
        EXPECT_EQ(run.out, "");
    }
    // An option without its value is refused as an unknown one is.
    const ProcessResult run = Run({"xref", kSampleMap, "Old Ford", "--group"});
    // A malformed command line gives 2 and the usage text, which sets it apart from a failed
    // lookup with 1.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "plotwright-cli xref: --group needs a value\n"
                       "usage: plotwright-cli xref MAP NAME [--group GROUP]\n");
}

TEST_F(CliXrefFindTest, FindIgnoresLetterCase) {
    const std::vector<FoundLine> lines = FoundLines({"find", kSampleMap, "caravan"});
    EXPECT_EQ(Places(FoundLines({"find", kSampleMap, "CaRaVaN"})), Places(lines));
    ASSERT_GE(lines.size(), 3u);
    // Set when a hit is a trigger's own name; without it the checks of that branch could be
    // skipped unnoticed.
    bool triggerName = false;
    for (const FoundLine& line : lines) {
        std::string text = line.text;
        // The cast to unsigned char matters because tolower is undefined for negative values,
        // which UTF-8 bytes become where char is signed.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(text.find("caravan"), std::string::npos) << line.text;
        // A trigger's name is found where its CONDITION keyword stands.
        if (line.text == line.trigger) {
            triggerName = true;
            EXPECT_EQ(line.place.column, 1);
            // Lines are counted from 1 but the vector from 0, hence the minus one; rfind from
            // position 0 matches at the start of the line or not at all.
            EXPECT_EQ(
                Script().Lines()[static_cast<size_t>(line.place.line) - 1].rfind("CONDITION", 0),
                0u);
        } else {
            EXPECT_NE(line.statement, "") << line.text;
        }
    }
    EXPECT_TRUE(triggerName);
    // Finding nothing is still a success: FoundLines also expects exit code 0 and an empty error
    // output here.
    EXPECT_TRUE(FoundLines({"find", kSampleMap, "no such text"}).empty());
}

// A trigger named in Cyrillic: the arguments are UTF-8, the script 1251.
TEST_F(CliXrefFindTest, CyrillicNames) {
    std::string plain = PlainScriptText();
    // The line breaks on both sides restrict the match to a line that is exactly this name, not a
    // longer text containing it.
    const std::string english = "\r\nRelief column\r\n";
    const size_t at = plain.find(english);
    ASSERT_NE(at, std::string::npos);
    plain.replace(at, english.size(), "\r\n" + platform::Utf8ToCp1251("Колонна помощи") + "\r\n");
    WritePlainScriptText(plain);

    // The query is all capitals and the stored name is not, so case has to be ignored for Cyrillic
    // letters too.
    const std::vector<FoundLine> found = FoundLines({"find", kSampleMap, "КОЛОННА"});
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].trigger, "Колонна помощи");
    EXPECT_EQ(found[0].text, "Колонна помощи");
    // Trigger 3 is fired when the next one tests it.
    const std::vector<FoundLine> uses = FoundLines({"xref", kSampleMap, "Колонна помощи"});
    ASSERT_EQ(uses.size(), 1u);
    // The reference is by number, so renaming the trigger left this statement as it was. The
    // trigger checked next is the one that contains the statement, not the one it refers to.
    EXPECT_EQ(uses[0].statement, "TriggerFired( 3 )");
    EXPECT_EQ(uses[0].trigger, "Allies arrive");
}

} // namespace
