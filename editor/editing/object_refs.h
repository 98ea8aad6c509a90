#pragma once
// The objects a mission's calls refer to, and where each object is used. A
// call refers to an object through the bound value of one of its arguments
// (never through the text it shows): a zone, a map group or a dynamic group
// (a map-group argument above the map's groups names a dynamic group), a
// player, a timer, a switch, an objective, a trigger, or, for a briefing call,
// its own page. Pages are numbered as the export numbers them: the n-th
// briefing call of the script shows page n.

#include "editor/editing/command_places.h"
#include "editor/model/template.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plotwright::model {
class Scenario;
class Template;
class TermCommand;
} // namespace plotwright::model

namespace plotwright::editing {

enum class ObjectKind { Zone, MapGroup, DynGroup, Player, Timer, Switch, Objective, Page, Trigger };
inline constexpr size_t kObjectKindCount = static_cast<size_t>(ObjectKind::Trigger) + 1;

// Every kind, in the order lists offer them.
const std::vector<ObjectKind>& ObjectKinds();
// The model's name of the kind's text group ("zones", "groups", "dyngroups",
// "players", "timers", "switches", "objectives", "pages", "blocks").
std::string_view GroupNameOf(ObjectKind kind);
std::optional<ObjectKind> KindOfGroup(std::string_view group);
// The kind as a word of the user's language: "zone", "timer" ...
std::string KindWord(ObjectKind kind);

struct ObjectRef {
    ObjectKind kind = ObjectKind::Zone;
    int index = -1;
    bool operator==(const ObjectRef&) const = default;
};

// The names of the objects of a kind, by index: the texts of its group, the
// triggers' names, and "Page N" with the start of each page's text.
std::vector<std::string> ObjectNames(const model::Scenario& scenario, ObjectKind kind);
// How many objects of the kind there are: the size of ObjectNames, without
// copying a name.
int ObjectCount(const model::Scenario& scenario, ObjectKind kind);
// The objects named `name` (a dynamic group also by its name without
// "_Dyn"), of one kind or of all.
std::vector<ObjectRef> FindObjects(const model::Scenario& scenario, std::string_view name,
                                   std::optional<ObjectKind> kind = std::nullopt);

// One argument of a call that refers to an object; the object's index may lie
// outside its group (a value that names nothing).
struct ArgumentRef {
    int argument = 0;
    ObjectRef object;
};
// What argument i of a function refers to, as far as the function alone says:
// nothing, a briefing page, a map or dynamic group (by the value), or an
// object of one kind. A walk over many calls works it out once per function.
struct ArgumentTarget {
    enum What : std::uint8_t { Nothing, Page, MapOrDynGroup, Object };
    What what = Nothing;
    ObjectKind kind = ObjectKind::Zone; // when what is Object
};
ArgumentTarget TargetOfArgument(const model::Template& function, int i);
// What every argument of a function refers to, and whether the function shows
// a briefing page: what a walk over the calls works out once per function.
struct FunctionTargets {
    std::array<ArgumentTarget, model::kMaxArguments> targets{};
    bool pageCall = false;
};
FunctionTargets TargetsOfFunction(const model::Template& function);
// The object an argument of that target and value refers to, if any; `page`
// is the number of the call's page when it is a briefing call (-1 otherwise),
// `mapGroups` the number of the map's groups.
std::optional<ObjectRef> ReferenceOfTarget(const ArgumentTarget& target, int value, int page,
                                           int mapGroups);

// Whether the call shows a briefing page (and so takes the next page number),
// which its function says.
bool IsPageCall(const model::TermCommand& call);
bool IsPageFunction(const model::Template& function);

// A call that refers to an object.
struct ObjectUse {
    CommandPlace place;
    const model::TermCommand* call = nullptr;
    int argument = 0;
};

// Every call with its references, in script order; briefing calls numbered.
void ForEachReference(const model::Scenario& scenario,
                      const std::function<void(const model::TermCommand&, const CommandPlace&,
                                               const ArgumentRef&)>& visit);

// The calls that refer to the object, in script order (a call once per argument).
std::vector<ObjectUse> WhereUsed(const model::Scenario& scenario, const ObjectRef& object);
// How many calls refer to each object of the kind, by index.
std::vector<int> UseCounts(const model::Scenario& scenario, ObjectKind kind);

} // namespace plotwright::editing
