// The plain-text listing of a scenario, on a scenario made through the model
// from a small game data set; the expected texts are written from the
// listing's layout.

#include "editor/files/text_export.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "tests/model/model_test_support.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// The labels the listing prints, such as "Mission title" and "CONDITION"; the colons are added by
// the listing. The two brace entries supply the brackets around names, as in "[Gate]", and the
// object words give default names such as "Switch2".
constexpr const char* kStrings = "#STRINGS\r\n"
                                 "txtMissTitle Mission title\r\n"
                                 "txtMissDescr Description\r\n"
                                 "txtTrigger Trigger\r\n"
                                 "txtCONDITION CONDITION\r\n"
                                 "txtACTION ACTION\r\n"
                                 "txtALWAYS ALWAYS\r\n"
                                 "txtIF IF\r\n"
                                 "txtTHEN THEN\r\n"
                                 "txtELSE ELSE\r\n"
                                 "txtIfSmall if \r\n"
                                 "txtOpenBrace [\r\n"
                                 "txtCloseBrace ]\r\n"
                                 "txtPlayer Player\r\n"
                                 "txtDynGroup Group\r\n"
                                 "txtObjective Objective\r\n"
                                 "txtSwitch Switch\r\n"
                                 "txtTimer Timer\r\n"
                                 "#END\r\n";

// Each function has a sentence with a placeholder and a short title. The listing uses the sentence
// for switches, so "set <1 switch>" becomes "Set [Switch2].", and the title for pages and
// objectives, followed by the quoted text, as in "Show page "Welcome"".
constexpr const char* kDeclarations =
    "#FUNCTIONS\r\n"
    "SwitchOn([switches]) \"<1 switch> is on\" \"Switch is on\"\r\n"
    "AskQuestionEx([_pages]) \"answer to <1 page> is yes\" \"Ask a question\"\r\n"
    "SetSwitch([switches]) \"set <1 switch>\" \"Set switch\"\r\n"
    "ShowPageEx([_pages]) \"show <1 page>\" \"Show page\"\r\n"
    "CompleteObjective([objectives]) \"complete <1 goal>\" \"Complete objective\"\r\n"
    "#END\r\n"
    "#GROUPS\r\n"
    "#nations\r\n"
    "Red\r\n"
    "#END\r\n";

// Sorts the declared functions into conditions and actions; the names have to match the
// declarations above. "Always" is not among them: the listing takes that word from the string
// table.
constexpr const char* kStructure = "#CONDITION\r\n"
                                   "SwitchOn\r\n"
                                   "AskQuestionEx\r\n"
                                   "#END\r\n"
                                   "#ACTION\r\n"
                                   "SetSwitch\r\n"
                                   "ShowPageEx\r\n"
                                   "CompleteObjective\r\n"
                                   "#END\r\n";

// Builds scenarios directly through the model, so the tests need no mission file.
class TextExport : public testsupport::DataSetScenarioTest {
protected:
    void SetUp() override {
        MakeScenario({.strings = kStrings, .declarations = kDeclarations, .structure = kStructure});
    }

    // The value fills the first argument, for example the index of a switch or an objective.
    // Without a page text the command has no page record at all, which is a different state from a
    // record with an empty text.
    std::unique_ptr<TermCommand> Call(std::string_view name, int value,
                                      const char* pageText = nullptr) {
        auto command = std::make_unique<TermCommand>();
        // The name has to be one declared in kDeclarations, since it is looked up in the
        // scenario's functions.
        command->SetFunction(scenario_->Functions().FindByName(name));
        command->value[0] = value;
        if (pageText) {
            command->page = std::make_unique<PageRecord>();
            command->page->text = pageText;
        }
        return command;
    }

    CommandBlock& AddTrigger(std::string name) {
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = std::move(name);
        // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
        // object where it is, so the reference stays good for as long as the list keeps the
        // trigger.
        CommandBlock& added = *trigger;
        scenario_->Triggers().Append(std::move(trigger));
        return added;
    }
};

} // namespace

TEST_F(TextExport, ListsEveryTriggerWithItsConditionsActionsAndIfBlocks) {
    scenario_->SetTitle("Bridge");
    scenario_->SetDescription("Hold it");
    // Switch 0 and objective 1 get names of their own, while the other switches keep their
    // defaults, so both kinds appear in the listing.
    scenario_->GetGroup("switches")[0] = "Gate";
    scenario_->GetGroup("objectives")[1] = "Cross the river";

    CommandBlock& start = AddTrigger("Start");
    // This trigger gets no conditions, which the listing shows as a line "ALWAYS" without a dash.
    start.actions.Append(Call("ShowPageEx", 0, "Welcome"));
    start.actions.Append(Call("CompleteObjective", 1));
    start.actions.Append(Call("SetSwitch", 2));

    CommandBlock& ask = AddTrigger("Ask");
    ask.conditions.Append(Call("SwitchOn", 0));
    // A block with both branches: its commands are indented by a tab, while THEN and ELSE are set
    // in by two spaces.
    auto question = std::make_unique<IfBlock>();
    question->conditions.Append(Call("AskQuestionEx", 0, "Fight?"));
    question->thenActions.Append(Call("SetSwitch", 1));
    question->elseActions.Append(Call("SetSwitch", 3));
    ask.actions.Append(std::move(question));
    // A block without conditions and without else actions: the listing puts an indented "ALWAYS"
    // under IF and leaves out the ELSE line.
    auto always = std::make_unique<IfBlock>();
    always->thenActions.Append(Call("SetSwitch", 4));
    ask.actions.Append(std::move(always));
    // Called once the names and commands are in place, because the sentences contain the names:
    // "[Gate]" comes from the switch renamed above.
    scenario_->UpdateTexts();

    // An empty line follows the header and each trigger, so the text ends with one as well.
    EXPECT_EQ(TextExportText(*scenario_), "Mission title: Bridge\r\n"
                                          "Description: Hold it\r\n"
                                          "\r\n"
                                          "Trigger: Start\r\n"
                                          "CONDITION:\r\n"
                                          "ALWAYS\r\n"
                                          "ACTION:\r\n"
                                          "- Show page \"Welcome\"\r\n"
                                          "- Complete objective \"Cross the river\"\r\n"
                                          "- Set [Switch2].\r\n"
                                          "\r\n"
                                          "Trigger: Ask\r\n"
                                          "CONDITION:\r\n"
                                          "- [Gate] is on.\r\n"
                                          "ACTION:\r\n"
                                          "- IF\r\n"
                                          "\t- Ask a question \"Fight?\"\r\n"
                                          "  THEN\r\n"
                                          "\t- Set [Switch1].\r\n"
                                          "  ELSE\r\n"
                                          "\t- Set [Switch3].\r\n"
                                          "- IF\r\n"
                                          "\tALWAYS\r\n"
                                          "  THEN\r\n"
                                          "\t- Set [Switch4].\r\n"
                                          "\r\n");
}

TEST_F(TextExport, EmptyScenarioGivesTitleAndDescriptionOnly) {
    // Set explicitly, so the result does not depend on the texts a new scenario starts with. The
    // labels remain with their colon and space, and the empty line after the header is written
    // even without triggers.
    scenario_->SetTitle("");
    scenario_->SetDescription("");
    EXPECT_EQ(TextExportText(*scenario_), "Mission title: \r\nDescription: \r\n\r\n");
}

TEST_F(TextExport, MissingPageOrObjectiveShowsAnEmptyQuote) {
    scenario_->SetTitle("T");
    scenario_->SetDescription("Line one\nLine two");
    CommandBlock& trigger = AddTrigger("Odd");
    trigger.actions.Append(Call("ShowPageEx", 0));         // no page record
    trigger.actions.Append(Call("CompleteObjective", 13)); // beyond the 13 objectives
    // Below the valid range of 0 to 12, as 13 is above it. Both give an empty quote, and the line
    // itself is still listed.
    trigger.actions.Append(Call("CompleteObjective", -1));
    scenario_->UpdateTexts();
    // The line feed in the description is written as CRLF, and its second line follows without a
    // label or indent.
    EXPECT_EQ(TextExportText(*scenario_), "Mission title: T\r\n"
                                          "Description: Line one\r\nLine two\r\n"
                                          "\r\n"
                                          "Trigger: Odd\r\n"
                                          "CONDITION:\r\n"
                                          "ALWAYS\r\n"
                                          "ACTION:\r\n"
                                          "- Show page \"\"\r\n"
                                          "- Complete objective \"\"\r\n"
                                          "- Complete objective \"\"\r\n"
                                          "\r\n");
}

TEST_F(TextExport, WritesTheFileOrNothing) {
    AddTrigger("Only");
    const fs::path path = root / "listing.txt";
    ASSERT_TRUE(WriteTextExport(*scenario_, path));
    // The file must hold the same bytes as the text made in memory, so the layout checked above
    // applies to the file too.
    EXPECT_EQ(ReadFile(path), TextExportText(*scenario_));

    // The parent folder does not exist. The export reports the failure by its result and does not
    // create the folder or the file.
    const fs::path unreachable = root / "missing" / "listing.txt";
    EXPECT_FALSE(WriteTextExport(*scenario_, unreachable));
    EXPECT_FALSE(fs::exists(unreachable));
}
