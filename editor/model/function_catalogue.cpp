/*
 * Builds the list of functions offered in the editor from two texts, one declaring functions and
 * one arranging them. ParseFunctions turns the declarations into templates; the structure text
 * then picks from these by name, conditions first, and stamps each copy with its section and kind,
 * so a function that is declared but not listed stays out of the catalogue. The catalogue keeps a
 * name index beside its templates, and lookups rely on the two staying in step. Text groups are
 * filled last. Loading from files and from memory share the same path through Load.
 */
#include "editor/model/function_catalogue.h"

#include "editor/model/check.h"
#include "editor/model/file_names.h"
#include "editor/model/scanners.h"
#include "editor/model/string_table.h"
#include "editor/model/text_file.h"

#include <cassert>
#include <climits>
#include <functional>
#include <utility>

namespace plotwright::model {

namespace {

struct GroupName {
    std::string identifier;
    std::string display;
};
using GroupNameTable = BoundedList<GroupName>;

// A ']' counts as a gap so that the end of a bracketed argument is consumed here; ')' and '"' do
// not, because ParseFunctions looks for them to end its argument loops.
bool IsArgumentGap(char c) {
    return c == ']' || c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// Argument index of a slot number (the number minus 1), without overflow.
int SlotArgument(int number) {
    return number == INT_MIN ? INT_MIN : number - 1;
}

// Sets the default texts written in the sentence's slots: "<" number, one
// separator character, default text, ">".
void SetDefaultTexts(Template& entry) {
    // Scanned on a copy, so the positions hold whatever SetArgDefText does to the entry.
    const std::string sentence = entry.sentence;
    size_t at = 0;
    while ((at = sentence.find('<', at)) != std::string::npos) {
        std::string number;
        // For "Give <2:ten> gold" the number is 2, so argument 1 gets "ten": p stops on ':', steps
        // over it, and the text runs up to '>'. A bare "<2>" has no separator to step over and
        // gives an empty default.
        size_t p = at + 1 + static_cast<size_t>(ReadIntegerText(sentence.c_str() + at + 1, number));
        const int argument = SlotArgument(TextToInt(number.c_str()));
        if (p < sentence.size() && sentence[p] != '>')
            ++p;
        const size_t close = sentence.find('>', p);
        const size_t stop = close == std::string::npos ? sentence.size() : close;
        entry.SetArgDefText(argument, sentence.substr(p, stop - p));
        if (close == std::string::npos)
            break;
        at = close + 1;
    }
}

// Reads a quoted text that must start at p; returns the position after it.
const char* ReadQuotedAt(const char* p, std::string& out) {
    Check(*p == '"', "Incorrect string value.");
    return p + ReadQuoted(p, out);
}

// A missing block leaves the table empty, and a line that is too long ends the reading quietly. A
// missing name shows up later, when ReadStructureBlock meets a heading it cannot translate.
void ReadGroupNames(TextFile& declarations, GroupNameTable& names) {
    if (declarations.SeekKey("#GROUPNAMES") != 0)
        return;
    std::string line;
    for (;;) {
        const int result = declarations.NextLine(line);
        if (result == TextFile::kEnd || result == TextFile::kLineTooLong)
            return;
        auto [identifier, display] = SplitKeyAndQuoted(line);
        names.Add(GroupName{std::move(identifier), std::move(display)});
    }
}

// Appends the functions listed in one block of the structure file.
void ReadStructureBlock(TextFile& structure, const char* key, const char* parseError,
                        bool isCondition, const std::vector<Template>& declared,
                        const GroupNameTable& names, std::string& section,
                        std::vector<Template>& out) {
    if (structure.SeekKey(key) != 0)
        return;
    std::string line;
    for (;;) {
        const int result = structure.NextLine(line);
        if (result == TextFile::kEnd)
            return;
        Check(result != TextFile::kLineTooLong, parseError);
        if (result == TextFile::kHashLine) {
            const GroupName* found = nullptr;
            for (const GroupName& name : names)
                if (name.identifier == line) {
                    found = &name;
                    break;
                }
            CheckWithText(found != nullptr, "There is no translation for group name ", line);
            // The caller owns section, so it carries over from one block to the next: actions
            // listed before the first heading of #ACTION get the last heading of #CONDITION.
            section = found->display;
            continue;
        }
        // There is no stop at the first match: every declaration of a repeated name is listed, in
        // declared order. A name without a declaration adds nothing and raises no error.
        for (const Template& entry : declared) {
            if (entry.name != line)
                continue;
            Template listed = entry;
            listed.section = section;
            listed.isCondition = isCondition;
            out.push_back(std::move(listed));
        }
    }
}

void ReadDeclaredGroups(TextFile& declarations, TextGroupList& groups) {
    TextGroup pending;
    bool noText = true;
    if (declarations.SeekKey("#GROUPS") == 0) {
        std::string line;
        for (;;) {
            const int result = declarations.NextLine(line);
            if (result == TextFile::kEnd || result == TextFile::kLineTooLong)
                break;
            if (result == TextFile::kHashLine) {
                if (!noText)
                    groups.Add(pending);
                pending.texts.Clear();
                // A leading '$' marks an editable group and is not part of its name: a heading
                // read as "$ranks" gives the name "ranks".
                pending.editable = !line.empty() && line[0] == '$';
                pending.name = pending.editable ? line.substr(1) : line;
            } else {
                noText = false;
                pending.texts.Add(line);
            }
        }
    }
    // The built-in groups go in ahead of the last declared one, so declared groups A and B, both
    // with texts, end up as A, the eight built-ins, B.
    AddBuiltInGroups(groups);
    if (!noText)
        groups.Add(pending);
}

// Loads the catalogue; the structure file is opened (openStructure) after the
// functions are parsed, so that its message comes after theirs.
void Load(TextFile& declarations, const std::function<bool(TextFile&)>& openStructure,
          FunctionCatalogue& catalogue, TextGroupList& groups) {
    // Cleared before the checks below can throw, so an error from here on does not leave the old
    // functions in place; groups is not touched until ReadDeclaredGroups at the end.
    catalogue.Clear();
    const char* begin = nullptr;
    const char* end = nullptr;
    Check(declarations.GetBlock("#FUNCTIONS", begin, end),
          "Cannot locate #FUNCTIONS block in FuncDecl.* file.");
    const std::vector<Template> declared = ParseFunctions(begin, end);
    TextFile structure;
    Check(openStructure(structure), "No groups structure file.");

    GroupNameTable names;
    ReadGroupNames(declarations, names);

    std::vector<Template> listed;
    std::string section;
    ReadStructureBlock(structure, "#CONDITION", "Cannot parse #CONDITION block ", true, declared,
                       names, section, listed);
    ReadStructureBlock(structure, "#ACTION", "Cannot parse #ACTION block ", false, declared, names,
                       section, listed);
    catalogue.Assign(std::move(listed));

    ReadDeclaredGroups(declarations, groups);
}

} // namespace

void FunctionCatalogue::Add(const Template& entry) {
    templates_.push_back(entry);
    names_.Add(entry.name, Count() - 1);
}

void FunctionCatalogue::Clear() {
    templates_.clear();
    names_.Clear();
}

void FunctionCatalogue::Assign(std::vector<Template> entries) {
    templates_ = std::move(entries);
    names_.Build(templates_, [](const Template& entry) -> std::string_view { return entry.name; });
}

const std::vector<int>& FunctionCatalogue::IndexesOf(std::string_view name) const {
    const std::vector<int>& indexes = names_.Find(name);
    // Debug builds repeat the search by brute force; this catches a name changed through the
    // non-const access, which the index would not follow.
    assert([&] {
        std::vector<int> named;
        for (int i = 0; i < Count(); ++i)
            if (templates_[static_cast<size_t>(i)].name == name)
                named.push_back(i);
        return named == indexes;
    }());
    return indexes;
}

const Template* FunctionCatalogue::FindByName(std::string_view name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &templates_[static_cast<size_t>(index)];
}

Template* FunctionCatalogue::FindByName(std::string_view name) {
    // The as_const picks the const overload, without which this would call itself. Casting const
    // away is allowed because the object is not const here.
    return const_cast<Template*>(std::as_const(*this).FindByName(name));
}

int FunctionCatalogue::IndexOf(std::string_view name) const {
    const std::vector<int>& indexes = IndexesOf(name);
    return indexes.empty() ? -1 : indexes.front();
}

// Accepted forms: "[name]" is a text group, "[_name]" a group marked special, "[1..12]" a range,
// "[0..max]" a range without upper bound, and "7" a constant.
const char* ParseArgument(const char* text, Template& entry) {
    const char* p = text;
    if (*p == '-')
        ++p;
    std::string token;
    if (*p == '[') {
        ++p;
        p += SkipBlanks(p);
        if (const int n = ReadIdentifier(p, token); n > 0) {
            if (token[0] == '_') {
                entry.AddArgGroup(token.substr(1));
                // AddArgGroup has to come first: the argument it adds is then the last one, at
                // argumentCount - 1.
                entry.kind[entry.argumentCount - 1] = kArgSpecial;
            } else {
                entry.AddArgGroup(token);
            }
            p += n;
        } else {
            p += ReadIntegerText(p, token);
            const int lowBound = TextToInt(token.c_str());
            Check(p[0] == '.' && p[1] == '.', "[int..int]: Error in func decl file.");
            p += 2;
            std::string word;
            const int n2 = ReadIdentifier(p, word);
            if (n2 > 0 && word == "max") {
                entry.AddArgChInteger(lowBound, kNoUpperBound);
                p += n2;
            } else {
                p += ReadIntegerText(p, token);
                entry.AddArgChInteger(lowBound, TextToInt(token.c_str()));
            }
        }
    } else {
        const int n = ReadIntegerText(p, token);
        // Without a number p could stay where it is, and the argument loops in ParseFunctions
        // would repeat on the same character without end.
        Check(n > 0, "<Function> arg: Error in func decl file.");
        entry.AddIntConst(TextToInt(token.c_str()));
        p += n;
    }
    while (IsArgumentGap(*p))
        ++p;
    return p;
}

std::vector<Template> ParseFunctions(const char* begin, const char* end) {
    std::vector<Template> declared;
    Template work;
    const char* p = begin;
    while (p < end) {
        p += SkipBlanks(p);
        if (p >= end)
            break;
        // The work template is reused between declarations; without this reset the arguments of
        // one function would pile up on the next.
        work.argumentCount = 0;
        work.form = FormPlain;
        if (*p == '!') {
            work.form = FormNot;
            ++p;
        }
        std::string token;
        if (*p == '[') {
            ++p;
            p += ReadIdentifier(p, token);
            // The result group is added before the parameters, so it is argument 0 and slot <1> of
            // the sentence refers to it, while the first parameter is slot <2>.
            work.AddArgGroup(token);
            work.form = FormResult;
            while (*p == ' ' || *p == ']' || *p == '=')
                ++p;
        }
        const int nameLength = ReadIdentifier(p, token);
        CheckWithQuote(nameLength > 0, "Incorrect function identifier: ", p);
        work.name = token;
        p += nameLength;
        CheckWithText(*p == '(', work.name, " : Incorrect function declaration.");
        ++p;
        while (*p != ')')
            p = ParseArgument(p, work);
        ++p;
        if (*p == '[') {
            // Arguments after the parentheses follow the parameters in number. This form replaces
            // a FormNot or FormResult set above.
            work.form = FormCompare;
            while (*p != '"')
                p = ParseArgument(p, work);
        }
        p += SkipBlanks(p);
        p = ReadQuotedAt(p, work.sentence);
        // Slots address arguments by number, so this waits until all of them have been added.
        SetDefaultTexts(work);
        p += SkipBlanks(p);
        p = ReadQuotedAt(p, work.caption);
        work.ParseSlots();
        work.MarkSlotsFilled();
        declared.push_back(work);
        p += SkipBlanks(p);
    }
    return declared;
}

void AddBuiltInGroups(TextGroupList& groups) {
    const auto numbered = [](const char* name, const char* prefixKey, int count, bool editable,
                             const char* suffix) {
        TextGroup group;
        group.name = name;
        group.editable = editable;
        const std::string& prefix = Txt(prefixKey);
        // Numbers start at 0: the texts of "dyngroups" are the prefix followed by "0_Dyn" up to
        // "63_Dyn". A count of 0 leaves the group without texts.
        for (int i = 0; i < count; ++i)
            group.texts.Add(prefix + IntToText(i) + suffix);
        return group;
    };
    groups.Add(numbered("players", "txtPlayer", 8, true, ""));
    groups.Add(numbered("dyngroups", "txtDynGroup", 64, true, "_Dyn"));
    groups.Add(numbered("objectives", "txtObjective", 13, true, ""));
    groups.Add(numbered("switches", "txtSwitch", 256, true, ""));
    groups.Add(numbered("timers", "txtTimer", 32, true, ""));
    groups.Add(numbered("zones", "", 0, false, ""));
    groups.Add(numbered("groups", "", 0, true, ""));
    groups.Add(numbered("blocks", "", 0, false, ""));
}

void LoadDeclarations(FunctionCatalogue& catalogue, TextGroupList& groups,
                      const std::string& gameDirectory) {
    TextFile declarations;
    Check(declarations.Open(GameFilePath(gameDirectory, kDeclarationsFile)),
          "No functions decl file.");
    Load(
        declarations,
        [&](TextFile& structure) {
            return structure.Open(GameFilePath(gameDirectory, kStructureFile));
        },
        catalogue, groups);
}

void LoadDeclarationsFromMemory(std::string_view declarations, std::string_view structure,
                                FunctionCatalogue& catalogue, TextGroupList& groups) {
    TextFile declarationFile;
    declarationFile.OpenFromMemory(declarations);
    Load(
        declarationFile,
        [&](TextFile& structureFile) {
            structureFile.OpenFromMemory(structure);
            // False would make Load report a missing structure file; with the bytes already in
            // memory that case does not arise.
            return true;
        },
        catalogue, groups);
}

} // namespace plotwright::model
