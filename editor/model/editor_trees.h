#pragma once
// The text trees the editor's tree controls show: the scenario tree of
// triggers with their conditions and actions, the choosers of condition and
// action functions, and the choosers of unit types and upgrades. A position in
// one of these trees (a path of child indices) maps back to the model object
// it shows; the functions below that take indices do that mapping.

#include "editor/model/function_catalogue.h"
#include "editor/model/term_command.h"
#include "editor/model/text_node.h"
#include "editor/model/unit_catalog.h"

#include <functional>
#include <memory>
#include <string_view>

namespace plotwright::model {

class CommandBlock;
class Scenario;

// Style marks: a two-character prefix the skinned tree draws as a style.
inline constexpr const char* kTriggerMark = "&b";
inline constexpr const char* kHeadingMark = "&w";
inline constexpr const char* kConditionMark = "&y";

// The function that stands for a condition only inside an IF block, and the
// declared entry that stands for a new IF block (offered outside one only).
inline constexpr const char* kAskQuestionFunction = "AskQuestionEx";
inline constexpr const char* kIfBlockFunction = "IfBlock";

// The scenario tree: per trigger "&b" + name with the "&w" txtCONDITION node
// (its conditions marked "&y", or a single "&y" txtALWAYS) and the "&w"
// txtACTION node (its actions). An IF block action recomposes its text first
// and gets the "&w" txtIF, txtTHEN and txtELSE children; the ELSE heading is
// there also when its list is empty.
TextTree BuildScenarioTree(const Scenario& scenario);

// One node of a trigger's part of the scenario tree: its depth below the
// trigger (0 is the trigger's own node) and its text, a style mark (possibly
// empty) followed by the shown text.
struct ScenarioRow {
    int depth = 0;
    std::string_view mark;
    std::string_view text;
};

// The nodes BuildScenarioTree makes for one trigger, in the order a walk of
// the tree meets them (a node, then its children). An IF block recomposes its
// text first, as the builder does.
void ForEachTriggerRow(const CommandBlock& trigger, const Scenario& scenario,
                       const std::function<void(const ScenarioRow&)>& visit);

// The texts of the tree's headings ("CONDITION", "ACTION", "IF" ...) in the
// loaded string table, looked up once for a walk over many triggers; valid
// while the string table stays loaded.
struct TreeHeadings {
    TreeHeadings();
    const std::string& condition;
    const std::string& action;
    const std::string& always;
    const std::string& ifHeading;
    const std::string& thenHeading;
    const std::string& elseHeading;
};

// Appends the trigger's node, as BuildScenarioTree makes it, to the tree.
void AppendTriggerNode(TextTree& tree, const CommandBlock& trigger, const Scenario& scenario,
                       const TreeHeadings& headings);

// The trigger's rows (depths and texts) packed into one string, kept to tell
// later whether the trigger still shows the same: comparing with the packed
// rows reads them in one sweep instead of node by node.
std::string PackTriggerRows(const CommandBlock& trigger, const Scenario& scenario,
                            const TreeHeadings& headings);

// True when the trigger's rows now are exactly the packed ones (texts and
// shape); recomposes the trigger's IF blocks as the builder does.
bool TriggerRowsAre(std::string_view packed, const CommandBlock& trigger, const Scenario& scenario,
                    const TreeHeadings& headings);

// Which functions a chooser offers.
struct ChooserKind {
    bool conditions = true; // the condition chooser; false for the action chooser
    bool inIfBlock = false; // an IF block is the current editing context
};

// True when the catalogue entry is offered by that chooser: a condition for the
// condition chooser (AskQuestionEx only inside an IF block), an action for the
// action chooser (IfBlock only outside an IF block).
bool QualifiesForChooser(const Template& entry, ChooserKind kind);

// The chooser tree: section nodes with the section headings and under them one
// item per qualifying function with its caption. A function whose heading
// differs from the current section's opens a new section at the end, so a
// heading that comes back after another one gives a second section node.
// No qualifying function gives an empty tree.
TextTree BuildFunctionChooser(const FunctionCatalogue& catalogue, ChooserKind kind);

// The catalogue index of the function shown at (section, item) of the chooser
// of that kind, or -1 when the chooser has no such item.
int ChosenFunctionIndex(const FunctionCatalogue& catalogue, ChooserKind kind, int section,
                        int item);

// A new command bound to the function shown at (section, item) of the chooser
// of that kind, or nullptr when the chooser has no such item.
std::unique_ptr<TermCommand> MakeChosenCommand(FunctionCatalogue& catalogue, ChooserKind kind,
                                               int section, int item);

// The unit type chooser: one node per nation with its name; under it the
// display texts of its unit types except the last (the catch-all entry).
TextTree BuildUnitTypeChooser(const NationCatalog& unitTypes);

// The packed unit type shown at (nation, unit) of the unit type chooser, or -1.
int ChosenUnitType(const NationCatalog& unitTypes, int nation, int unit);

// The upgrade chooser (over the upgrade catalog): one node per nation except
// the last two, its unit types under it and their upgrades under those.
TextTree BuildUpgradeChooser(const NationCatalog& upgrades);

// The packed upgrade shown at (nation, unit, upgrade) of the upgrade chooser, or -1.
int ChosenUpgrade(const NationCatalog& upgrades, int nation, int unit, int upgrade);

} // namespace plotwright::model
