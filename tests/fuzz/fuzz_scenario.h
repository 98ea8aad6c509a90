#pragma once
// The scenario the script fuzz targets read into: the data files of the sample
// game directory (declarations of every form, formations, unit types and
// upgrades) and the zones and groups of a sample map.

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "editor/model/term_command.h"
#include "fuzz_support.h"
#include "platform/host_path.h"

#include <cctype>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace fuzzing {

using plotwright::model::Scenario;
using plotwright::model::StringTable;

// Writes the data files of a game directory at `root`: those of the sample
// game directory, whose declarations use every form and every argument kind.
inline void WriteGameData(const fs::path& root) {
    fs::create_directories(root);
    fs::copy(SourceDir() / "gamedata" / "Data", root / "Data", fs::copy_options::recursive);
}

inline void LoadStrings(const fs::path& root) {
    StringTable::Load(platform::GamePathFromHost(root));
}

// A scenario of a game directory with those data files, made in a folder
// that is removed again: commands point into its catalogue, not its files.
inline std::unique_ptr<Scenario> MakeScenario() {
    const fuzzing::ScratchFolder root("fuzz-scenario");
    WriteGameData(root.path());
    LoadStrings(root.path());
    return std::make_unique<Scenario>(root.path());
}

// The zones and groups of the sample map Thornvale, and a few names that test
// the script's words: one with a blank, one that is a keyword, one that looks
// like a dynamic group.
inline void FillMap(Scenario& scenario) {
    scenario.Zones().Clear();
    scenario.MapGroups().Clear();
    for (const char* zone : {"Old Ford", "Mill Hill", "North Gate", "South Gate", "Crossroads",
                             "Ravens Wood", "Stonebridge", "Watchtower", "TIMES", "Ford"})
        scenario.Zones().Add(zone);
    for (const char* group : {"Vale Guard", "Border Riders", "Hill Archers", "Raiders", "Caravan",
                              "Empty Camp", "Group1_Dyn", "Guards"})
        scenario.MapGroups().Add(group);
}

// The mission's text formats mark their sections with "#" and escape nothing,
// so a text holding a "#" may read back as a section keyword or lose the "#";
// a name list skips empty lines, and no line may exceed 1024 bytes. The round
// trips are checked for texts without these: a name is plain when it is not
// empty, holds no "#" and no line break, and is at most 1000 bytes long.
inline bool PlainName(std::string_view text) {
    return !text.empty() && text.size() <= 1000 &&
           text.find_first_of("#\r\n") == std::string_view::npos;
}

// Every text of every text group and every trigger name is plain, and the
// dynamic groups' names differ from each other and from the map groups' (the
// reader renames one that does not, once per opening, by a leading "_").
inline bool PlainNames(const Scenario& scenario) {
    for (const plotwright::model::TextGroup& group : scenario.TextGroups())
        for (const std::string& text : group.texts)
            if (!PlainName(text))
                return false;
    std::set<std::string> groups;
    for (const plotwright::model::TextList* list : {&scenario.MapGroups(), &scenario.DynGroups()})
        for (const std::string& text : *list)
            if (!groups.insert(text).second && list == &scenario.DynGroups())
                return false;
    for (int i = 0; i < scenario.Triggers().Count(); ++i)
        if (const auto* trigger = scenario.Trigger(i); trigger && !PlainName(trigger->text))
            return false;
    return true;
}

// A condition list of one Always is written as the word ALWAYS, which the
// reader takes for no condition at all: both mean "always", but the second
// reading has one condition less than the first.
inline bool SoleAlways(const plotwright::model::ConditionSet& conditions) {
    const auto* call = dynamic_cast<const plotwright::model::TermCommand*>(conditions.Get(0));
    return conditions.Count() == 1 && call && call->function && call->function->name == "Always";
}

// No trigger and no IF block of the script has a sole Always condition.
inline bool PlainConditions(const Scenario& scenario) {
    for (int i = 0; i < scenario.Triggers().Count(); ++i) {
        const plotwright::model::CommandBlock* trigger = scenario.Trigger(i);
        if (!trigger || SoleAlways(trigger->conditions))
            return false;
        for (int k = 0; k < trigger->actions.Count(); ++k)
            if (const auto* block =
                    dynamic_cast<const plotwright::model::IfBlock*>(trigger->actions.Get(k));
                block && SoleAlways(block->conditions))
                return false;
    }
    return true;
}

// Pages survive writing and reading when their texts hold no "#" and do not
// begin with what the reader takes for the page's number (a digit, a blank, a
// minus), and their pictures' names hold no "#" and no dot before the
// extension (the writer keeps a name up to its first dot).
inline bool PlainPages(const std::vector<plotwright::model::PageRecord>& pages) {
    for (const plotwright::model::PageRecord& page : pages) {
        const std::string_view picture = page.picture;
        const std::string_view text = page.text;
        if (picture.find('#') != std::string_view::npos ||
            picture.find('.') + 3 != picture.size() || text.find('#') != std::string_view::npos)
            return false;
        if (!text.empty() &&
            (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == ' ' || text[0] == '-'))
            return false;
    }
    return true;
}

} // namespace fuzzing
