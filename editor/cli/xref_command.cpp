// plotwright-cli xref: every call of the mission of a map that refers to an
// object of a name (a zone, a group, a timer ...), found by the values its
// arguments are bound to, a line each with its place in the plain script.

#include "editor/cli/cli_commands.h"
#include "editor/cli/command_options.h"
#include "editor/cli/open_mission.h"
#include "editor/cli/script_lines.h"
#include "editor/editing/object_refs.h"
#include "editor/model/check.h"
#include "editor/model/term_command.h"
#include "platform/cp1251.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <ostream>
#include <set>

using namespace plotwright::model;
using namespace plotwright::editing;

namespace plotwright::cli {

namespace {

constexpr const char* kUsage = "usage: plotwright-cli xref MAP NAME [--group GROUP]";

// No option gives nullopt, which leaves the search open to objects of every kind. An unknown group
// throws, and since Xref calls this before opening the mission, a mistyped group fails without
// loading anything.
std::optional<ObjectKind> KindOption(const CommandArguments& arguments) {
    const std::optional<std::string> group = arguments.Value("--group");
    if (!group)
        return std::nullopt;
    if (const std::optional<ObjectKind> kind = KindOfGroup(*group))
        return kind;
    std::string groups;
    // The separator goes before each name but the first, so two kinds come out as "a, b" with no
    // trailing comma.
    for (const ObjectKind kind : ObjectKinds())
        groups += (groups.empty() ? "" : ", ") + std::string(GroupNameOf(kind));
    throw EditorError(platform::Utf8ToCp1251("plotwright-cli xref: there is no group " + *group +
                                             " (the groups: " + groups + ")"));
}

// The calls referring to any of the objects, each once, in script order.
std::vector<ObjectUse> UsesOf(OpenedMission& opened, const std::vector<ObjectRef>& objects) {
    std::vector<ObjectUse> uses;
    // One call can refer to several of the objects, for example when two of them share a name.
    // Keying on the call's address keeps its first use and drops the later ones.
    std::set<const TermCommand*> listed;
    for (const ObjectRef& object : objects)
        for (const ObjectUse& use : WhereUsed(opened.GetScenario(), object))
            if (listed.insert(use.call).second)
                uses.push_back(use);
    // The sort key is the call's offset in the script. A call the reader recorded no place for
    // gets the largest int and so goes behind those that have one.
    const auto offset = [&](const ObjectUse& use) {
        const std::optional<files::ScriptLocation> found =
            opened.State().places.Find(use.place.command);
        return found ? found->offset : std::numeric_limits<int>::max();
    };
    // Uses are gathered object by object, so they need sorting into script order. The stable sort
    // leaves calls with equal keys, such as those without a place, in the order they were found.
    std::stable_sort(uses.begin(), uses.end(),
                     [&](const ObjectUse& a, const ObjectUse& b) { return offset(a) < offset(b); });
    return uses;
}

// Options are checked first, then the mission is opened, and only then are objects and calls
// looked up. Finding no object is an error, but an object that nothing refers to prints no lines
// and still returns 0.
int Xref(const CliContext& context) {
    const CommandArguments arguments =
        ParseCommandArguments(context.arguments, {"xref", {}, {"--group"}, 2}, kUsage);
    const std::optional<ObjectKind> kind = KindOption(arguments);
    OpenedMission opened(context, arguments.operands[0]);
    opened.Open();
    const std::string& name = arguments.operands[1];
    // The argument is UTF-8 while mission names are 1251, so it is converted before the search.
    // Several objects may match, and UsesOf merges their calls.
    const std::vector<ObjectRef> objects =
        FindObjects(opened.GetScenario(), platform::Utf8ToCp1251(name), kind);
    Check(!objects.empty(),
          platform::Utf8ToCp1251(
              "plotwright-cli xref: no object " +
              (kind ? "of the group " + std::string(GroupNameOf(*kind)) + " " : std::string()) +
              "is named " + name));
    // PlaceLine does not convert the file name, so it is turned into UTF-8 once here, before the
    // loop.
    const std::string script = platform::Cp1251ToUtf8(opened.ScriptGamePath());
    for (const ObjectUse& use : UsesOf(opened, objects))
        *context.out << PlaceLine(opened.GetScenario(), opened.State().places, script, use.place,
                                  use.call->text)
                     << "\n";
    context.out->flush();
    return 0;
}

constexpr const char* kXrefUsage =
    "xref MAP NAME [--group GROUP]\n"
    "                     list the commands that refer to the object NAME (of GROUP:\n"
    "                     zones, groups, dyngroups, players, timers, switches,\n"
    "                     objectives, pages or blocks), a line each with its place";

CliCommandRegistrar xrefReg("xref", kXrefUsage, Xref);

} // namespace

} // namespace plotwright::cli
