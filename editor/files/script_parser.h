#pragma once
// The parser of a mission script's text: the triggers of the script block
// with their conditions, repeat counts, actions and IF blocks. Positions are
// byte offsets into the script text; a range [start, end) is parsed as a text
// of its own, so no scanner reads past its end.
//
// Keywords (CONDITION, BLOCKLABEL, TIMES, ACTION, AND, OR, IF, ELSE, ALWAYS)
// count only as words: the byte before one is not a letter (ASCII or
// 0xC0-0xFF) or "_" (a digit may stand there, as the writer puts "ACTION"
// right after a condition's last number), and the byte after it is not a
// letter, a digit or "_". A keyword may also follow "ALWAYS" directly, as the
// writer puts "ACTION" right after an ALWAYS condition.

#include "editor/files/script_reader.h"
#include "editor/model/object_name_index.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plotwright::model {
class CommandSeq;
class ConditionSet;
class Scenario;
class TermCommand;
} // namespace plotwright::model

namespace plotwright::files {

// Offset of the first keyword occurrence (as a word) in text[from, end), or -1.
int FindKeyword(std::string_view text, std::string_view keyword, int from, int end);
// True when the keyword stands as a word at text[at].
bool KeywordAt(std::string_view text, std::string_view keyword, int at);

class ScriptParser {
public:
    // The text is cut at its first NUL byte, as a C text is read.
    ScriptParser(model::Scenario& scenario, const PageList& pages, std::string_view text);

    // The statements left out so far because an argument names no known
    // object, with their places.
    std::vector<DroppedStatement> Dropped() const;
    // Where each trigger, IF block and call made so far began.
    ScriptPlaces Places() const;

    // Reads a lone ALWAYS as the writer distinguishes it (see MissionState).
    void KeepLoneAlways(bool keep) { keepLoneAlways_ = keep; }

    // The triggers of the script block text[begin, end), appended to the
    // scenario's triggers. Their texts are not composed: a trigger reference
    // names a trigger that may stand later, so the reader composes them once
    // the whole script is read.
    void ParseTriggers(int begin, int end);

    // The conditions of text[start, end) into the list. When every one of
    // them is left out, the statements left out say so.
    void ParseStatement(model::ConditionSet& conditions, int start, int end);
    // The actions and IF blocks of text[start, end) into the sequence; returns
    // where it stopped.
    int ParseCommands(model::CommandSeq& sequence, int start, int end);

    // A command being read: the call, and what the reader learned on the way.
    struct Pending {
        model::TermCommand* command = nullptr;
        std::string name;       // the function name as the script spells it
        bool resolvable = true; // false when an argument names no object
        // The arguments whose values came from ResolveObjectName (a dynamic
        // group then stands behind the map groups).
        unsigned resolvedByName = 0;
        // The arguments given by name: their index and the name.
        std::vector<std::pair<int, std::string>> names;
    };

    // One argument at pos into the command; returns the position after it.
    int ParseFunArg(Pending& pending, int pos);
    // The whole argument lists of CreateObject0, of InitialUpgradeEx and
    // DisableUpgrade, and of EnableUnit, from the position after the opening
    // parenthesis; each returns the position after the closing parenthesis.
    int ParseCreateObject(Pending& pending, int pos);
    int ParseUpgradeCommand(Pending& pending, int pos);
    int ParseUnitCommand(Pending& pending, int pos);

    // The offset of the token being read when the last error was raised.
    int Position() const { return at_; }
    const std::string& Text() const { return text_; }

private:
    class Limit;

    const char* At(int pos) const { return text_.c_str() + pos; }
    char CharAt(int pos) const { return text_[static_cast<size_t>(pos)]; }
    int SkipBlanksAt(int pos) const;
    bool AtEnd(int pos) const { return CharAt(pos) == '\0'; }
    bool Keyword(int pos, std::string_view keyword) const;
    int Find(int from, char c) const;
    [[noreturn]] void Fail(int pos, const std::string& message);

    // Binds a parsed command; appends it to the list when it is resolvable,
    // raises "NAME : script command is not recognized." when it is unbound.
    void Finish(Pending& pending, std::unique_ptr<model::TermCommand> owned,
                model::CommandSeq& list, bool asCondition, int statementAt);
    // Leaves the statement out and notes it among the dropped ones.
    void Drop(const Pending& pending, int statementAt);
    // Whether `name` is an object of the argument group `group`: a zone for
    // the zones, a map or dynamic group for the groups, a dynamic group for
    // the dynamic groups; any name for the other groups.
    bool NamesObjectOfItsKind(const std::string& group, const std::string& name) const;
    // Whether a number given for an argument of `group` is one of its objects:
    // below the number of zones, of map and dynamic groups, of dynamic groups.
    bool CountsAnObject(const std::string& group, int value) const;
    void AttachPage(model::TermCommand& command) const;
    void ParseConditions(model::ConditionSet& conditions, int start, int end);
    // The statement at pos as far as its line goes, without the separator.
    std::string StatementText(int pos) const;
    // True when the ALWAYS at pos is the writer's form of an empty list.
    bool WrittenAsNoCondition(int pos) const;

    model::Scenario& scenario_;
    // The object names' values: the zones and groups do not change while
    // the parser reads.
    model::ObjectNameIndex objectNames_;
    const PageList& pages_;
    // The script text; Limit puts a NUL at the end of the range in work.
    std::string text_;
    int at_ = 0;
    std::vector<DroppedStatement> dropped_;
    int conditionLists_ = 0;                                    // condition lists read so far
    std::vector<std::pair<const model::Command*, int>> places_; // command, offset
    bool keepLoneAlways_ = false;
};

} // namespace plotwright::files
