#pragma once
// The function catalogue: the declared functions offered as conditions, then as
// actions, in the order of the structure file, and their loader.

#include "editor/model/name_index.h"
#include "editor/model/template.h"
#include "editor/model/text_group.h"

#include <string>
#include <string_view>
#include <vector>

namespace plotwright::model {

// A template's name stays as it was added.
class FunctionCatalogue {
public:
    int Count() const { return static_cast<int>(templates_.size()); }
    // Callers keep the index below Count().
    Template& operator[](int index) { return templates_[static_cast<size_t>(index)]; }
    const Template& operator[](int index) const { return templates_[static_cast<size_t>(index)]; }

    // The first template of that name, or nullptr.
    const Template* FindByName(std::string_view name) const;
    Template* FindByName(std::string_view name);
    // Index of the first template of that name, or -1.
    int IndexOf(std::string_view name) const;
    // The indexes of the templates of that name, ascending; empty when none.
    const std::vector<int>& IndexesOf(std::string_view name) const;

    void Add(const Template& entry);
    void Clear();
    void Assign(std::vector<Template> entries);

    auto begin() { return templates_.begin(); }
    auto end() { return templates_.end(); }
    auto begin() const { return templates_.begin(); }
    auto end() const { return templates_.end(); }

private:
    std::vector<Template> templates_;
    NameIndex names_; // of templates_
};

// Reads "Data\FuncDecl" and "Data\FuncStruct" of the game directory (a game
// path; empty for the current directory): fills the catalogue and appends the
// declared groups and the built-in object groups to `groups`. Throws the
// message text on any error.
void LoadDeclarations(FunctionCatalogue& catalogue, TextGroupList& groups,
                      const std::string& gameDirectory = {});

// The same from the bytes of the two files.
void LoadDeclarationsFromMemory(std::string_view declarations, std::string_view structure,
                                FunctionCatalogue& catalogue, TextGroupList& groups);

// Parses the declarations between begin and end (the "#FUNCTIONS" block) and
// returns one template per declaration, in order.
std::vector<Template> ParseFunctions(const char* begin, const char* end);

// Parses one argument declaration into the template and returns the position
// after it.
const char* ParseArgument(const char* text, Template& entry);

// Appends the eight built-in object groups ("players" ... "blocks").
void AddBuiltInGroups(TextGroupList& groups);

} // namespace plotwright::model
