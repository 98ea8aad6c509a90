/*
 * Works out which mission objects the calls of a script refer to, going by the bound argument
 * values. A function's template is first turned into targets, one per argument slot; a target
 * together with a call's value, its page number and the count of map groups then gives an
 * ObjectRef. ForEachReference does this for a whole scenario, and WhereUsed and UseCounts are
 * filters over that walk. Indices are positions in the scenario's lists or in its sequence of
 * briefing calls, so results hold only until the scenario is edited.
 */
#include "editor/editing/object_refs.h"

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"

#include <array>
#include <unordered_map>

namespace plotwright::editing {

using namespace plotwright::model;
using namespace std::string_view_literals;

namespace {

struct KindInfo {
    ObjectKind kind;
    std::string_view group;
    std::string_view key;
    std::string_view word;
};

// Info uses the number of a kind as the position in this table, so the entries must stand in the
// order of ObjectKind: Timer is number 4 and must be the fifth entry. A new kind goes into both at
// the same position. ObjectKinds and FindObjects list kinds in this order too.
constexpr std::array kKinds{
    KindInfo{ObjectKind::Zone, kZonesGroup, "txtObjZone", "zone"},
    KindInfo{ObjectKind::MapGroup, kMapGroupsGroup, "txtObjMapGroup", "unit group"},
    KindInfo{ObjectKind::DynGroup, kDynGroupsGroup, "txtObjDynGroup", "dynamic group"},
    KindInfo{ObjectKind::Player, kPlayersGroup, "txtObjPlayer", "player"},
    KindInfo{ObjectKind::Timer, kTimersGroup, "txtObjTimer", "timer"},
    KindInfo{ObjectKind::Switch, kSwitchesGroup, "txtObjSwitch", "switch"},
    KindInfo{ObjectKind::Objective, kObjectivesGroup, "txtObjObjective", "objective"},
    KindInfo{ObjectKind::Page, "pages", "txtObjPage", "page"},
    KindInfo{ObjectKind::Trigger, kBlocksGroup, "txtObjTrigger", "trigger"},
};

const KindInfo& Info(ObjectKind kind) {
    return kKinds[static_cast<size_t>(kind)];
}

constexpr std::string_view kDynSuffix = "_Dyn";
constexpr size_t kPageNameLength = 40;

} // namespace

bool IsPageFunction(const Template& function) {
    return function.name == "ShowPageEx"sv || function.name == "AskQuestionEx"sv;
}

bool IsPageCall(const TermCommand& call) {
    return IsPageFunction(*call.function);
}

ArgumentTarget TargetOfArgument(const Template& function, int i) {
    const std::string& group = function.group[i];
    // Special arguments are dealt with first: one of the group "pages" stands for the call's page,
    // the others refer to nothing.
    if (function.kind[i] == kArgSpecial)
        return group == "pages"sv ? ArgumentTarget{ArgumentTarget::Page} : ArgumentTarget{};
    if (function.kind[i] != kArgGroup)
        return {};
    // One argument kind covers map groups and dynamic groups, and only the value tells them apart,
    // so the choice is left to ReferenceOfTarget.
    if (group == kMapGroupsGroup)
        return {ArgumentTarget::MapOrDynGroup};
    const std::optional<ObjectKind> kind = KindOfGroup(group);
    // KindOfGroup knows "pages" too, but a page is reached only through a special argument, so a
    // plain group argument with that name refers to nothing.
    if (!kind || *kind == ObjectKind::Page)
        return {};
    return {ArgumentTarget::Object, *kind};
}

FunctionTargets TargetsOfFunction(const Template& function) {
    FunctionTargets targets;
    for (int i = 0; i < kMaxArguments; ++i)
        targets.targets[static_cast<size_t>(i)] = TargetOfArgument(function, i);
    targets.pageCall = IsPageFunction(function);
    return targets;
}

// Dynamic groups are numbered on from the map's groups: with mapGroups 5, value 4 is map group 4
// and value 7 is dynamic group 2. The index is not checked here, so an unset value of -1 comes
// back as map group -1 and the caller must test the range. A page target ignores the value and
// uses the page number alone.
std::optional<ObjectRef> ReferenceOfTarget(const ArgumentTarget& target, int value, int page,
                                           int mapGroups) {
    switch (target.what) {
    case ArgumentTarget::Page:
        return page >= 0 ? std::optional<ObjectRef>(ObjectRef{ObjectKind::Page, page})
                         : std::nullopt;
    case ArgumentTarget::MapOrDynGroup:
        if (value >= mapGroups)
            return ObjectRef{ObjectKind::DynGroup, value - mapGroups};
        return ObjectRef{ObjectKind::MapGroup, value};
    case ArgumentTarget::Object:
        return ObjectRef{target.kind, value};
    case ArgumentTarget::Nothing:
        break;
    }
    return std::nullopt;
}

const std::vector<ObjectKind>& ObjectKinds() {
    static const std::vector<ObjectKind> kinds = [] {
        std::vector<ObjectKind> all;
        for (const KindInfo& info : kKinds)
            all.push_back(info.kind);
        return all;
    }();
    return kinds;
}

std::string_view GroupNameOf(ObjectKind kind) {
    return Info(kind).group;
}

std::optional<ObjectKind> KindOfGroup(std::string_view group) {
    for (const KindInfo& info : kKinds)
        if (info.group == group)
            return info.kind;
    return std::nullopt;
}

std::string KindWord(ObjectKind kind) {
    return TxtOr(Info(kind).key, Info(kind).word);
}

std::vector<std::string> ObjectNames(const Scenario& scenario, ObjectKind kind) {
    std::vector<std::string> names;
    if (kind == ObjectKind::Trigger) {
        for (const auto& trigger : scenario.Triggers())
            names.push_back(trigger->text);
    } else if (kind == ObjectKind::Page) {
        const std::string form = TxtOr("txtObjPageName", "Page %s: %s");
        ForEachCallPlace(scenario, [&](const TermCommand& call, const CommandPlace&) {
            if (!IsPageCall(call))
                return;
            // The number is the count of pages listed so far, so the first page is 0, as in
            // ForEachReference. A call without a page still takes a number and gets an empty text;
            // otherwise the names after it would slip by one.
            const std::string text = call.page ? call.page->text.substr(0, kPageNameLength) : "";
            names.push_back(FillPlaces(form, {std::to_string(names.size()), text}));
        });
    } else {
        for (const std::string& text : scenario.GetGroup(GroupNameOf(kind)))
            names.push_back(text);
    }
    return names;
}

int ObjectCount(const Scenario& scenario, ObjectKind kind) {
    if (kind == ObjectKind::Trigger)
        return scenario.Triggers().Count();
    // Pages are counted by walking the calls, which makes this the costly case.
    if (kind == ObjectKind::Page)
        return static_cast<int>(ObjectNames(scenario, kind).size());
    return scenario.GetGroup(GroupNameOf(kind)).Count();
}

std::vector<ObjectRef> FindObjects(const Scenario& scenario, std::string_view name,
                                   std::optional<ObjectKind> kind) {
    std::vector<ObjectRef> found;
    for (const ObjectKind each : ObjectKinds()) {
        if (kind && each != *kind)
            continue;
        const std::vector<std::string> names = ObjectNames(scenario, each);
        for (size_t i = 0; i < names.size(); ++i) {
            std::string_view text = names[i];
            // A dynamic group "Tanks_Dyn" is found by "Tanks" as well as by its full name. Objects
            // that share a name are all returned, by kind and then by index.
            const bool match =
                text == name || (each == ObjectKind::DynGroup && text.ends_with(kDynSuffix) &&
                                 text.substr(0, text.size() - kDynSuffix.size()) == name);
            if (match)
                found.push_back({each, static_cast<int>(i)});
        }
    }
    return found;
}

namespace {

// Works the targets out at the first call of each function a walk meets: the
// group names they come from are compared once per function, not per call.
class FunctionTargetsCache {
public:
    // Keyed by the address of the template, which must stay the same during the walk. The returned
    // reference stays valid when more functions are added, since an unordered_map does not move
    // its elements.
    const FunctionTargets& Of(const Template& function) {
        auto [entry, added] = known_.try_emplace(&function);
        if (added)
            entry->second = TargetsOfFunction(function);
        return entry->second;
    }

private:
    std::unordered_map<const Template*, FunctionTargets> known_;
};

} // namespace

void ForEachReference(
    const Scenario& scenario,
    const std::function<void(const TermCommand&, const CommandPlace&, const ArgumentRef&)>& visit) {
    const int mapGroups = scenario.MapGroups().Count();
    FunctionTargetsCache cache;
    int pages = 0;
    ForEachCallPlace(scenario, [&](const TermCommand& call, const CommandPlace& place) {
        if (!call.function)
            return;
        const FunctionTargets& function = cache.Of(*call.function);
        // The number is taken once per briefing call, before its arguments are looked at, so a
        // call with no arguments still counts and later pages keep their numbers.
        const int page = function.pageCall ? pages++ : -1;
        for (int i = 0; i < call.argumentCount && i < kMaxArguments; ++i)
            if (const std::optional<ObjectRef> object = ReferenceOfTarget(
                    function.targets[static_cast<size_t>(i)], call.value[i], page, mapGroups))
                visit(call, place, ArgumentRef{i, *object});
    });
}

std::vector<ObjectUse> WhereUsed(const Scenario& scenario, const ObjectRef& object) {
    std::vector<ObjectUse> uses;
    ForEachReference(scenario, [&](const TermCommand& call, const CommandPlace& place,
                                   const ArgumentRef& reference) {
        if (reference.object == object)
            uses.push_back({place, &call, reference.argument});
    });
    return uses;
}

std::vector<int> UseCounts(const Scenario& scenario, ObjectKind kind) {
    std::vector<int> counts(static_cast<size_t>(ObjectCount(scenario, kind)), 0);
    ForEachReference(scenario,
                     [&](const TermCommand&, const CommandPlace&, const ArgumentRef& reference) {
                         const ObjectRef& object = reference.object;
                         // Values that name nothing are dropped here, since they have no slot in
                         // counts. A call that names the same object in two arguments adds two.
                         if (object.kind == kind && object.index >= 0 &&
                             object.index < static_cast<int>(counts.size()))
                             ++counts[static_cast<size_t>(object.index)];
                     });
    return counts;
}

} // namespace plotwright::editing
