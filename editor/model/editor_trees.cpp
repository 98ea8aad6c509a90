/*
 * Turns the model into text trees and a position picked in a tree back into the value behind it.
 * For triggers, one walk (TriggerRows) hands rows to a visitor; building nodes, packing and
 * comparing are visitors on that walk, so they agree on order and shape. WalkChooser plays the
 * same part for functions. The unit type and upgrade choosers instead pair a builder with a lookup
 * that repeats its limits by hand, so a change to what one shows must be made in the other too.
 */
#include "editor/model/editor_trees.h"

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace plotwright::model {

TreeHeadings::TreeHeadings()
    : condition(Txt("txtCONDITION")), action(Txt("txtACTION")), always(Txt("txtALWAYS")),
      ifHeading(Txt("txtIF")), thenHeading(Txt("txtTHEN")), elseHeading(Txt("txtELSE")) {}

namespace {

// The conditions under a "&w" heading: one "&y" node each, or "&y" txtALWAYS.
template <class Visit>
void ConditionRows(const ConditionSet& conditions, int depth, const TreeHeadings& texts,
                   Visit& visit) {
    if (conditions.Count() == 0) {
        visit(ScenarioRow{depth, kConditionMark, texts.always});
        return;
    }
    conditions.conditions.ForEachPrefetched([&](const Command& condition) {
        visit(ScenarioRow{depth, kConditionMark, condition.text});
    });
}

template <class Visit> void ActionRows(const CommandSeq& actions, int depth, Visit& visit) {
    actions.ForEachPrefetched([&](const Command& action) {
        visit(ScenarioRow{depth, {}, action.text});
    });
}

// An IF block spreads over three levels: its own text at depth, the headings at depth + 1 and
// their contents at depth + 2. Actions under THEN and ELSE go through ActionRows, which gives one
// row each and does not open a nested IF block.
template <class Visit>
void ActionRow(Command& action, const Scenario& scenario, int depth, const TreeHeadings& texts,
               Visit& visit) {
    if (action.type != Command::kIfBlock) {
        visit(ScenarioRow{depth, {}, action.text});
        return;
    }
    auto& ifBlock = static_cast<IfBlock&>(action);
    // Recomposing comes first because the rows carry views into the strings of the block, its
    // conditions and its actions.
    ifBlock.UpdateText(scenario);
    visit(ScenarioRow{depth, {}, ifBlock.text});
    visit(ScenarioRow{depth + 1, kHeadingMark, texts.ifHeading});
    ConditionRows(ifBlock.conditions, depth + 2, texts, visit);
    visit(ScenarioRow{depth + 1, kHeadingMark, texts.thenHeading});
    ActionRows(ifBlock.thenActions, depth + 2, visit);
    visit(ScenarioRow{depth + 1, kHeadingMark, texts.elseHeading});
    ActionRows(ifBlock.elseActions, depth + 2, visit);
}

template <class Visit>
void TriggerRows(const CommandBlock& trigger, const Scenario& scenario, const TreeHeadings& texts,
                 Visit& visit) {
    visit(ScenarioRow{0, kTriggerMark, trigger.Name()});
    visit(ScenarioRow{1, kHeadingMark, texts.condition});
    ConditionRows(trigger.conditions, 2, texts, visit);
    visit(ScenarioRow{1, kHeadingMark, texts.action});
    trigger.actions.ForEachPrefetched(
        [&](Command& action) { ActionRow(action, scenario, 2, texts, visit); });
}

// A packed row: its depth in one byte, the length of mark and text in four
// bytes, then mark and text.
void AppendPackedRow(std::string& packed, const ScenarioRow& row) {
    // The length is stored in the machine's own byte order, so packed rows suit comparison on the
    // same machine, not exchange between machines. Mark "&w" with text "ACTION" at depth 1 gives
    // length 8 and takes 1 + 4 + 8 = 13 bytes.
    const auto length = static_cast<std::uint32_t>(row.mark.size() + row.text.size());
    packed += static_cast<char>(row.depth);
    packed.append(reinterpret_cast<const char*>(&length), sizeof length);
    packed.append(row.mark).append(row.text);
}

// True when the packed text starts with the row; the row is then taken off it.
bool TakePackedRow(std::string_view& packed, const ScenarioRow& row) {
    constexpr size_t kHead = 1 + sizeof(std::uint32_t);
    const size_t length = row.mark.size() + row.text.size();
    // The size test comes first: kHead is 5, so passing it also guarantees a first byte to read,
    // and a used-up packed text is a plain mismatch.
    if (packed.size() < kHead + length || packed[0] != static_cast<char>(row.depth))
        return false;
    std::uint32_t stored = 0;
    std::memcpy(&stored, packed.data() + 1, sizeof stored);
    if (stored != length)
        return false;
    const std::string_view text = packed.substr(kHead, length);
    if (text.substr(0, row.mark.size()) != row.mark || text.substr(row.mark.size()) != row.text)
        return false;
    packed.remove_prefix(kHead + length);
    return true;
}

// The walk that both the chooser tree and the mapping back use, so that they
// cannot disagree: calls visit (section, item, catalogue index, opens section)
// for every qualifying function, in catalogue order; stops when visit returns
// false.
void WalkChooser(const FunctionCatalogue& catalogue, ChooserKind kind,
                 const std::function<bool(int, int, int, bool)>& visit) {
    // Starts at -1 so that the first qualifying entry, which opens a section because heading is
    // still null, gets section 0.
    int section = -1;
    int item = 0;
    const std::string* heading = nullptr;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const Template& entry = catalogue[i];
        if (!QualifiesForChooser(entry, kind))
            continue;
        // The comparison is with the last qualifying entry, so entries skipped above cannot split
        // a section. Qualifying entries with sections A, A, B, A are visited as (0, 0), (0, 1),
        // (1, 0) and (2, 0).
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
                       const std::function<void(const ScenarioRow&)>& visit) {
    const TreeHeadings texts;
    TriggerRows(trigger, scenario, texts, visit);
}

void AppendTriggerNode(TextTree& tree, const CommandBlock& trigger, const Scenario& scenario,
                       const TreeHeadings& texts) {
    // The node last made at each depth: a row's parent is the one above it.
    std::vector<TextNode*> made;
    auto make = [&](const ScenarioRow& row) {
        std::string text;
        text.reserve(row.mark.size() + row.text.size());
        text.append(row.mark).append(row.text);
        const size_t depth = static_cast<size_t>(row.depth);
        TextNode* node =
            depth == 0 ? AddNode(tree, std::move(text)) : made[depth - 1]->Add(std::move(text));
        // Cutting the list drops the branch just left. After rows of depth 0, 1, 2, 2, a row of
        // depth 1 hangs under made[0] and becomes made[1], so later rows of depth 2 go under it. A
        // row may be at most one level deeper than the one before.
        made.resize(depth);
        made.push_back(node);
    };
    TriggerRows(trigger, scenario, texts, make);
}

std::string PackTriggerRows(const CommandBlock& trigger, const Scenario& scenario,
                            const TreeHeadings& texts) {
    std::string packed;
    auto pack = [&](const ScenarioRow& row) { AppendPackedRow(packed, row); };
    TriggerRows(trigger, scenario, texts, pack);
    return packed;
}

bool TriggerRowsAre(std::string_view packed, const CommandBlock& trigger, const Scenario& scenario,
                    const TreeHeadings& texts) {
    bool same = true;
    auto compare = [&](const ScenarioRow& row) {
        // After a difference the walk goes on for the IF blocks' texts only.
        if (same)
            same = TakePackedRow(packed, row);
    };
    TriggerRows(trigger, scenario, texts, compare);
    // Leftover bytes mean the trigger now has fewer rows than were packed, which the row
    // comparisons alone would not notice.
    return same && packed.empty();
}

TextTree BuildScenarioTree(const Scenario& scenario) {
    TextTree tree;
    const TreeHeadings headings;
    for (const auto& command : scenario.Triggers()) {
        const auto* trigger = dynamic_cast<const CommandBlock*>(command.get());
        if (!trigger)
            continue; // the trigger list holds nothing else
        AppendTriggerNode(tree, *trigger, scenario, headings);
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
        // Stops at the match or on entering a later section. Asking for (1, 5) when section 1
        // holds two items runs to (2, 0), if there is one, and leaves -1; a negative section ends
        // the walk at the first entry.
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
        // Written as u + 1 < size because size() - 1 would wrap round for a nation without unit
        // types.
        for (size_t u = 0; u + 1 < nation.units.size(); ++u)
            node->Add(nation.units[u].text);
    }
    return tree;
}

int ChosenUnitType(const NationCatalog& unitTypes, int nation, int unit) {
    // An index must exist in the catalog and also stay within kMaxPackedIndex, the limit for
    // packing it.
    if (nation < 0 || nation > kMaxPackedIndex || static_cast<size_t>(nation) >= unitTypes.size())
        return -1;
    // With five unit types, units 0 to 3 are accepted and 4 gives -1, as 4 + 1 >= 5; an empty
    // nation accepts none.
    const size_t shown = unitTypes[static_cast<size_t>(nation)].units.size();
    // The last unit type is not shown.
    if (unit < 0 || unit > kMaxPackedIndex || static_cast<size_t>(unit) + 1 >= shown)
        return -1;
    return PackUnitType(nation, unit);
}

TextTree BuildUpgradeChooser(const NationCatalog& upgrades) {
    TextTree tree;
    // The size is made signed before subtracting, so a catalog of one nation gives -1 and an empty
    // tree instead of a huge count.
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
    // Same count as in BuildUpgradeChooser; at zero or below it turns every nation away.
    const int shownNations = static_cast<int>(upgrades.size()) - 2;
    if (nation < 0 || nation >= shownNations || nation > kMaxPackedIndex)
        return -1;
    // Each level is checked before it is used to reach the next, so the order of these tests
    // matters.
    const auto& units = upgrades[static_cast<size_t>(nation)].units;
    if (unit < 0 || static_cast<size_t>(unit) >= units.size() || unit > kMaxPackedIndex)
        return -1;
    const auto& list = units[static_cast<size_t>(unit)].upgrades;
    if (upgrade < 0 || static_cast<size_t>(upgrade) >= list.size() || upgrade > kMaxPackedIndex)
        return -1;
    return PackUpgrade(nation, unit, upgrade);
}

} // namespace plotwright::model
