// The mission-script syntax of every command class: triggers, IF blocks,
// command lists, condition sets and single statements.

#include "editor/model/check.h"
#include "editor/model/command_block.h"
#include "editor/model/command_seq.h"
#include "editor/model/condition_set.h"
#include "editor/model/scanners.h"
#include "editor/model/scenario.h"
#include "editor/model/script_output.h"
#include "editor/model/term_command.h"

#include <string>
#include <string_view>

namespace plotwright::model {
using namespace std::string_view_literals;

namespace {

// The comparison operators, by the index a command stores.
constexpr std::string_view kOperators[] = {"==", "!=", ">", "<"};
// OperatorText tests an index against this before reading kOperators, so it has to change together
// with that array.
constexpr int kOperatorCount = 4;

std::string_view OperatorText(int index) {
    if (index < 0 || index >= kOperatorCount)
        return "ERROR"; // the chooser offers only the four operators
    return kOperators[index];
}

void AppendInt(std::string& out, int value) {
    out += IntToText(value);
}

// Argument i of a call as the generic forms write it.
void AppendArgument(const Scenario& scenario, const TermCommand& command, int i, std::string& out) {
    const Template& function = *command.function;
    // The declaration's kind for this position, not the stored number, decides how the argument is
    // written.
    switch (function.kind[i]) {
    case kArgGroup:
        out += scenario.GetObjectString(command, i);
        return;
    case kArgConst:
    case kArgChInt:
    case kArgSpecial:
        // A value of the group "unittypes" is written as text looked up in the scenario's unit
        // types. A value of another group goes out as the plain number.
        if (function.group[i] == "unittypes"sv)
            out += UnitTypeScriptText(scenario.UnitTypes(), command.value[i]);
        else
            AppendInt(out, command.value[i]);
        return;
    default:
        out += "ERROR";
    }
}

// Arguments first ... last - 1, separated by ",".
void AppendArguments(const Scenario& scenario, const TermCommand& command, int first, int last,
                     std::string& out) {
    // An empty range, such as first 0 and last 0, writes nothing.
    for (int i = first; i < last; ++i) {
        if (i > first)
            out += ',';
        AppendArgument(scenario, command, i, out);
    }
}

// For a function F with the numbers 3 and 5 this gives "F( 3,5 )". The inner spaces are written
// even when the range is empty.
void AppendCall(const Scenario& scenario, const TermCommand& command, int first, int last,
                std::string& out) {
    out += command.function->name;
    out += "( ";
    AppendArguments(scenario, command, first, last, out);
    out += " )";
}

// The generic forms, by the form of the function's declaration.
void AppendGeneric(const Scenario& scenario, const TermCommand& command, std::string& out) {
    // The count comes from the function's declaration, not from the command's own argumentCount.
    const int n = command.function->argumentCount;
    switch (command.function->form) {
    case FormNot:
        out += '!';
        AppendCall(scenario, command, 0, n, out);
        return;
    case FormResult:
        // Argument 0 holds the number of the variable that takes the result, so the call's own
        // arguments start at 1: the values 3 and 7 for a function F give "Var3=F( 7 )".
        out += "Var";
        AppendInt(out, command.value[0]);
        out += '=';
        AppendCall(scenario, command, 1, n, out);
        return;
    case FormCompare:
        // With fewer than two arguments n - 2 would be negative and index before the values. Such
        // a declaration is written as a plain call below.
        if (n < 2)
            break; // a compared call declares its operator and value
        // The last two arguments are the operator's index and the compared value. With n = 3 and
        // the numbers 5, 2 and 10, a function F gives "F( 5 ) > 10".
        AppendCall(scenario, command, 0, n - 2, out);
        out += ' ';
        out += OperatorText(command.value[n - 2]);
        out += ' ';
        AppendArgument(scenario, command, n - 1, out);
        return;
    default:
        break;
    }
    AppendCall(scenario, command, 0, n, out);
}

std::string FormationName(const Scenario& scenario, int index) {
    const OrderList& orders = scenario.Orders();
    // An index outside the order list throws and so ends the writing, unlike TextOf, which goes on
    // with an empty text.
    CheckInRange(index, 0, static_cast<int>(orders.size()), "Wrong Formation Index.");
    return orders[static_cast<size_t>(index)].name;
}

// An index outside the list gives an empty string, so the statement is still written, with nothing
// in that place.
std::string TextOf(const TextList& texts, int index) {
    return index >= 0 && index < texts.Count() ? texts[index] : std::string();
}

// The statement forms the game reads by the function's name. False when the
// name has none, so the generic form applies.
bool AppendSpecial(const Scenario& scenario, const TermCommand& command, ScriptOutput& output) {
    const std::string& name = command.function->name;
    // The branches below read fixed positions of this array. Changing the order of a function's
    // arguments therefore means changing its branch as well.
    const auto& a = command.value;
    std::string& out = output.text;
    if (name == "Always"sv) {
        out += "ALWAYS";
    } else if (name == "CreateObject0"sv) {
        // The written order is not the stored one: the values go out as 0, 4, 5, 1, 2, 3, and "#"
        // stands before the formation's name.
        out += "CreateObject0( ";
        out += TextOf(scenario.DynGroups(), a[0]);
        out += ",#";
        out += FormationName(scenario, a[4]);
        out += ',';
        out += UnitTypeScriptText(scenario.UnitTypes(), a[5]);
        out += ',';
        AppendInt(out, a[1]);
        out += ',';
        out += TextOf(scenario.Zones(), a[2]);
        out += ',';
        AppendInt(out, a[3]);
        out += " )";
    } else if (name == "InitialUpgradeEx"sv || name == "DisableUpgrade"sv) {
        // The two functions share one layout. The upgrade's name is quoted for both, the first
        // argument for InitialUpgradeEx only.
        const bool quoted = name == "InitialUpgradeEx"sv;
        out += name;
        out += "( ";
        if (quoted)
            out += '"';
        if (command.function->argumentCount > 0)
            AppendArgument(scenario, command, 0, out);
        if (quoted)
            out += '"';
        out += ",\"";
        out += UpgradeScriptName(scenario.Upgrades(), a[1]);
        out += "\" )";
    } else if (name == "VarValue"sv) {
        // The operator is stored between the two numbers: the values 3, 0 and 5 give "Var3 == 5".
        out += "Var";
        AppendInt(out, a[0]);
        out += ' ';
        out += OperatorText(a[1]);
        out += ' ';
        AppendInt(out, a[2]);
    } else if (name == "PreserveTrigger"sv) {
        out += "PreserveTrigger( ";
        // The number is taken from the scenario and not from the command, so the same command
        // gives different text depending on the scenario's current trigger at the time of writing.
        AppendInt(out, scenario.CurrentTrigger());
        out += " )";
    } else if (name == "EnableUnit"sv) {
        out += "EnableUnit( ";
        AppendInt(out, a[0]);
        out += ',';
        out += UnitTypeScriptText(scenario.UnitTypes(), a[1]);
        out += ',';
        AppendInt(out, a[2]);
        out += " )";
    } else if (name == "EnableMission"sv || name == "DisableMission"sv) {
        out += name;
        out += "( '";
        // Each step of the value skips a letter: 0 gives A, 1 gives C and 2 gives E.
        out += static_cast<char>('A' + 2 * a[0]);
        out += "' )";
    } else if (name == "CompleteMission"sv) {
        out += "CompleteMission( ";
        AppendInt(out, a[0]);
        out += " )";
    } else if (name == "ShowPageEx"sv || name == "AskQuestionEx"sv) {
        out += "ShowPageEx( ";
        // The page's index is taken before the page is added: with two pages already collected the
        // call says 2 and its page becomes pages[2]. Swapping the steps would make each number one
        // too high. A command without a page still adds an empty record, so the index has an entry
        // behind it.
        AppendInt(out, static_cast<int>(output.pages.size()));
        out += " )";
        output.pages.push_back(command.page ? *command.page : PageRecord{});
    } else {
        // Nothing has been appended on this path, so the caller can write the generic form from
        // the same position.
        return false;
    }
    return true;
}

} // namespace

void TermCommand::WriteScript(const Scenario& scenario, ScriptOutput& out) const {
    // Both paths below dereference the function without a test of their own.
    Check(function != nullptr,
          "TermCommand::WriteScript - the command is bound to no declared function.");
    if (!AppendSpecial(scenario, *this, out))
        AppendGeneric(scenario, *this, out.text);
}

void CommandSeq::WriteScript(const Scenario& scenario, ScriptOutput& out, int indentation) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        // The indentation must not be negative, as the cast would turn it into a huge count.
        out.text.append(static_cast<size_t>(indentation), '\t');
        items_[i]->WriteScript(scenario, out);
        out.text += i + 1 < items_.size() ? ", \n" : " \n";
    }
}

void ConditionSet::WriteScript(const Scenario& scenario, ScriptOutput& out) const {
    if (conditions.Count() == 0) {
        // An empty set is written as a condition that holds at any time. Otherwise the members are
        // joined, so that A and B give "A AND B".
        out.text += " ALWAYS\n";
        return;
    }
    bool first = true;
    for (const auto& condition : conditions) {
        if (!first)
            out.text += " AND ";
        first = false;
        condition->WriteScript(scenario, out);
    }
}

void CommandBlock::WriteScript(const Scenario& scenario, ScriptOutput& out) const {
    out.text += "CONDITION \t";
    conditions.WriteScript(scenario, out);
    // Any count other than kNoTimesLine is written, 0 included.
    if (repeatCount != kNoTimesLine) {
        out.text += "\nTIMES\t\t";
        AppendInt(out.text, repeatCount);
        out.text += '\n';
    }
    out.text += "ACTION \t\t\n";
    // The trigger's actions stand one TAB deep. An IF block among them indents its branches by
    // two, which sets them below its own line.
    actions.WriteScript(scenario, out, 1);
    out.text += '\n';
}

void IfBlock::WriteScript(const Scenario& scenario, ScriptOutput& out) const {
    out.text += "IF ";
    conditions.WriteScript(scenario, out);
    out.text += "\n\t[\n";
    thenActions.WriteScript(scenario, out, 2);
    out.text += "\t]\n";
    // An empty ELSE branch leaves out the brackets as well as the word.
    if (elseActions.Count() > 0) {
        out.text += "\tELSE\n\t[\n";
        elseActions.WriteScript(scenario, out, 2);
        out.text += "\t]";
    }
}

} // namespace plotwright::model
