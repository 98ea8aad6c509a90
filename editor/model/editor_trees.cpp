#include "editor/model/editor_trees.h"

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"

#include <functional>
#include <string>

namespace plotwright::model {

namespace {

std::string Marked(const char* mark, const std::string& text) {
    return mark + text;
}

// The conditions under a "&w" heading: one "&y" node each, or "&y" txtALWAYS.
void AddConditions(TextNode& parent, const ConditionSet& conditions) {
    if (conditions.Count() == 0) {
        parent.Add(Marked(kConditionMark, Txt("txtALWAYS")));
        return;
    }
    for (const auto& condition : conditions.conditions)
        parent.Add(Marked(kConditionMark, condition->text));
}

void AddActions(TextNode& parent, const CommandSeq& actions) {
    for (const auto& action : actions)
        parent.Add(action->text);
}

void AddAction(TextNode& parent, Command& action, const Scenario& scenario) {
    auto* ifBlock = dynamic_cast<IfBlock*>(&action);
    if (!ifBlock) {
        parent.Add(action.text);
        return;
    }
    ifBlock->UpdateText(scenario);
    TextNode* node = parent.Add(ifBlock->text);
    AddConditions(*node->Add(Marked(kHeadingMark, Txt("txtIF"))), ifBlock->conditions);
    AddActions(*node->Add(Marked(kHeadingMark, Txt("txtTHEN"))), ifBlock->thenActions);
    AddActions(*node->Add(Marked(kHeadingMark, Txt("txtELSE"))), ifBlock->elseActions);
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

TextTree BuildScenarioTree(const Scenario& scenario) {
    TextTree tree;
    for (const auto& command : scenario.Triggers()) {
        const auto* trigger = dynamic_cast<const CommandBlock*>(command.get());
        if (!trigger)
            continue; // the trigger list holds nothing else
        TextNode* node = AddNode(tree, Marked(kTriggerMark, trigger->Name()));
        AddConditions(*node->Add(Marked(kHeadingMark, Txt("txtCONDITION"))), trigger->conditions);
        TextNode* actions = node->Add(Marked(kHeadingMark, Txt("txtACTION")));
        for (const auto& action : trigger->actions)
            AddAction(*actions, *action, scenario);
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
