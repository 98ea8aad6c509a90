#include "editor/model/editor_trees.h"

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace plotwright::model {

namespace {

using RowVisit = std::function<void(const ScenarioRow&)>;

// The conditions under a "&w" heading: one "&y" node each, or "&y" txtALWAYS.
void ConditionRows(const ConditionSet& conditions, int depth, const RowVisit& visit) {
    if (conditions.Count() == 0) {
        visit({depth, kConditionMark, Txt("txtALWAYS")});
        return;
    }
    for (const auto& condition : conditions.conditions)
        visit({depth, kConditionMark, condition->text});
}

void ActionRows(const CommandSeq& actions, int depth, const RowVisit& visit) {
    for (const auto& action : actions)
        visit({depth, {}, action->text});
}

void ActionRow(Command& action, const Scenario& scenario, int depth, const RowVisit& visit) {
    auto* ifBlock = dynamic_cast<IfBlock*>(&action);
    if (!ifBlock) {
        visit({depth, {}, action.text});
        return;
    }
    ifBlock->UpdateText(scenario);
    visit({depth, {}, ifBlock->text});
    visit({depth + 1, kHeadingMark, Txt("txtIF")});
    ConditionRows(ifBlock->conditions, depth + 2, visit);
    visit({depth + 1, kHeadingMark, Txt("txtTHEN")});
    ActionRows(ifBlock->thenActions, depth + 2, visit);
    visit({depth + 1, kHeadingMark, Txt("txtELSE")});
    ActionRows(ifBlock->elseActions, depth + 2, visit);
}

bool TextIs(const std::string& text, const ScenarioRow& row) {
    return text.size() == row.mark.size() + row.text.size() && text.starts_with(row.mark) &&
           std::string_view(text).substr(row.mark.size()) == row.text;
}

// The walk that both the chooser tree and the mapping back use, so that they
// cannot disagree: calls visit (section, item, catalogue index, opens section)
// for every qualifying function, in catalogue order; stops when visit returns
// false.
void WalkChooser(const FunctionCatalogue& catalogue, ChooserKind kind,
                 const std::function<bool(int, int, int, bool)>& visit) {
    int section = -1;
    int item = 0;
    const std::string* heading = nullptr;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const Template& entry = catalogue[i];
        if (!QualifiesForChooser(entry, kind))
            continue;
        const bool opens = heading == nullptr || entry.section != *heading;
        if (opens) {
            ++section;
            item = 0;
            heading = &entry.section;
        }
        if (!visit(section, item, i, opens))
            return;
        ++item;
    }
}

} // namespace

void ForEachTriggerRow(const CommandBlock& trigger, const Scenario& scenario,
                       const RowVisit& visit) {
    visit({0, kTriggerMark, trigger.Name()});
    visit({1, kHeadingMark, Txt("txtCONDITION")});
    ConditionRows(trigger.conditions, 2, visit);
    visit({1, kHeadingMark, Txt("txtACTION")});
    for (const auto& action : trigger.actions)
        ActionRow(*action, scenario, 2, visit);
}

void AppendTriggerNode(TextTree& tree, const CommandBlock& trigger, const Scenario& scenario) {
    // The node last made at each depth: a row's parent is the one above it.
    std::vector<TextNode*> made;
    ForEachTriggerRow(trigger, scenario, [&](const ScenarioRow& row) {
        std::string text;
        text.reserve(row.mark.size() + row.text.size());
        text.append(row.mark).append(row.text);
        const size_t depth = static_cast<size_t>(row.depth);
        TextNode* node =
            depth == 0 ? AddNode(tree, std::move(text)) : made[depth - 1]->Add(std::move(text));
        made.resize(depth);
        made.push_back(node);
    });
}

bool NodeShowsTrigger(const TextNode& node, const CommandBlock& trigger, const Scenario& scenario) {
    // The nodes of the walk so far, root first, each with the number of its
    // children met; a node left behind must have had all of them met.
    struct Open {
        const TextNode* node;
        size_t met;
    };
    std::vector<Open> open;
    bool same = true;
    const auto close = [&](size_t depth) {
        for (size_t k = depth; k < open.size(); ++k)
            if (open[k].met != open[k].node->children.size())
                same = false;
        open.resize(std::min(depth, open.size()));
    };
    ForEachTriggerRow(trigger, scenario, [&](const ScenarioRow& row) {
        if (!same)
            return; // the walk goes on for the IF blocks' texts only
        const size_t depth = static_cast<size_t>(row.depth);
        const TextNode* current = &node;
        if (depth > 0) {
            if (open.size() < depth) {
                same = false;
                return;
            }
            close(depth);
            Open& parent = open.back();
            if (!same || parent.met >= parent.node->children.size()) {
                same = false;
                return;
            }
            current = parent.node->children[parent.met++].get();
        }
        if (!TextIs(current->text, row))
            same = false;
        open.push_back({current, 0});
    });
    close(0);
    return same;
}

TextTree BuildScenarioTree(const Scenario& scenario) {
    TextTree tree;
    for (const auto& command : scenario.Triggers()) {
        const auto* trigger = dynamic_cast<const CommandBlock*>(command.get());
        if (!trigger)
            continue; // the trigger list holds nothing else
        AppendTriggerNode(tree, *trigger, scenario);
    }
    return tree;
}

bool QualifiesForChooser(const Template& entry, ChooserKind kind) {
    if (entry.isCondition != kind.conditions)
        return false;
    if (kind.conditions && entry.name == kAskQuestionFunction)
        return kind.inIfBlock;
    if (!kind.conditions && entry.name == kIfBlockFunction)
        return !kind.inIfBlock;
    return true;
}

TextTree BuildFunctionChooser(const FunctionCatalogue& catalogue, ChooserKind kind) {
    TextTree tree;
    TextNode* section = nullptr;
    WalkChooser(catalogue, kind, [&](int, int, int index, bool opens) {
        if (opens)
            section = AddNode(tree, catalogue[index].section);
        section->Add(catalogue[index].caption);
        return true;
    });
    return tree;
}

int ChosenFunctionIndex(const FunctionCatalogue& catalogue, ChooserKind kind, int section,
                        int item) {
    int found = -1;
    WalkChooser(catalogue, kind, [&](int s, int i, int index, bool) {
        if (s == section && i == item)
            found = index;
        return found < 0 && s <= section;
    });
    return found;
}

std::unique_ptr<TermCommand> MakeChosenCommand(FunctionCatalogue& catalogue, ChooserKind kind,
                                               int section, int item) {
    const int index = ChosenFunctionIndex(catalogue, kind, section, item);
    if (index < 0)
        return nullptr;
    auto command = std::make_unique<TermCommand>();
    command->SetFunction(&catalogue[index]);
    return command;
}

TextTree BuildUnitTypeChooser(const NationCatalog& unitTypes) {
    TextTree tree;
    for (const NationEntry& nation : unitTypes) {
        TextNode* node = AddNode(tree, nation.name);
        for (size_t u = 0; u + 1 < nation.units.size(); ++u)
            node->Add(nation.units[u].text);
    }
    return tree;
}

int ChosenUnitType(const NationCatalog& unitTypes, int nation, int unit) {
    if (nation < 0 || nation > kMaxPackedIndex || static_cast<size_t>(nation) >= unitTypes.size())
        return -1;
    const size_t shown = unitTypes[static_cast<size_t>(nation)].units.size();
    // The last unit type is not shown.
    if (unit < 0 || unit > kMaxPackedIndex || static_cast<size_t>(unit) + 1 >= shown)
        return -1;
    return PackUnitType(nation, unit);
}

TextTree BuildUpgradeChooser(const NationCatalog& upgrades) {
    TextTree tree;
    const int shownNations = static_cast<int>(upgrades.size()) - 2;
    for (int n = 0; n < shownNations; ++n) {
        const NationEntry& nation = upgrades[static_cast<size_t>(n)];
        TextNode* nationNode = AddNode(tree, nation.name);
        for (const UnitTypeEntry& unit : nation.units) {
            TextNode* unitNode = nationNode->Add(unit.text);
            for (const UpgradeEntry& upgrade : unit.upgrades)
                unitNode->Add(upgrade.text);
        }
    }
    return tree;
}

int ChosenUpgrade(const NationCatalog& upgrades, int nation, int unit, int upgrade) {
    const int shownNations = static_cast<int>(upgrades.size()) - 2;
    if (nation < 0 || nation >= shownNations || nation > kMaxPackedIndex)
        return -1;
    const auto& units = upgrades[static_cast<size_t>(nation)].units;
    if (unit < 0 || static_cast<size_t>(unit) >= units.size() || unit > kMaxPackedIndex)
        return -1;
    const auto& list = units[static_cast<size_t>(unit)].upgrades;
    if (upgrade < 0 || static_cast<size_t>(upgrade) >= list.size() || upgrade > kMaxPackedIndex)
        return -1;
    return PackUpgrade(nation, unit, upgrade);
}

} // namespace plotwright::model
