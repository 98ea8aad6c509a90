#include "editor/model/term_command.h"

#include "editor/model/check.h"
#include "editor/model/scanners.h"
#include "editor/model/scenario.h"

#include <optional>
#include <string_view>
#include <vector>

namespace plotwright::model {

bool NamesMapObject(std::string_view group) {
    return group == kZonesGroup || group == kMapGroupsGroup;
}

namespace {

// Groups whose argument texts the sentence shows in braces.
bool IsBracedGroup(std::string_view group) {
    return group == kSwitchesGroup || group == kPlayersGroup || group == kMapGroupsGroup ||
           group == kZonesGroup || group == kDynGroupsGroup || group == kTimersGroup;
}

// Index of the first text equal to text, or -1.
int FirstEqual(const TextList& texts, const std::string& text) {
    for (int i = 0; i < texts.Count(); ++i)
        if (texts[i] == text)
            return i;
    return -1;
}

} // namespace

void TermCommand::SetFunction(Template* entry) {
    function = entry;
    argumentCount = entry ? entry->argumentCount : 0;
    form = entry ? entry->form : FormPlain;
    for (int i = 0; i < kMaxArguments; ++i)
        value[i] = entry && i < argumentCount && entry->kind[i] == kArgConst ? entry->value[i] : 0;
}

void TermCommand::AddArg(int argumentValue) {
    Check(argumentCount < kMaxArguments,
          "TermCommand::AddArg - Can't add extra argument to command.");
    value[argumentCount++] = argumentValue;
}

void TermCommand::UpdateText(const Scenario& scenario) {
    if (!function)
        return; // a command bound to no declared function has no sentence
    const Template& entry = *function;
    const std::string& sentence = entry.sentence;
    // The text grows as needed, so a long sentence or long argument texts are
    // kept whole.
    std::string composed;
    composed.reserve(sentence.size() + 64);
    const std::vector<SentenceSlot>& slots = entry.SentenceSlots();
    size_t from = 0;
    for (int k = 0; k < static_cast<int>(slots.size()); ++k) {
        const SentenceSlot& found = slots[static_cast<size_t>(k)];
        composed.append(sentence, from, found.begin - from);
        from = found.end;
        const int a = found.argument;
        if (a < 0 || a >= kMaxArguments)
            continue;
        const bool filled = k < entry.slotCount && entry.slot[k].filled;
        std::string slotText = filled ? scenario.GetArgumentString(*this, a) : entry.text[a];
        if (a < argumentCount && NamesMapObject(entry.group[a])) {
            // A value that names nothing in this map keeps the name it had:
            // the object may come back with the map's next version.
            std::string name = filled ? scenario.GetObjectString(*this, a) : entry.text[a];
            if (!name.empty() || !filled)
                argumentName[a] = std::move(name);
        }
        if (IsBracedGroup(entry.group[a]))
            composed += Brace(slotText);
        else
            composed += slotText;
        argumentText[a] = std::move(slotText);
    }
    composed.append(sentence, from);
    if (!composed.empty())
        composed[0] = UpperCase1251(composed[0]);
    composed += '.';
    text = std::move(composed);
}

std::unique_ptr<Command> TermCommand::Clone() const {
    auto copy = std::make_unique<TermCommand>();
    copy->type = type;
    copy->text = text;
    copy->function = function;
    copy->form = form;
    copy->argumentCount = argumentCount;
    copy->value = value;
    if (page)
        copy->page = std::make_unique<PageRecord>(*page);
    return copy;
}

std::optional<int> TermCommand::RenumberedValue(const Scenario& scenario, int i) const {
    const std::string& group = function->group[i];
    const std::string& name = argumentName[i];
    if (group == kZonesGroup) {
        const int zone = FirstEqual(scenario.Zones(), name);
        return zone < 0 ? std::nullopt : std::optional(zone); // the zone has gone
    }
    if (group != kMapGroupsGroup)
        return value[i];
    const TextList& mapGroups = scenario.MapGroups();
    if (const int mapGroup = FirstEqual(mapGroups, name); mapGroup >= 0)
        return mapGroup;
    // The value was made when the map had the recorded number of groups:
    // below it, it named a map group that has gone; above it, a dynamic
    // group, renumbered behind the current map groups.
    const int recorded = scenario.RecordedGroupCount();
    if (value[i] < recorded)
        return std::nullopt;
    return value[i] - recorded + mapGroups.Count();
}

int TermCommand::FirstGoneArgument(const Scenario& scenario) const {
    if (!function)
        return -1;
    for (int i = 0; i < argumentCount && i < kMaxArguments; ++i) {
        const std::string& group = function->group[i];
        const bool zone = group == kZonesGroup;
        if (!zone && group != kMapGroupsGroup)
            continue;
        // A map group value behind the groups the map had names a dynamic
        // group, renumbered behind the map's groups: it cannot have gone.
        if (!zone && value[i] >= scenario.RecordedGroupCount())
            continue;
        // Mostly the value still names the object it was made for.
        const TextList& texts = zone ? scenario.Zones() : scenario.MapGroups();
        if (value[i] >= 0 && value[i] < texts.Count() && texts[value[i]] == argumentName[i])
            continue;
        if (!RenumberedValue(scenario, i))
            return i;
    }
    return -1;
}

int TermCommand::Validate(const Scenario& scenario) {
    if (!function)
        return -1;
    for (int i = 0; i < argumentCount && i < kMaxArguments; ++i) {
        if (!NamesMapObject(function->group[i]))
            continue;
        const std::optional<int> renumbered = RenumberedValue(scenario, i);
        if (!renumbered)
            return i;
        value[i] = *renumbered;
    }
    return -1;
}

} // namespace plotwright::model
