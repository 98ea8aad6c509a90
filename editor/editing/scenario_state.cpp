#include "editor/editing/scenario_state.h"

#include "editor/model/command_equality.h"
#include "editor/model/command_walk.h"

#include <algorithm>
#include <cassert>

using namespace plotwright::model;

namespace plotwright::editing {

namespace {

bool SameTexts(const TextList& a, const TextList& b) {
    return a.Count() == b.Count() && std::equal(a.begin(), a.end(), b.begin());
}

int FirstEqual(const TextList& texts, const std::string& text) {
    for (int i = 0; i < texts.Count(); ++i)
        if (texts[i] == text)
            return i;
    return -1;
}

// A copy of a trigger that keeps what its calls named (a clone leaves that to
// its next composition), so that it can be found again in another map.
std::unique_ptr<CommandBlock> KeptCopy(const CommandBlock& trigger) {
    std::unique_ptr<Command> copy = trigger.Clone();
    std::vector<const TermCommand*> from;
    ForEachTermCommand(static_cast<const Command&>(trigger),
                       [&](const TermCommand& term) { from.push_back(&term); });
    size_t next = 0;
    ForEachTermCommand(*copy, [&](TermCommand& term) {
        term.argumentText = from[next]->argumentText;
        term.argumentName = from[next]->argumentName;
        ++next;
    });
    return std::unique_ptr<CommandBlock>(static_cast<CommandBlock*>(copy.release()));
}

// The trigger of `previous` near index i that equals `trigger`, if any: an
// edit inserts, deletes or swaps triggers only next to where it works.
std::shared_ptr<const CommandBlock> SharedTrigger(const CommandBlock& trigger, int i,
                                                  const ScenarioState* previous) {
    if (!previous)
        return nullptr;
    const int count = static_cast<int>(previous->triggers.size());
    for (const int k : {i, i + 1, i - 1, i + 2, i - 2})
        if (k >= 0 && k < count &&
            SameCommand(*previous->triggers[static_cast<size_t>(k)], trigger))
            return previous->triggers[static_cast<size_t>(k)];
    return nullptr;
}

bool IsMapGroup(const TextGroup& group) {
    return group.name == kZonesGroup || group.name == kMapGroupsGroup;
}

const TextList* StateGroup(const Scenario& scenario, const ScenarioState& state,
                           std::string_view name) {
    const int index = scenario.FindGroupIndex(name);
    return index >= 0 && index < static_cast<int>(state.groups.size())
               ? state.groups[static_cast<size_t>(index)].get()
               : nullptr;
}

// Numbers the zone and group arguments of a restored call by the map read
// last: by the names they had, dynamic groups behind the map's groups moved by
// the change in the number of map groups. An object the map lacks gets no
// value (-1); the call keeps its name.
void Renumber(TermCommand& command, const Scenario& scenario, const TextList& oldGroups) {
    if (!command.function)
        return;
    const TextList& zones = scenario.Zones();
    const TextList& groups = scenario.MapGroups();
    for (int a = 0; a < command.argumentCount && a < kMaxArguments; ++a) {
        const std::string& group = command.function->group[a];
        int& value = command.value[a];
        if (group == kZonesGroup) {
            value = FirstEqual(zones, command.argumentName[a]);
        } else if (group == kMapGroupsGroup) {
            if (const int found = FirstEqual(groups, command.argumentName[a]); found >= 0)
                value = found;
            else if (value >= oldGroups.Count())
                value = value - oldGroups.Count() + groups.Count();
            else
                value = -1;
        }
    }
}

} // namespace

ScenarioState CaptureState(const Scenario& scenario, const std::string& picture,
                           const ScenarioState* previous,
                           const std::vector<std::shared_ptr<const CommandBlock>>* known) {
    ScenarioState state;
    const CommandSeq& triggers = scenario.Triggers();
    state.triggers.reserve(static_cast<size_t>(triggers.Count()));
    for (int i = 0; i < triggers.Count(); ++i) {
        const auto& trigger = static_cast<const CommandBlock&>(*triggers.GetUnchecked(i));
        if (known && static_cast<size_t>(i) < known->size() && (*known)[static_cast<size_t>(i)]) {
            // Checked where asserts are: an edit that forgot to mark its trigger.
            assert(SameCommand(*(*known)[static_cast<size_t>(i)], trigger));
            state.triggers.push_back((*known)[static_cast<size_t>(i)]);
            continue;
        }
        std::shared_ptr<const CommandBlock> shared = SharedTrigger(trigger, i, previous);
        state.triggers.push_back(shared ? shared
                                        : std::shared_ptr<const CommandBlock>(KeptCopy(trigger)));
    }
    const TextGroupList& groups = scenario.TextGroups();
    for (int g = 0; g < groups.Count(); ++g) {
        const TextList& texts = groups[g].texts;
        const bool same = previous && g < static_cast<int>(previous->groups.size()) &&
                          SameTexts(*previous->groups[static_cast<size_t>(g)], texts);
        state.groups.push_back(same ? previous->groups[static_cast<size_t>(g)]
                                    : std::make_shared<const TextList>(texts));
    }
    state.title = scenario.Title();
    state.description = scenario.Description();
    state.picture = picture;
    return state;
}

bool SameContent(const Scenario& scenario, const ScenarioState& state,
                 const ScenarioState& previous) {
    if (state.title != previous.title || state.description != previous.description ||
        state.picture != previous.picture || state.triggers != previous.triggers ||
        state.groups.size() != previous.groups.size())
        return false;
    const TextGroupList& groups = scenario.TextGroups();
    for (size_t g = 0; g < state.groups.size(); ++g)
        if (state.groups[g] != previous.groups[g] &&
            !(static_cast<int>(g) < groups.Count() && IsMapGroup(groups[static_cast<int>(g)])))
            return false;
    return true;
}

bool InState(const Scenario& scenario, const std::string& picture, const ScenarioState& state) {
    const CommandSeq& triggers = scenario.Triggers();
    if (scenario.Title() != state.title || scenario.Description() != state.description ||
        picture != state.picture || triggers.Count() != static_cast<int>(state.triggers.size()))
        return false;
    const TextGroupList& groups = scenario.TextGroups();
    if (groups.Count() != static_cast<int>(state.groups.size()))
        return false;
    for (int g = 0; g < groups.Count(); ++g)
        if (!IsMapGroup(groups[g]) &&
            !SameTexts(groups[g].texts, *state.groups[static_cast<size_t>(g)]))
            return false;
    for (int i = 0; i < triggers.Count(); ++i)
        if (!SameCommand(*triggers.GetUnchecked(i), *state.triggers[static_cast<size_t>(i)]))
            return false;
    return true;
}

namespace {

// Whether the triggers' names are those of the state, index by index: with
// the same texts of every group, a command composes as it did when captured.
bool SameTriggerNames(const CommandSeq& triggers, const ScenarioState& state) {
    if (triggers.Count() != static_cast<int>(state.triggers.size()))
        return false;
    for (int i = 0; i < triggers.Count(); ++i)
        if (triggers.GetUnchecked(i)->text != state.triggers[static_cast<size_t>(i)]->text)
            return false;
    return true;
}

} // namespace

void RestoreState(Scenario& scenario, const ScenarioState& state) {
    TextGroupList& groups = scenario.TextGroups();
    bool sameTexts = SameTriggerNames(scenario.Triggers(), state);
    for (int g = 0; g < groups.Count() && g < static_cast<int>(state.groups.size()); ++g) {
        if (IsMapGroup(groups[g]))
            continue;
        const TextList& wanted = *state.groups[static_cast<size_t>(g)];
        if (SameTexts(groups[g].texts, wanted))
            continue;
        groups[g].texts = wanted;
        sameTexts = false;
    }
    scenario.SetTitle(state.title);
    scenario.SetDescription(state.description);

    const TextList noGroups;
    const TextList* oldZones = StateGroup(scenario, state, kZonesGroup);
    const TextList* oldGroups = StateGroup(scenario, state, kMapGroupsGroup);
    if (!oldGroups)
        oldGroups = &noGroups;
    // Values mean the same in both maps only when the maps' lists are the same.
    const bool sameMap = oldZones && SameTexts(*oldZones, scenario.Zones()) &&
                         SameTexts(*oldGroups, scenario.MapGroups());
    CommandSeq& triggers = scenario.Triggers();
    std::vector<std::unique_ptr<Command>> present = triggers.TakeAll();
    std::vector<Command*> copied;
    for (size_t i = 0; i < state.triggers.size(); ++i) {
        const CommandBlock& wanted = *state.triggers[i];
        if (sameMap && i < present.size() && SameCommand(*present[i], wanted)) {
            triggers.Append(std::move(present[i])); // numbered by this map already
            continue;
        }
        std::unique_ptr<Command> trigger = KeptCopy(wanted);
        if (!sameMap)
            ForEachTermCommand(*trigger,
                               [&](TermCommand& term) { Renumber(term, scenario, *oldGroups); });
        copied.push_back(trigger.get());
        triggers.Append(std::move(trigger));
    }
    // The kept triggers' texts still hold when nothing they name has changed:
    // then only the copies are composed.
    if (sameMap && sameTexts) {
        for (Command* trigger : copied)
            trigger->UpdateText(scenario);
        return;
    }
    scenario.UpdateTexts();
}

} // namespace plotwright::editing
