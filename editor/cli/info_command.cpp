// plotwright-cli info: loads the game directory's data files as the editor
// does at start-up and prints what was read.

#include "editor/cli/cli_commands.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <filesystem>
#include <ostream>

using namespace plotwright::model;

namespace plotwright::cli {

namespace {

// Texts from the data files are Windows-1251, while this command prints UTF-8.
std::string U(const std::string& text) {
    return platform::Cp1251ToUtf8(text);
}

// Prints one kind of entry, conditions or actions, under section headings in catalogue order. Info
// calls it once for each kind.
void PrintFunctions(std::ostream& out, const FunctionCatalogue& functions, bool conditions) {
    int count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Template& entry : functions)
        count += entry.isCondition == conditions;
    out << (conditions ? "Conditions: " : "Actions: ") << count << "\n";
    // Section of the last heading printed, pointing into the catalogue. It is null until the first
    // matching entry, which therefore gets a heading.
    const std::string* section = nullptr;
    for (const Template& entry : functions) {
        if (entry.isCondition != conditions)
            continue;
        // A heading is printed whenever the section changes, not once per name: sections A, B, A
        // give three headings, each with the count of its own run.
        if (!section || *section != entry.section) {
            section = &entry.section;
            int inSection = 0;
            bool counting = false;
            // Counts the run that starts at this entry. Entries of the other kind are skipped
            // without ending it, so while conditions are printed, a condition of A, an action, a
            // condition of A and a condition of B give 2 for A.
            for (const Template& other : functions) {
                // The start is found by address and not by section name, so an earlier run of the
                // same section is left out of the count.
                if (&other == &entry)
                    counting = true;
                if (!counting || other.isCondition != conditions)
                    continue;
                if (other.section != *section)
                    break;
                ++inSection;
            }
            out << "  [" << U(*section) << "] " << inSection << "\n";
        }
        out << "    " << U(entry.name) << " (" << entry.argumentCount
            << (entry.argumentCount == 1 ? " argument" : " arguments") << "): " << U(entry.caption)
            << "\n";
    }
}

// All loading comes before the first output, so an exception from it leaves nothing half printed.
int Info(const CliContext& context) {
    std::ostream& out = *context.out;
    const std::filesystem::path folder = context.gameDirectory.empty()
                                             ? std::filesystem::current_path()
                                             : std::filesystem::path(context.gameDirectory);
    // The strings come first, as in the editor's start-up.
    StringTable::Load(platform::GamePathFromHost(std::filesystem::absolute(folder)));
    const Scenario loaded(folder);
    const Scenario* scenario = &loaded;

    out << "Game directory: " << U(scenario->GameDirectory()) << "\n";
    out << "Strings: " << StringTable::Count() << "\n";
    out << "Functions: " << scenario->Functions().Count() << "\n";
    PrintFunctions(out, scenario->Functions(), true);
    PrintFunctions(out, scenario->Functions(), false);

    out << "Text groups: " << scenario->TextGroups().Count() << "\n";
    for (const TextGroup& group : scenario->TextGroups())
        out << "  " << U(group.name) << ": " << group.texts.Count()
            << (group.editable ? " texts, editable" : " texts") << "\n";

    out << "Formations: " << scenario->Orders().size() << "\n";
    for (const FormationRecord& formation : scenario->Orders())
        out << "  " << U(formation.name) << ": " << formation.rows << " x " << formation.columns
            << "\n";

    // UnitTypes holds one element per nation, so its size is the number of nations; the unit types
    // are counted in each nation's own line.
    out << "Nations: " << scenario->UnitTypes().size() << "\n";
    for (size_t n = 0; n < scenario->UnitTypes().size(); ++n) {
        const NationEntry& nation = scenario->UnitTypes()[n];
        out << "  " << U(nation.name) << " (" << U(nation.code) << "): " << nation.units.size()
            << " unit types\n";
        // Units and their upgrades are nested by indent alone. The nation's code is repeated after
        // each unit name, so a unit's line can be read without its heading.
        for (const UnitTypeEntry& unit : nation.units) {
            out << "    " << U(unit.name) << "(" << U(nation.code) << ") " << U(unit.text) << "\n";
            for (const UpgradeEntry& upgrade : unit.upgrades)
                out << "      upgrade " << U(upgrade.name) << " " << U(upgrade.text) << "\n";
        }
    }
    return 0;
}

CliCommandRegistrar
    reg("info", "info               print what the editor reads from the game directory", Info);

} // namespace

} // namespace plotwright::cli
