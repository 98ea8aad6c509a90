/*
 * Reads the text of a mission script into the triggers of a scenario. ParseTriggers cuts the text
 * into CONDITION and ACTION parts, which ParseConditions and ParseCommands split into statements,
 * the latter calling itself for the branches of an IF. Both collect a statement's arguments in a
 * Pending and hand it to Finish, which binds it to a known command and appends it. Broken syntax
 * throws through Fail; a statement that names an unknown zone or group is usually just noted in
 * dropped_. Positions are offsets into text_, where Limit ends the range in work with a NUL.
 */
#include "editor/files/script_parser.h"

#include "editor/model/command_block.h"
#include "editor/model/scanners.h"
#include "editor/model/scenario.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

using namespace plotwright::model;
using namespace std::string_view_literals;

namespace plotwright::files {

namespace {

constexpr std::string_view kCondition = "CONDITION";
constexpr std::string_view kBlockLabel = "BLOCKLABEL";
constexpr std::string_view kTimes = "TIMES";
constexpr std::string_view kAction = "ACTION";
constexpr std::string_view kAnd = "AND";
constexpr std::string_view kOr = "OR";
constexpr std::string_view kIf = "IF";
constexpr std::string_view kElse = "ELSE";
constexpr std::string_view kAlways = "ALWAYS";

constexpr const char* kActionNotFound = "Script parsing error - action block not found.";
constexpr const char* kNotRecognized = " : script command is not recognized.";
constexpr const char* kNoFunctionId = "Script parsing error - no expected function ID.";
// An ELSE where a THEN branch's call should stand: its "]" is missing, so the
// branch ran on to the ELSE branch's closing bracket.
constexpr const char* kNoBracketBeforeElse =
    "Script parsing error - incorrect IF, no ] before ELSE.";

// The comparison operators, by index.
constexpr std::string_view kOperators[] = {"==", "!=", ">", "<"};

// Bytes from 0xC0 up are the Cyrillic letters of code page 1251. The parameter is unsigned because
// a plain char may be negative there and would fail the comparison.
bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsWordChar(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return IsLetter(c) || IsDigit(c) || c == '_';
}

bool IsOperatorChar(char c) {
    return c == '!' || c == '=' || c == '<' || c == '>';
}

// A text that is a decimal integer as a whole: an optional "-" and digits,
// within the int range.
bool WholeDecimal(const std::string& text, int& value) {
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (i >= text.size())
        return false;
    long long magnitude = 0;
    for (size_t k = i; k < text.size(); ++k) {
        if (!IsDigit(static_cast<unsigned char>(text[k])))
            return false;
        magnitude = magnitude * 10 + (text[k] - '0');
        // INT_MAX + 1 is let through because "-2147483648" is a valid int; the same digits without
        // the minus are refused below. Leaving at once also keeps a long run of digits from
        // overflowing the sum.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    const long long signedValue = i == 1 ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool IsObjectiveLetterCall(std::string_view name) {
    return name == "EnableMission"sv || name == "DisableMission"sv;
}

bool IsPageCall(std::string_view name) {
    return name == "ShowPageEx"sv || name == "AskQuestionEx"sv;
}

} // namespace

// True when keyword stands at this position as a whole word. A letter, digit or underscore behind
// it spoils the match, but before it only a letter or underscore does, so "ACTION" is found in
// "5ACTION" and not in "ACTIONS".
bool KeywordAt(std::string_view text, std::string_view keyword, int at) {
    if (at < 0 || static_cast<size_t>(at) + keyword.size() > text.size() ||
        text.compare(static_cast<size_t>(at), keyword.size(), keyword) != 0)
        return false;
    const size_t after = static_cast<size_t>(at) + keyword.size();
    if (after < text.size()) {
        const auto c = static_cast<unsigned char>(text[after]);
        if (IsLetter(c) || IsDigit(c) || c == '_')
            return false;
    }
    if (at == 0)
        return true;
    const auto before = static_cast<unsigned char>(text[static_cast<size_t>(at) - 1]);
    if (!IsLetter(before) && before != '_')
        return true;
    // "ALWAYS" written directly before the keyword ("ALWAYSACTION").
    const int always = at - static_cast<int>(kAlways.size());
    // In "ALWAYSACTION" the keyword is at 6 and ALWAYS at 0, so it counts. ALWAYS must itself
    // begin a word: "XALWAYSACTION" is refused. The exception does not serve ALWAYS itself, so
    // none is found in "ALWAYSALWAYS".
    if (keyword != kAlways && always >= 0 &&
        text.compare(static_cast<size_t>(always), kAlways.size(), kAlways) == 0) {
        if (always == 0)
            return true;
        const auto c = static_cast<unsigned char>(text[static_cast<size_t>(always) - 1]);
        return !IsLetter(c) && c != '_';
    }
    return false;
}

int FindKeyword(std::string_view text, std::string_view keyword, int from, int end) {
    end = std::min(end, static_cast<int>(text.size()));
    // Only the range is searched: a keyword missing from a trigger must not
    // cost a scan to the end of the script.
    const std::string_view range = text.substr(0, static_cast<size_t>(std::max(end, 0)));
    // Jumps from one occurrence to the next. In "ACTIONS ACTION" the find at 0 fails the word
    // test, the search resumes at 1 and returns 8.
    for (int at = std::max(from, 0); at + static_cast<int>(keyword.size()) <= end; ++at) {
        const size_t found = range.find(keyword, static_cast<size_t>(at));
        if (found == std::string_view::npos)
            return -1;
        at = static_cast<int>(found);
        // The word must also end within the range.
        if (KeywordAt(range, keyword, at))
            return at;
    }
    return -1;
}

// Makes text[end] a NUL for the life of the object, so that scanners, which
// stop at a NUL, see text[start, end) as a text of its own. Ranges nest: an
// inner end never lies beyond an outer one.
class ScriptParser::Limit {
public:
    // end may be the length of the text, where std::string already holds a NUL. When two ranges
    // end at the same byte, the inner one saves the outer one's NUL and puts it back, and the
    // outer one restores the character.
    Limit(ScriptParser& parser, int end) : text_(parser.text_), end_(static_cast<size_t>(end)) {
        saved_ = text_[end_];
        text_[end_] = '\0';
    }
    // Also runs while an error thrown by Fail passes through, so the text is whole again for those
    // who look up positions in it afterwards.
    ~Limit() { text_[end_] = saved_; }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;

private:
    std::string& text_;
    size_t end_;
    char saved_;
};

// The text is cut at its first NUL, so that a NUL met later can only be the end of a range.
ScriptParser::ScriptParser(Scenario& scenario, const PageList& pages, std::string_view text)
    : scenario_(scenario), objectNames_(scenario), pages_(pages),
      text_(text.substr(0, text.find('\0'))) {}

// While parsing, dropped_ holds bare offsets; the full locations are worked out here for all of
// them together, on a copy. located[i] belongs to dropped_[i], so the order of the offsets must be
// kept.
std::vector<DroppedStatement> ScriptParser::Dropped() const {
    std::vector<int> offsets;
    for (const DroppedStatement& statement : dropped_)
        offsets.push_back(statement.where.offset);
    const std::vector<ScriptLocation> located = LocateAllInScript(text_, offsets);
    std::vector<DroppedStatement> placed = dropped_;
    for (size_t i = 0; i < placed.size(); ++i)
        placed[i].where = located[i];
    return placed;
}

ScriptPlaces ScriptParser::Places() const {
    return ScriptPlaces(places_, text_);
}

// The text kept for a dropped statement runs to the end of its line, or to an AND or OR outside
// parentheses. "Near( A AND B ) AND Far( C )" gives "Near( A AND B )", because the first AND
// stands at depth 1.
std::string ScriptParser::StatementText(int pos) const {
    std::string_view rest(At(pos));
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    // A condition ends where the next one is joined on.
    int depth = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        depth += rest[i] == '(' ? 1 : rest[i] == ')' ? -1 : 0;
        const int at = pos + static_cast<int>(i);
        if (depth <= 0 && i > 0 && (Keyword(at, kAnd) || Keyword(at, kOr))) {
            rest = rest.substr(0, i);
            break;
        }
    }
    const size_t end = rest.find_last_not_of(" \t,");
    return std::string(rest.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

bool ScriptParser::WrittenAsNoCondition(int pos) const {
    // The writer puts an empty list as " ALWAYS" after the blank that ends
    // "IF " or "CONDITION \t"; the declared Always comes right after it.
    if (pos < 2)
        return false;
    // "IF  ALWAYS" has two blanks before the word and counts as the writer's empty list; "IF
    // ALWAYS" has the F in the second place and does not.
    const char before = text_[static_cast<size_t>(pos) - 1];
    const char twoBefore = text_[static_cast<size_t>(pos) - 2];
    return before == ' ' && (twoBefore == ' ' || twoBefore == '\t');
}

int ScriptParser::SkipBlanksAt(int pos) const {
    return pos + SkipBlanks(At(pos));
}

bool ScriptParser::Keyword(int pos, std::string_view keyword) const {
    // The NUL that ends the range in work never matches a keyword byte, so
    // the byte after a match is within the text.
    if (std::strncmp(At(pos), keyword.data(), keyword.size()) != 0)
        return false;
    // This view ends with the keyword, so KeywordAt judges only what stands before it; the
    // character behind is tested by IsWordChar.
    const std::string_view word(text_.c_str(), static_cast<size_t>(pos) + keyword.size());
    return KeywordAt(word, keyword, pos) &&
           !IsWordChar(CharAt(pos + static_cast<int>(keyword.size())));
}

// strchr stops at the NUL of the range in work, so a bracket beyond that range is not found and
// gives -1.
int ScriptParser::Find(int from, char c) const {
    const char* found = std::strchr(At(from), c);
    return found ? static_cast<int>(found - text_.c_str()) : -1;
}

void ScriptParser::Fail(int pos, const std::string& message) {
    at_ = pos;
    throw ScriptError(message, LocateInScript(text_, pos));
}

void ScriptParser::ParseTriggers(int begin, int end) {
    // Puts begin and end in order within the text, which Limit needs to write its NUL at a valid
    // index.
    begin = std::clamp(begin, 0, static_cast<int>(text_.size()));
    end = std::clamp(end, begin, static_cast<int>(text_.size()));
    const Limit block(*this, end);
    const std::string_view text(text_.c_str(), static_cast<size_t>(end));
    int pos = begin;
    while (pos < end && !AtEnd(pos)) {
        const int condition = FindKeyword(text, kCondition, pos, end);
        if (condition < 0)
            break;
        at_ = condition;
        const int conditionsStart = SkipBlanksAt(condition + static_cast<int>(kCondition.size()));
        // The trigger ends at the next CONDITION or at the end of the block;
        // everything of this trigger is looked for before that end.
        int triggerEnd = FindKeyword(text, kCondition, conditionsStart, end);
        if (triggerEnd < 0)
            triggerEnd = end;
        const int action = FindKeyword(text, kAction, conditionsStart, triggerEnd);
        if (action < 0)
            Fail(condition, kActionNotFound);
        // BLOCKLABEL and TIMES belong to the conditions part only.
        const int label = FindKeyword(text, kBlockLabel, conditionsStart, action);
        const int times = FindKeyword(text, kTimes, conditionsStart, action);
        // The conditions end at whichever of BLOCKLABEL, TIMES and ACTION comes first, so the
        // order of the first two is free.
        int conditionsEnd = action;
        if (label >= 0)
            conditionsEnd = std::min(conditionsEnd, label);
        if (times >= 0)
            conditionsEnd = std::min(conditionsEnd, times);

        auto trigger = std::make_unique<CommandBlock>();
        ParseStatement(trigger->conditions, conditionsStart, conditionsEnd);

        trigger->repeatCount = kNoTimesLine;
        if (times >= 0) {
            const Limit part(*this, action);
            const int number = SkipBlanksAt(times + static_cast<int>(kTimes.size()));
            std::string digits;
            if (ReadIntegerText(At(number), digits) == 0)
                Fail(number, "Script parsing error - TIMES: no repeat count.");
            trigger->repeatCount = TextToInt(digits.c_str());
        }

        pos = SkipBlanksAt(action + static_cast<int>(kAction.size()));
        if (pos > triggerEnd)
            pos = triggerEnd;
        // An ACTION with nothing behind it is allowed and gives a trigger without actions.
        if (pos != triggerEnd)
            pos = ParseCommands(trigger->actions, pos, triggerEnd);
        pos = std::max(pos, triggerEnd);
        at_ = condition;
        places_.emplace_back(trigger.get(), condition);
        // Appended only when complete: while its statements are read, the count of the list is
        // this trigger's index, which Drop relies on. A throw leaves the earlier triggers in the
        // scenario.
        scenario_.Triggers().Append(std::move(trigger));
    }
}

// Wraps ParseConditions to mark what it dropped. The marks tell which condition list a statement
// came from, counted over triggers and IFs in reading order, and whether the list ended up empty,
// which is known only once the whole list is read and would otherwise look like a list written
// without conditions.
void ScriptParser::ParseStatement(ConditionSet& conditions, int start, int end) {
    const size_t droppedBefore = dropped_.size();
    ParseConditions(conditions, start, end);
    for (size_t i = droppedBefore; i < dropped_.size(); ++i) {
        dropped_[i].conditionList = conditionLists_;
        dropped_[i].emptiedConditions = conditions.Count() == 0;
    }
    ++conditionLists_;
}

void ScriptParser::ParseConditions(ConditionSet& conditions, int start, int end) {
    if (start >= end)
        return;
    const Limit range(*this, end);
    int pos = SkipBlanksAt(start);
    if (AtEnd(pos))
        return;
    // "ALWAYS" alone stands for no condition; followed by AND it is the
    // declared Always, and so is every later ALWAYS.
    if (Keyword(pos, kAlways)) {
        const int after = SkipBlanksAt(pos + static_cast<int>(kAlways.size()));
        // A lone ALWAYS normally adds nothing. With keepLoneAlways_ set it is kept as a statement,
        // unless its spacing shows the writer's form of an empty list.
        if (!Keyword(after, kAnd) && !(keepLoneAlways_ && !WrittenAsNoCondition(pos)))
            return;
    }
    for (;;) {
        pos = SkipBlanksAt(pos);
        if (Keyword(pos, kAnd))
            pos = SkipBlanksAt(pos + static_cast<int>(kAnd.size()));
        // Parentheses around conditions are skipped: the list is flat and keeps no grouping.
        while (CharAt(pos) == '(' || CharAt(pos) == ')')
            pos = SkipBlanksAt(pos + 1);
        if (AtEnd(pos))
            return;

        const int statementAt = pos;
        at_ = pos;
        Pending pending;
        auto owned = std::make_unique<TermCommand>();
        pending.command = owned.get();
        TermCommand& command = *owned;
        if (CharAt(pos) == '!') {
            command.form = FormNot;
            ++pos;
        }
        std::string identifier;
        const int length = ReadIdentifier(At(pos), identifier);
        if (length == 0)
            Fail(pos, "Scenario::ParseStatement - incorrect funcID.");
        if (identifier.size() > 3 && identifier.compare(0, 3, "Var") == 0 &&
            IsDigit(static_cast<unsigned char>(identifier[3]))) {
            // "Var12 == 5" becomes VarValue with the arguments 12, 0 and 5: only "Var" is skipped,
            // so the number is read as the first argument, and 0 is the index of "==".
            pending.name = "VarValue";
            pos += 3;
        } else {
            pending.name = identifier == kAlways ? std::string("Always") : identifier;
            pos += length;
        }
        pos = SkipBlanksAt(pos);
        if (CharAt(pos) == '(')
            ++pos;
        // A closing parenthesis does not end the statement; AND, OR or the end of the range does.
        // So in "Count( A ) > 5" the operator and the 5 become arguments behind A.
        for (;;) {
            pos = SkipBlanksAt(pos);
            while (CharAt(pos) == ')')
                pos = SkipBlanksAt(pos + 1);
            if (AtEnd(pos) || Keyword(pos, kAnd) || Keyword(pos, kOr))
                break;
            pos = ParseFunArg(pending, pos);
        }
        Finish(pending, std::move(owned), conditions.conditions, true, statementAt);
    }
}

int ScriptParser::ParseCommands(CommandSeq& sequence, int start, int end) {
    if (start >= end)
        return start;
    const Limit range(*this, end);
    int pos = start;
    for (;;) {
        pos = SkipBlanksAt(pos);
        if (AtEnd(pos))
            return pos;
        at_ = pos;
        if (Keyword(pos, kIf)) {
            const int ifAt = pos;
            auto block = std::make_unique<IfBlock>();
            const int conditionsStart = SkipBlanksAt(pos + static_cast<int>(kIf.size()));
            const int open = Find(conditionsStart, '[');
            if (open < 0)
                Fail(ifAt, "Script parsing error - incorrect IF, no open bracket.");
            ParseStatement(block->conditions, conditionsStart, open);
            // The first "]" closes the branch; brackets are not counted. An IF inside the branch
            // therefore meets the end of its range before a "]" of its own, and fails.
            const int close = Find(open + 1, ']');
            if (close < 0)
                Fail(open, "Script parsing error - incorrect IF, no enclosing bracket.");
            ParseCommands(block->thenActions, open + 1, close);
            pos = SkipBlanksAt(close + 1);
            if (Keyword(pos, kElse)) {
                const int elseAt = pos;
                pos = SkipBlanksAt(pos + static_cast<int>(kElse.size()));
                if (CharAt(pos) != '[')
                    Fail(elseAt, "Script parsing error - ELSE: no [.");
                const int elseClose = Find(pos + 1, ']');
                if (elseClose < 0)
                    Fail(pos, "Script parsing error - ELSE: no ].");
                ParseCommands(block->elseActions, pos + 1, elseClose);
                pos = elseClose + 1;
            }
            pos = SkipBlanksAt(pos);
            if (CharAt(pos) == ',')
                ++pos;
            at_ = ifAt;
            places_.emplace_back(block.get(), ifAt);
            sequence.Append(std::move(block));
            continue;
        }

        if (Keyword(pos, kElse))
            Fail(pos, kNoBracketBeforeElse);
        Pending pending;
        auto owned = std::make_unique<TermCommand>();
        pending.command = owned.get();
        TermCommand& command = *owned;
        std::string identifier;
        int length = ReadIdentifier(At(pos), identifier);
        if (length == 0)
            Fail(pos, kNoFunctionId);
        const int statementAt = pos;
        pos = SkipBlanksAt(pos + length);
        if (CharAt(pos) == '=') {
            // "Var" and the variable number, "=", then the call.
            command.form = FormResult;
            // In "Var3 = Call( 7 )" the 3 becomes argument 0 and the call's own arguments follow
            // from 1. The min keeps the start inside an identifier shorter than three characters.
            command.AddArg(TextToInt(identifier.c_str() + std::min<size_t>(3, identifier.size())));
            pos = SkipBlanksAt(pos + 1);
            length = ReadIdentifier(At(pos), identifier);
            if (length == 0)
                Fail(pos, kNoFunctionId);
            pos += length;
        }
        pending.name = identifier;
        if (CharAt(pos) != '(')
            Fail(pos, "Script parsing error - no opening parenthesis after " + identifier + ".");
        ++pos;

        // These calls hold names that are looked up elsewhere than in objectNames_, such as
        // upgrades, formations and unit types, so they have readers of their own. Those return the
        // position behind the closing parenthesis, where the general branch ends up too.
        if (identifier == "InitialUpgradeEx"sv || identifier == "DisableUpgrade"sv) {
            pos = ParseUpgradeCommand(pending, pos);
        } else if (identifier == "CreateObject0"sv) {
            pos = ParseCreateObject(pending, pos);
        } else if (identifier == "EnableUnit"sv) {
            pos = ParseUnitCommand(pending, pos);
        } else {
            pos = SkipBlanksAt(pos);
            // A missing ")" does not loop for ever: at the end of the range ParseFunArg finds no
            // argument and throws.
            while (CharAt(pos) != ')') {
                pos = ParseFunArg(pending, pos);
                pos = SkipBlanksAt(pos);
            }
            pos = SkipBlanksAt(pos + 1);
        }
        pos = SkipBlanksAt(pos);
        Finish(pending, std::move(owned), sequence, false, statementAt);
        if (CharAt(pos) == ',')
            ++pos;
    }
}

// Reads one argument and adds it as an int: the number of a named object, a number, the index of
// an operator, or a value derived from a quoted letter. Returns the position behind it and behind
// a comma, if one follows.
int ScriptParser::ParseFunArg(Pending& pending, int pos) {
    TermCommand& command = *pending.command;
    pos = SkipBlanksAt(pos);
    at_ = pos;
    const char c = CharAt(pos);
    int value = 0;
    bool byName = false;
    std::string name; // the object name, when the argument is one
    if (c == '"') {
        std::string quoted;
        pos += ReadQuoted(At(pos), quoted);
        // The name is tried first, so an object called "5" wins over the number 5.
        value = objectNames_.Resolve(quoted);
        byName = value != -1;
        name = quoted;
        // A quoted number (InitialUpgradeEx quotes its first argument).
        if (value == -1 && !WholeDecimal(quoted, value)) {
            // Reading goes on with -1 in this place, so later arguments keep their numbers and the
            // parser still finds the statement's end; Finish then drops it.
            value = -1;
            pending.resolvable = false;
        }
    } else if (std::string digits; ReadIntegerText(At(pos), digits) > 0) {
        value = TextToInt(digits.c_str());
        pos += static_cast<int>(digits.size());
    } else if (c == '=' || c == '<' || c == '>' || (c == '!' && CharAt(pos + 1) == '=')) {
        // The whole run of operator characters is taken as one, so "<=" is refused instead of
        // being read as "<" followed by "=".
        int run = pos;
        while (IsOperatorChar(CharAt(run)))
            ++run;
        const std::string op(At(pos), static_cast<size_t>(run - pos));
        const auto known = std::find(std::begin(kOperators), std::end(kOperators), op);
        if (known == std::end(kOperators))
            Fail(pos, "Scenario::ParseFunArg - unknown comparison operator \"" + op + "\" in " +
                          pending.name + ".");
        value = static_cast<int>(known - std::begin(kOperators));
        command.form = FormCompare;
        pos = run;
    } else if (c == '\'' && IsAsciiLetter(static_cast<unsigned char>(CharAt(pos + 1))) &&
               CharAt(pos + 2) == '\'') {
        // Lower case goes on from the same base: 'E' is 4 and 'a' is 32, which in an objective
        // call are the objectives 2 and 16. An odd letter such as 'F' halves down to 2 as well.
        value = CharAt(pos + 1) - 'A';
        // The objective calls write 'A' + 2 x the objective index: the
        // letters of the pages file, two for each objective.
        if (IsObjectiveLetterCall(pending.name))
            value = value >= 0 ? value / 2 : -1;
        pos += 3;
    } else {
        std::string object;
        const int consumed = ReadToComma(At(pos), object);
        if (object.empty()) {
            // The text at that point, as far as its line goes.
            std::string shown(At(pos), std::strcspn(At(pos), "\r\n"));
            shown.resize(std::min<size_t>(shown.size(), 40));
            char message[128];
            std::snprintf(message, sizeof message,
                          "Scenario::ParseFunArg  - Incorrect argument representation in %40s",
                          shown.c_str());
            Fail(pos, message);
        }
        value = objectNames_.Resolve(object);
        byName = value != -1;
        name = object;
        if (value == -1)
            pending.resolvable = false;
        pos += consumed;
    }
    // Must come before AddArg, while argumentCount is still the index of this argument. Names at 0
    // and 2 give the mask 5.
    if (byName && command.argumentCount < 32)
        pending.resolvedByName |= 1u << command.argumentCount;
    if (byName)
        pending.names.emplace_back(command.argumentCount, std::move(name));
    command.AddArg(value);
    pos = SkipBlanksAt(pos);
    if (CharAt(pos) == ',')
        ++pos;
    return pos;
}

// An unknown dynamic group, formation or unit type stops the parsing here, while an unknown zone
// only drops the statement.
int ScriptParser::ParseCreateObject(Pending& pending, int pos) {
    TermCommand& command = *pending.command;
    // CreateObject0( dyngroup,#formation,unit type,player,zone,direction )
    pos = SkipBlanksAt(pos);
    // Stays on the argument's start while pos moves behind it, so an error points at the text it
    // is about.
    at_ = pos;
    std::string text;
    pos += ReadToComma(At(pos), text);
    int dynGroup = -1;
    const TextList& dynGroups = scenario_.DynGroups();
    for (int i = 0; i < dynGroups.Count() && dynGroup < 0; ++i)
        if (dynGroups[i] == text)
            dynGroup = i;
    if (dynGroup < 0)
        Fail(at_, "Undeclared dynamic group object in CreateObject.");

    pos += SkipSeparator(At(pos));
    at_ = pos;
    if (CharAt(pos) == '#')
        ++pos;
    pos += ReadArgument(At(pos), text);
    const int formation = FindFormation(scenario_.Orders(), text);
    if (formation < 0)
        Fail(at_, "Scenario::ParseCreateObject - Formation type not found.");

    pos += SkipSeparator(At(pos));
    at_ = pos;
    pos += ReadArgument(At(pos), text);
    const int unitType = scenario_.FindUnitTypeByText(text);
    if (unitType < 0)
        Fail(at_, "Scenario::ParseCreateObject - Unknown unit type");

    pos += SkipSeparator(At(pos));
    at_ = pos;
    int length = ReadIntegerText(At(pos), text);
    if (length == 0)
        Fail(pos, "Scenario::ParseCreateObject - Incorrect player index.");
    const int player = TextToInt(text.c_str());
    pos += length;

    pos += SkipSeparator(At(pos));
    at_ = pos;
    pos += ReadToComma(At(pos), text);
    if (text.empty())
        Fail(at_, "Scenario::ParseCreateObject - Incorrect zone identifier.");
    int zone = -1;
    const TextList& zones = scenario_.Zones();
    for (int i = 0; i < zones.Count() && zone < 0; ++i)
        if (zones[i] == text)
            zone = i;
    if (zone < 0)
        pending.resolvable = false;

    pos += SkipSeparator(At(pos));
    at_ = pos;
    length = ReadIntegerText(At(pos), text);
    if (length == 0)
        Fail(pos, "Scenario::ParseCreateObject - Incorrect direction value.");
    const int direction = TextToInt(text.c_str());
    pos = SkipBlanksAt(pos + length);
    if (CharAt(pos) != ')')
        Fail(pos, "Scenario::ParseCreateObject - Incorrect arguments number");

    // The stored order differs from the written one: player, zone and direction move up behind the
    // group, and formation and unit type go last.
    for (const int value : {dynGroup, player, zone, direction, formation, unitType})
        command.AddArg(value);
    return pos + 1;
}

// Takes one ordinary argument, then an upgrade's name with or without quotes, which the catalog
// turns into the text of a number.
int ScriptParser::ParseUpgradeCommand(Pending& pending, int pos) {
    pos = ParseFunArg(pending, pos);
    pos = SkipBlanksAt(pos);
    at_ = pos;
    std::string token;
    pos += ReadArgument(At(pos), token);
    if (token.empty())
        Fail(at_, "Scenario::ParseUpgradeCommand - Incorrect upgrade ID.");
    const std::string packed = FindUpgradeByName(scenario_.Upgrades(), StripQuotes(token));
    // An upgrade the catalog does not know names no object: the statement is
    // dropped like one that names an unknown zone.
    if (packed.empty())
        pending.resolvable = false;
    // For an unknown upgrade the 0 only fills the place; Finish drops the statement before binding
    // it.
    pending.command->AddArg(packed.empty() ? 0 : TextToInt(packed.c_str()));
    pos = SkipBlanksAt(pos);
    if (CharAt(pos) != ')')
        Fail(pos, "Scenario::ParseUpgradeCommand - Incorrect arguments number");
    return pos + 1;
}

// Reads an ordinary argument, a unit type by its text and another ordinary argument. Unlike an
// unknown upgrade, an unknown unit type stops the parsing.
int ScriptParser::ParseUnitCommand(Pending& pending, int pos) {
    pos = ParseFunArg(pending, pos);
    pos = SkipBlanksAt(pos);
    at_ = pos;
    std::string token;
    pos += ReadArgument(At(pos), token);
    if (token.empty())
        Fail(at_, "Scenario::ParseUnitCommand - Incorrect upgrade ID.");
    const int unitType = scenario_.FindUnitTypeByText(token);
    if (unitType < 0)
        Fail(at_, "Scenario::ParseUnitCommand - Unknown unit type");
    pending.command->AddArg(unitType);
    pos += SkipSeparator(At(pos));
    pos = ParseFunArg(pending, pos);
    pos = SkipBlanksAt(pos);
    if (CharAt(pos) != ')')
        Fail(pos, "Scenario::ParseUnitCommand - Incorrect arguments number");
    return pos + 1;
}

// A map group argument may also stand for a dynamic group, so both counts are added: with 3 and 2
// of them the values 0 to 4 pass. Other kinds of argument have no count here and accept every
// value.
bool ScriptParser::CountsAnObject(const std::string& group, int value) const {
    int count = -1;
    if (group == kZonesGroup)
        count = scenario_.Zones().Count();
    else if (group == kMapGroupsGroup)
        count = scenario_.MapGroups().Count() + scenario_.DynGroups().Count();
    else if (group == kDynGroupsGroup)
        count = scenario_.DynGroups().Count();
    return count < 0 || (value >= 0 && value < count);
}

// An index outside the pages, or a call without arguments, leaves an empty page record instead of
// failing.
void ScriptParser::AttachPage(TermCommand& command) const {
    command.page = std::make_unique<PageRecord>();
    if (command.argumentCount > 0) {
        const int index = command.value[0];
        if (index >= 0 && static_cast<size_t>(index) < pages_.size())
            *command.page = pages_[static_cast<size_t>(index)];
    }
}

void ScriptParser::Drop(const Pending& pending, int statementAt) {
    // The statement's text is taken now, while the NUL still ends the range in work. The two zeros
    // of the location stay until Dropped replaces them.
    dropped_.push_back({pending.name, ScriptLocation{statementAt, 0, 0},
                        scenario_.Triggers().Count(), StatementText(statementAt)});
}

// Needed because objectNames_ gives back a plain number that no longer tells the kind of object. A
// map group argument also takes a dynamic group's name; arguments of other kinds are not checked.
bool ScriptParser::NamesObjectOfItsKind(const std::string& group, const std::string& name) const {
    const auto names = [&name](const TextList& texts) {
        return std::find(texts.begin(), texts.end(), name) != texts.end();
    };
    if (group == kZonesGroup)
        return names(scenario_.Zones());
    if (group == kMapGroupsGroup)
        return names(scenario_.MapGroups()) || names(scenario_.DynGroups());
    if (group == kDynGroupsGroup)
        return names(scenario_.DynGroups());
    return true;
}

// Decides what becomes of a statement whose arguments have been read: it is appended, dropped, or
// ends the parsing with an error. The command is owned here, so it is destroyed on each way that
// does not append it.
void ScriptParser::Finish(Pending& pending, std::unique_ptr<TermCommand> owned, CommandSeq& list,
                          bool asCondition, int statementAt) {
    TermCommand& command = *owned;
    at_ = statementAt;
    if (!pending.resolvable) {
        // An argument names no known object: the statement is dropped.
        Drop(pending, statementAt);
        return;
    }
    if (IsPageCall(pending.name))
        AttachPage(command);
    // Only values resolved by name stand in the map groups' numbering: any
    // other dynamic group value (CreateObject0's, a number) is an index of
    // the dynamic groups already.
    const unsigned byName = pending.resolvedByName;
    Template* bound = nullptr;
    // The writer writes AskQuestionEx as ShowPageEx; as a condition it is the question.
    if (asCondition && pending.name == "ShowPageEx"sv)
        bound = scenario_.BindCommand(command, "AskQuestionEx", byName, false);
    if (!bound)
        bound = scenario_.BindCommand(command, pending.name, byName, false);
    if (!bound)
        Fail(statementAt, pending.name + kNotRecognized);
    // A compared call takes its operator from the argument before the value;
    // a number standing there ("5 <") is no operator, and the writer could
    // only write it back as "ERROR".
    if (bound->form == FormCompare && command.argumentCount >= 2) {
        // For "Count( A ) > 5" the values are A, 2 and 5, so the operator is the last but one.
        const int op = command.value[command.argumentCount - 2];
        if (op < 0 || op >= static_cast<int>(std::size(kOperators)))
            Fail(statementAt,
                 "Scenario::ParseFunArg - no comparison operator in " + pending.name + ".");
    }
    // An objective the writer cannot write as a letter ("EnableMission( 800 )")
    // would come back as no statement at all: left out here already.
    if (IsObjectiveLetterCall(pending.name) && command.argumentCount >= 1) {
        const int objective = command.value[0];
        // Objective 28 gives 'y', the last letter that fits. 13, 14 and 15 give '[', ']' and '_',
        // which are no letters, so they are dropped too; 16 gives 'a'.
        if (objective < 0 || objective > 28 ||
            !IsAsciiLetter(static_cast<unsigned char>('A' + 2 * objective))) {
            Drop(pending, statementAt);
            return;
        }
    }
    // A name of another kind of object (a group where a zone goes) would stand
    // for the zone or group of that number, or none, and be written back as
    // that: the statement names no object of its kind and is dropped as one
    // naming an unknown object.
    for (const auto& [argument, name] : pending.names)
        if (!NamesObjectOfItsKind(bound->group[argument], name)) {
            Drop(pending, statementAt);
            return;
        }
    // So would a number beyond the zones or groups there are.
    for (int argument = 0; argument < command.argumentCount && argument < 32; ++argument)
        if ((byName >> argument & 1u) == 0 &&
            !CountsAnObject(bound->group[argument], command.value[argument])) {
            // Arguments that came as names were checked by kind above and are left out of this
            // test, as their values may follow another numbering.
            Drop(pending, statementAt);
            return;
        }
    // Only a statement that passed the checks gets a place. The pointer stays good after the move
    // below, since just the ownership passes to the list.
    places_.emplace_back(owned.get(), statementAt);
    list.Append(std::move(owned));
}

} // namespace plotwright::files
