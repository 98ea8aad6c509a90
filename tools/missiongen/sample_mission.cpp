/*
 * Builds a small demonstration mission on a loaded map, checks it and exports it into a game
 * directory. GenerateSampleMission drives the steps: validate the directory, load the string table
 * and the map, fill the scenario, check it, then write. MissionBuilder turns the names a designer
 * sees into indexes and commands by searching the editor's own chooser trees, and throws as soon
 * as a name is not found. MissionChecker then reads the finished scenario again and gathers its
 * problems in a list, and a list that is not empty stops the export. Both classes work on one
 * shared Scenario, and names have to be set before they are looked up.
 */
#include "tools/missiongen/sample_mission.h"

#include "editor/files/bmp_file.h"
#include "editor/files/gp_picture.h"
#include "editor/files/map_scenario.h"
#include "editor/files/mission_export.h"
#include "editor/model/check.h"
#include "editor/model/command_block.h"
#include "editor/model/editor_trees.h"
#include "editor/model/scanners.h"
#include "editor/model/string_table.h"
#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

using namespace plotwright::model;
using namespace plotwright::files;

namespace missiongen {

namespace {

namespace fs = std::filesystem;

// Because it is marked noreturn, the lookup functions below can end in a call to it without a
// return value after it. The prefix shows which tool the message comes from.
[[noreturn]] void Fail(const std::string& problem) {
    throw EditorError("missiongen - " + problem);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A host path inside a message, which like every text of the editor is 1251.
std::string QuotedPath(const fs::path& path) {
    return Quoted(platform::Utf8ToCp1251(path.string()));
}

// The first match wins, so with duplicate names the later entries cannot be reached by name.
// Callers have to handle -1 themselves; MissionBuilder::Find turns it into an exception.
int IndexOf(const TextList& texts, std::string_view text) {
    for (int i = 0; i < texts.Count(); ++i)
        if (texts[i] == text)
            return i;
    return -1;
}

// The longest page text the page editor keeps, and the characters a page text
// must avoid to read back from the pages file as it was written: the file
// joins its lines, a "#" starts the next entry, and digits, blanks or a sign
// right after the frame number are taken as part of it.
constexpr size_t kMaxPageText = 511;

// An empty result means that the file could not be opened, which differs from an empty string for
// a file without content. Binary mode keeps the bytes unchanged, as pictures need.
std::optional<std::string> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the mission through the model: every call picked from the chooser
// that the editor shows at that place.
class MissionBuilder {
public:
    // Keeps only a reference, so the scenario must outlive the builder. Lookups read its current
    // state: a rename or a new trigger is seen by the next call.
    explicit MissionBuilder(Scenario& scenario) : s_(scenario) {}

    // --- objects, by the names the designer sees
    int Zone(std::string_view name) const { return Find(s_.Zones(), name, "zone"); }
    int MapGroup(std::string_view name) const { return Find(s_.MapGroups(), name, "unit group"); }
    int DynGroup(std::string_view name) const {
        return Find(s_.DynGroups(), name, "dynamic group");
    }
    // A dynamic group as a "groups" argument reaches it: behind the map groups.
    int DynGroupAsGroup(std::string_view name) const {
        // With five map groups, for example, dynamic group 1 becomes argument value 6.
        // ArgumentProblem accepts such values because it adds the two counts in the same way.
        return s_.MapGroups().Count() + DynGroup(name);
    }
    int Player(std::string_view name) const { return Named(kPlayersGroup, name); }
    int Switch(std::string_view name) const { return Named(kSwitchesGroup, name); }
    int Timer(std::string_view name) const { return Named(kTimersGroup, name); }
    int Objective(std::string_view name) const { return Named(kObjectivesGroup, name); }
    // Serves the groups that are reached by their name in the scenario, such as "resources" or
    // "compare". The group name also goes into the error message, so a failed lookup tells where
    // it searched.
    int Named(std::string_view group, std::string_view name) const {
        return Find(s_.GetGroup(group), name, std::string(group) + " entry");
    }
    // Finds only triggers that have already been added, so a trigger that refers to another one
    // must be built after it. A trigger may look up itself, since AddTrigger appends it before its
    // commands are filled in.
    int TriggerIndex(std::string_view name) const {
        for (int i = 0; i < s_.Triggers().Count(); ++i)
            if (s_.Trigger(i)->Name() == name)
                return i;
        Fail("the mission has no trigger " + Quoted(name) + ".");
    }
    // The result is a position in the orders list, the same list whose size bounds "formations"
    // values in ArgumentProblem.
    int Formation(std::string_view name) const {
        const int index = FindFormation(s_.Orders(), name);
        if (index < 0)
            Fail("the orders list has no formation " + Quoted(name) + ".");
        return index;
    }
    // The unit type shown as `unit` under `nation` in the unit type chooser.
    int UnitType(std::string_view nation, std::string_view unit) const {
        // The loop indexes are positions in the chooser tree, not script values. ChosenUnitType
        // converts the pair into the packed value that the command stores, so tree and conversion
        // must come from the same unit type list.
        const TextTree tree = BuildUnitTypeChooser(s_.UnitTypes());
        for (size_t n = 0; n < tree.size(); ++n) {
            if (tree[n]->text != nation)
                continue;
            const TextTree& units = tree[n]->children;
            for (size_t u = 0; u < units.size(); ++u)
                if (units[u]->text == unit)
                    return ChosenUnitType(s_.UnitTypes(), static_cast<int>(n), static_cast<int>(u));
        }
        Fail("the unit type chooser offers no " + Quoted(unit) + " of " + Quoted(nation) + ".");
    }
    // The upgrade shown as nation / unit / upgrade in the upgrade chooser.
    int Upgrade(std::string_view nation, std::string_view unit, std::string_view upgrade) const {
        // Works like UnitType with one level more: nation, unit, upgrade. The same upgrade caption
        // may stand under several units, so all three texts have to match before ChosenUpgrade
        // makes the packed value.
        const TextTree tree = BuildUpgradeChooser(s_.Upgrades());
        for (size_t n = 0; n < tree.size(); ++n) {
            if (tree[n]->text != nation)
                continue;
            const TextTree& units = tree[n]->children;
            for (size_t u = 0; u < units.size(); ++u) {
                if (units[u]->text != unit)
                    continue;
                const TextTree& upgrades = units[u]->children;
                for (size_t k = 0; k < upgrades.size(); ++k)
                    if (upgrades[k]->text == upgrade)
                        return ChosenUpgrade(s_.Upgrades(), static_cast<int>(n),
                                             static_cast<int>(u), static_cast<int>(k));
            }
        }
        Fail("the upgrade chooser offers no " + Quoted(upgrade) + " for " + Quoted(unit) + " of " +
             Quoted(nation) + ".");
    }

    // --- calls
    // A call picked by its caption from the condition or action chooser, with
    // the values of its non-constant arguments in order.
    std::unique_ptr<TermCommand>
    Condition(std::string_view caption, std::initializer_list<int> values, bool inIfBlock = false) {
        // The two flags of the kind select the chooser: conditions or actions, and inside or
        // outside an IF block. Calls meant for an IfBlock must pass true for inIfBlock, because
        // the checker tests them against that same kind of place.
        return Pick({true, inIfBlock}, caption, values);
    }
    std::unique_ptr<TermCommand> Action(std::string_view caption, std::initializer_list<int> values,
                                        bool inIfBlock = false) {
        return Pick({false, inIfBlock}, caption, values);
    }
    // Takes the command over, attaches the page record and hands the command back, so that it can
    // be wrapped around Condition or Action within an Append call. The picture name and text are
    // not examined here; CheckPage does that later.
    static std::unique_ptr<TermCommand> WithPage(std::unique_ptr<TermCommand> command, int frame,
                                                 std::string picture, std::string text) {
        command->page =
            std::make_unique<PageRecord>(PageRecord{frame, std::move(picture), std::move(text)});
        return command;
    }

    // The reference is taken before the pointer is moved into the scenario's list. The list then
    // owns the trigger, and the caller fills in conditions and actions through the reference.
    CommandBlock& AddTrigger(std::string name, int repeatCount) {
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = std::move(name);
        trigger->repeatCount = repeatCount;
        CommandBlock& added = *trigger;
        s_.Triggers().Append(std::move(trigger));
        return added;
    }

private:
    static int Find(const TextList& texts, std::string_view name, const std::string& what) {
        const int index = IndexOf(texts, name);
        if (index < 0)
            Fail("the scenario has no " + what + " " + Quoted(name) + ".");
        return index;
    }

    // Searches every section of the chooser for the caption and takes the first match. The chooser
    // is built for the given kind, so a call that is not offered at that place cannot be picked,
    // even if the catalogue declares it.
    std::unique_ptr<TermCommand> Pick(ChooserKind kind, std::string_view caption,
                                      std::initializer_list<int> values) {
        FunctionCatalogue& catalogue = s_.Functions();
        const TextTree tree = BuildFunctionChooser(catalogue, kind);
        std::unique_ptr<TermCommand> command;
        for (size_t section = 0; section < tree.size() && !command; ++section) {
            const TextTree& items = tree[section]->children;
            for (size_t item = 0; item < items.size() && !command; ++item)
                if (items[item]->text == caption)
                    command = MakeChosenCommand(catalogue, kind, static_cast<int>(section),
                                                static_cast<int>(item));
        }
        if (!command)
            Fail(std::string("the ") + (kind.conditions ? "condition" : "action") +
                 " chooser offers no " + Quoted(caption) + ".");
        // This is the catalogue's own entry and not a copy. MissionChecker depends on that, since
        // InCatalogue compares addresses.
        Template& function = *command->function;
        auto next = values.begin();
        // Constants keep the value the command was made with and use up none of the given values.
        // For arguments of the kinds constant, number, number and the values {3, 800}, 3 goes to
        // value[1] and 800 to value[2].
        for (int i = 0; i < function.argumentCount; ++i) {
            if (function.kind[i] == kArgConst)
                continue;
            if (next == values.end())
                Fail(Quoted(caption) + " needs more argument values.");
            command->value[i] = *next++;
        }
        // Values left over are an error just as too few are, so a declaration that gains or loses
        // an argument is noticed here instead of shifting values into the wrong places.
        if (next != values.end())
            Fail(Quoted(caption) + " was given too many argument values.");
        // Every place of the sentence has been given its value.
        function.MarkSlotsFilled();
        return command;
    }

    Scenario& s_;
};

// Replaces the entries from the start of the list in the given order. Fewer names than entries
// leave the rest as they were; the check comes before each write, so a surplus name is never
// written past the end.
void Rename(TextList& texts, std::initializer_list<const char*> names) {
    int i = 0;
    for (const char* name : names) {
        Check(i < texts.Count(), "missiongen - more names than the scenario has entries.");
        texts[i++] = name;
    }
}

// --- the check

struct Place {
    std::string where; // "trigger 3 (Relief column), action 2"
    // The kind of chooser whose calls are allowed at this place; QualifiesForChooser is asked with
    // it.
    ChooserKind kind;
    // Index of the enclosing trigger, also for calls inside an IF block. The PreserveTrigger check
    // needs it.
    int trigger = 0;
};

// Collects problems instead of stopping at the first, so that one run reports everything that has
// to be corrected. It trusts nothing the builder did and tests each command against the
// declarations and lists of the scenario.
class MissionChecker {
public:
    MissionChecker(const Scenario& scenario, const fs::path& gameDirectory)
        : s_(scenario), pictures_(gameDirectory / "Missions" / "Pictures") {}

    // Moves the collected list out at the end, so a checker object is meant for one run.
    std::vector<std::string> Run() {
        const CommandSeq& triggers = s_.Triggers();
        for (int t = 0; t < triggers.Count(); ++t) {
            const auto* trigger = dynamic_cast<const CommandBlock*>(triggers.GetUnchecked(t));
            const std::string name = "trigger " + IntToText(t);
            if (!trigger) {
                problems_.push_back(name + " is no trigger.");
                continue;
            }
            const std::string label = name + " (" + trigger->Name() + ")";
            // CheckList appends the position to this text, so condition 0 of trigger 3 is reported
            // as "trigger 3 (Relief column), condition 0". Triggers and commands are counted from
            // 0 in these messages.
            CheckList(trigger->conditions.conditions, {label + ", condition ", {true, false}, t});
            for (int a = 0; a < trigger->actions.Count(); ++a) {
                const Command* action = trigger->actions.GetUnchecked(a);
                const std::string where = label + ", action " + IntToText(a);
                // An IF block is opened only at this level. Its three lists go through CheckList,
                // where a further IF block fails the cast to a single call and is reported.
                if (const auto* block = dynamic_cast<const IfBlock*>(action)) {
                    CheckList(block->conditions.conditions,
                              {where + ", IF condition ", {true, true}, t});
                    CheckList(block->thenActions, {where + ", THEN action ", {false, true}, t});
                    CheckList(block->elseActions, {where + ", ELSE action ", {false, true}, t});
                } else {
                    CheckCommand(action, {where, {false, false}, t});
                }
            }
        }
        return std::move(problems_);
    }

private:
    void CheckList(const CommandSeq& list, const Place& place) {
        for (int i = 0; i < list.Count(); ++i)
            CheckCommand(list.GetUnchecked(i),
                         {place.where + IntToText(i), place.kind, place.trigger});
    }

    void Problem(const Place& place, const std::string& text) {
        problems_.push_back(place.where + ": " + text);
    }

    // Compares addresses without reading through the pointer, so CheckCommand can call it before
    // it uses any field of the function.
    bool InCatalogue(const Template* function) const {
        for (const Template& entry : s_.Functions())
            if (&entry == function)
                return true;
        return false;
    }

    // The early returns are ordered so that each test can rely on the ones before it: the function
    // is known before its name is read, and the argument counts agree before the arguments are
    // compared one by one. Only the later tests can report several problems for one command.
    void CheckCommand(const Command* command, const Place& place) {
        const auto* call = dynamic_cast<const TermCommand*>(command);
        if (!call) {
            Problem(place, "only single calls stand here (IF blocks do not nest).");
            return;
        }
        const Template* function = call->function;
        if (!function || !InCatalogue(function)) {
            Problem(place, "the command is bound to no declared function.");
            return;
        }
        const std::string name = function->name;
        if (!QualifiesForChooser(*function, place.kind)) {
            Problem(place, name + " is not offered at this place.");
            return;
        }
        if (call->argumentCount != function->argumentCount || call->form != function->form) {
            Problem(place, name + " does not have the arguments or form of its declaration.");
            return;
        }
        for (int i = 0; i < function->argumentCount; ++i) {
            const std::string problem = ArgumentProblem(*call, i);
            // Arguments are counted from 1 in the message, unlike triggers and commands, which are
            // counted from 0.
            if (!problem.empty())
                Problem(place, name + " argument " + IntToText(i + 1) + ": " + problem);
        }
        // The stored index can stop matching when triggers are inserted, removed or reordered, so
        // it is compared with the trigger that holds the call.
        if (name == "PreserveTrigger" && call->value[0] != place.trigger)
            Problem(place, "PreserveTrigger keeps trigger " + IntToText(call->value[0]) +
                               ", but the script keeps the trigger it stands in.");
        if (name == kAskQuestionFunction || name == "ShowPageEx")
            CheckPage(*call, place);
    }

    static std::string OutOf(int v, int count) {
        return "value " + IntToText(v) + " is not one of the " + IntToText(count) + " entries.";
    }

    // Returns an empty string when the value is fine, otherwise the text of the problem. The kind
    // of the argument decides the test; special arguments leave the switch and are told apart by
    // their group name below.
    std::string ArgumentProblem(const TermCommand& call, int i) const {
        const Template& f = *call.function;
        const int v = call.value[i];
        const std::string& group = f.group[i];
        switch (f.kind[i]) {
        case kArgConst:
            return v == f.value[i] ? std::string()
                                   : "the constant " + IntToText(f.value[i]) + " was changed to " +
                                         IntToText(v) + ".";
        case kArgChInt:
            // The lower bound always applies, while an upper bound equal to kNoUpperBound switches
            // the upper test off.
            if (v < f.low[i] || (f.high[i] != kNoUpperBound && v > f.high[i]))
                return "value " + IntToText(v) + " is outside its bounds.";
            return {};
        case kArgGroup: {
            // Tested first, so that GetGroup is asked only for a group that exists.
            if (s_.FindGroupIndex(group) < 0)
                return "the group " + Quoted(group) + " does not exist.";
            // Two groups do not follow their own entry count. Map groups are followed by the
            // dynamic groups, so five and two entries allow 0 to 6, and the blocks group is
            // counted by the scenario's triggers.
            int count = s_.GetGroup(group).Count();
            if (group == kMapGroupsGroup)
                count += s_.DynGroups().Count();
            else if (group == kBlocksGroup)
                count = s_.Triggers().Count();
            return v >= 0 && v < count ? std::string() : OutOf(v, count);
        }
        case kArgSpecial:
            break;
        default:
            return "the argument has no known kind.";
        }
        if (group == "unittypes")
            return UnitTypeScriptText(s_.UnitTypes(), v).empty() || !ShownUnitType(v)
                       ? "value " + IntToText(v) + " names no unit type of the chooser."
                       : std::string();
        if (group == "upgrades")
            return FindPackedUpgrade(s_.Upgrades(), v) &&
                           !UpgradeScriptName(s_.Upgrades(), v).empty()
                       ? std::string()
                       : "value " + IntToText(v) + " names no upgrade.";
        if (group == "formations") {
            const int count = static_cast<int>(s_.Orders().size());
            return v >= 0 && v < count ? std::string() : OutOf(v, count);
        }
        if (group == "direction")
            return v >= 0 && v < 256 ? std::string()
                                     : "direction " + IntToText(v) + " is outside 0 ... 255.";
        if (group == "pages")
            return {}; // the page itself is checked below
        // A special group without a test of its own counts as a problem, so a new kind of argument
        // cannot pass unnoticed. Supporting one means adding a branch above.
        return "values of the group " + Quoted(group) + " cannot be checked here.";
    }

    // A unit type the unit type chooser shows: not the last entry of a nation.
    bool ShownUnitType(int packed) const {
        // The low byte holds the nation and the next byte the unit, both signed, so 0xFF reads as
        // -1. The value 0x0302 gives nation 2 and unit 3, and it passes only if ChosenUnitType
        // returns exactly 0x0302 for that pair.
        const int nation = static_cast<signed char>(packed & 0xFF);
        const int unit = static_cast<signed char>((packed >> 8) & 0xFF);
        return ChosenUnitType(s_.UnitTypes(), nation, unit) == packed;
    }

    void CheckPage(const TermCommand& call, const Place& place) {
        if (!call.page) {
            Problem(place, call.function->name + " has no page.");
            return;
        }
        const PageRecord& page = *call.page;
        const std::optional<std::string> bytes = ReadBytes(pictures_ / page.picture);
        // An unopened file and bytes that are no picture header both end as an empty header and
        // give the same message. The frame number is tested only when there is a header to supply
        // the count.
        const std::optional<GpHeader> header =
            bytes ? ParseGpHeader(*bytes) : std::optional<GpHeader>();
        if (!header)
            Problem(place, "the page picture " + Quoted(page.picture) +
                               " is no picture of Missions\\Pictures.");
        else if (page.value < 0 || page.value >= header->frameCount)
            Problem(place, "the page picture " + Quoted(page.picture) + " has no frame " +
                               IntToText(page.value) + ".");
        if (page.picture.find('.') == std::string::npos ||
            page.picture.find(' ') != std::string::npos)
            Problem(place, "the page picture name " + Quoted(page.picture) +
                               " does not read back from the pages file.");
        const std::string& text = page.text;
        // The test for empty text comes first because the others read the first character. A text
        // such as "240 raiders" is refused, while "The 240 raiders" passes.
        const bool badStart = !text.empty() && (text[0] == ' ' || text[0] == '-' ||
                                                (text[0] >= '0' && text[0] <= '9'));
        if (text.empty() || text.size() > kMaxPageText || badStart ||
            text.find_first_of("#\r\n\t") != std::string::npos)
            Problem(place, "the page text does not read back from the pages file as written.");
    }

    const Scenario& s_;
    fs::path pictures_;
    std::vector<std::string> problems_;
};

} // namespace

// Expects a scenario with its map already loaded: zones and map groups are looked up by name and
// not created here. The order matters: first the entries are renamed, then the indexes are looked
// up, and then the triggers are added, so that each one refers only to itself or to earlier ones.
void BuildSampleMission(Scenario& scenario) {
    MissionBuilder b(scenario);
    scenario.SetTitle("The Ford at Thornvale");
    scenario.SetDescription(
        "Teskar raiders have crossed into Thornvale. Hold the Old Ford until the relief column "
        "comes down from the North Gate, and see the Ulmenian merchants' caravan safely to the "
        "Crossroads.\r\n"
        "The Sperland riders of the border watch will join you once the relief has arrived.");

    Rename(scenario.GetGroup(kPlayersGroup),
           {"Wardens of Thornvale", "Sperland Riders", "Teskar Raiders", "Ulmenian Merchants"});
    Rename(scenario.GetGroup(kObjectivesGroup),
           {"Hold the Old Ford", "Bring the caravan to the Crossroads",
            "Drive the raiders out of Ravens Wood"});
    Rename(scenario.GetGroup(kSwitchesGroup),
           {"Ford attacked", "Relief at the ford", "Caravan safe"});
    Rename(scenario.GetGroup(kTimersGroup), {"Relief march", "Second wave"});
    // Dynamic group names are made as the editor makes them from a typed name.
    const auto dynName = [&](const std::string& typed) {
        // The lookups below expect "Relief_Dyn" and "Second_Wave_Dyn". If MakeDynGroupName or
        // FixDynGroupNames produced another name, DynGroup would throw.
        return MakeDynGroupName(scenario, SpacesToUnderscores(typed)) + "_Dyn";
    };
    TextList& dynGroups = scenario.DynGroups();
    dynGroups[0] = dynName("Relief");
    dynGroups[1] = dynName("Second Wave");
    FixDynGroupNames(scenario);

    // Resolving these names before the first AddTrigger means that a map without one of the zones
    // or groups fails before any trigger exists.
    const int wardens = b.Player("Wardens of Thornvale");
    const int teskar = b.Player("Teskar Raiders");
    const int oldFord = b.Zone("Old Ford");
    const int northGate = b.Zone("North Gate");
    const int crossroads = b.Zone("Crossroads");
    const int ravensWood = b.Zone("Ravens Wood");
    const int stonebridge = b.Zone("Stonebridge");
    const int millHill = b.Zone("Mill Hill");
    const int valeGuard = b.MapGroup("Vale Guard");
    const int borderRiders = b.MapGroup("Border Riders");
    const int hillArchers = b.MapGroup("Hill Archers");
    const int raiders = b.MapGroup("Raiders");
    const int caravan = b.MapGroup("Caravan");
    // Each dynamic group is needed in two forms. "Create units" takes its index among the dynamic
    // groups, while calls such as "Send a group" take the index that counts the map groups first.
    // Swapping the two could name a different group.
    const int reliefDyn = b.DynGroup("Relief_Dyn");
    const int secondWaveDyn = b.DynGroup("Second_Wave_Dyn");
    const int relief = b.DynGroupAsGroup("Relief_Dyn");
    const int secondWave = b.DynGroupAsGroup("Second_Wave_Dyn");
    const int gold = b.Named("resources", "gold");
    const int moreThan = b.Named("compare", "more than");
    const int lessThan = b.Named("compare", "less than");
    const int equalTo = b.Named("compare", "equal to");
    const int won = b.Named("missions", "is won");
    const int lost = b.Named("missions", "is lost");
    const int treasury = b.Named("variables", "Variable0");
    const int dragoon = b.UnitType("Marovia", "Marovian dragoon");
    const int cannon = b.UnitType("Marovia", "Field cannon");
    const int riders = b.UnitType("Teskar", "Steppe rider");
    const int archers = b.UnitType("Teskar", "Teskar archer");
    // Directions have to lie in 0 to 255, the range that ArgumentProblem accepts for the
    // "direction" group.
    constexpr int kFacingSouth = 64;
    constexpr int kFacingWest = 128;

    {
        CommandBlock& t = b.AddTrigger("Briefing", 1);
        t.actions.Append(MissionBuilder::WithPage(
            b.Action("Show a briefing page", {0}), 0, "Castle.gp",
            "Thornvale, at dawn. Scouts report Teskar raiders gathering in Ravens Wood, east of "
            "the river. The Old Ford is the only crossing they can use. Hold it with the Vale "
            "Guard until the relief column from the North Gate arrives, and keep the merchants' "
            "caravan from harm."));
        t.actions.Append(b.Action("Show an objective", {b.Objective("Hold the Old Ford")}));
        t.actions.Append(
            b.Action("Show an objective", {b.Objective("Bring the caravan to the Crossroads")}));
        t.actions.Append(b.Action("Set gold", {wardens, 800}));
        t.actions.Append(b.Action("Set wood", {wardens, 500}));
        t.actions.Append(
            b.Action("Initial upgrade",
                     {wardens, b.Upgrade("Marovia", "Marovian pikeman", "Pikeman armour")}));
        t.actions.Append(b.Action(
            "Forbid an upgrade", {teskar, b.Upgrade("Teskar", "Teskar archer", "Composite bows")}));
        // Passes 0 here, and the Relief column trigger makes the same call with 1, so the dragoon
        // becomes available together with the relief.
        t.actions.Append(b.Action("Allow a unit type", {wardens, dragoon, 0}));
        t.actions.Append(b.Action("Start a timer", {b.Timer("Relief march"), 420}));
        t.actions.Append(b.Action("Send a group", {valeGuard, oldFord}));
    }
    {
        CommandBlock& t = b.AddTrigger("Raiders leave the wood", 1);
        t.conditions.Append(b.Condition("Mission time", {90}));
        t.actions.Append(b.Action("Send a group", {raiders, stonebridge}));
        t.actions.Append(b.Action("Attack in a zone", {raiders, oldFord, wardens}));
        t.actions.Append(b.Action("Set a switch", {b.Switch("Ford attacked"), 1}));
        t.actions.Append(b.Action("Start a timer", {b.Timer("Second wave"), 240}));
    }
    {
        CommandBlock& t = b.AddTrigger("The ford is pressed", 1);
        t.conditions.Append(b.Condition("Switch is on", {b.Switch("Ford attacked")}));
        // With "less than" and 4, the condition holds for three units or fewer, including none.
        t.conditions.Append(
            b.Condition("Number of a player's units in a zone", {oldFord, wardens, lessThan, 4}));
        t.actions.Append(MissionBuilder::WithPage(
            b.Action("Show a briefing page", {0}), 1, "Castle.gp",
            "The raiders are at the ford! The Hill Archers are leaving Mill Hill to help the Vale "
            "Guard hold the crossing."));
        t.actions.Append(b.Action("Send a group", {hillArchers, oldFord}));
    }
    {
        CommandBlock& t = b.AddTrigger("Relief column", 1);
        t.conditions.Append(b.Condition("Timer has run out", {b.Timer("Relief march")}));
        // The units go into the dynamic group here, before the IF block below gives that same
        // group its orders.
        t.actions.Append(b.Action("Create units", {reliefDyn, wardens, northGate, kFacingSouth,
                                                   b.Formation("Column"), dragoon}));
        t.actions.Append(b.Action("Allow a unit type", {wardens, dragoon, 1}));
        auto block = std::make_unique<IfBlock>();
        block->conditions.Append(b.Condition("Switch is on", {b.Switch("Ford attacked")}, true));
        block->thenActions.Append(b.Action("Send a group", {relief, oldFord}, true));
        block->thenActions.Append(
            b.Action("Set a switch", {b.Switch("Relief at the ford"), 1}, true));
        block->elseActions.Append(b.Action("Send a group", {relief, crossroads}, true));
        // The block is filled before it is moved into the trigger, since the local pointer is
        // empty afterwards.
        t.actions.Append(std::move(block));
    }
    {
        CommandBlock& t = b.AddTrigger("Allies arrive", 1);
        // TriggerIndex finds "Relief column" because that trigger was added just before. Moving
        // this block above it would make the build throw.
        t.conditions.Append(b.Condition("Trigger has fired", {b.TriggerIndex("Relief column")}));
        t.conditions.Append(b.Condition("Size of a group", {borderRiders, moreThan, 0}));
        t.actions.Append(b.Action("Change the owner of a group", {borderRiders, wardens}));
        t.actions.Append(b.Action("Attack in a zone", {borderRiders, ravensWood, teskar}));
    }
    {
        CommandBlock& t = b.AddTrigger("Caravan at the crossroads", 1);
        t.conditions.Append(b.Condition("Group is in a zone", {caravan, crossroads}));
        t.actions.Append(b.Action("Add a resource", {wardens, gold, 600}));
        t.actions.Append(b.Action("Set a switch", {b.Switch("Caravan safe"), 1}));
        t.actions.Append(
            b.Action("Hide an objective", {b.Objective("Bring the caravan to the Crossroads")}));
    }
    {
        CommandBlock& t = b.AddTrigger("Caravan lost", 1);
        t.conditions.Append(b.Condition("Size of a group", {caravan, equalTo, 0}));
        // Without this condition a caravan destroyed after its arrival would still count as lost
        // and cost the 200 gold. The trigger above sets the switch when the caravan reaches the
        // crossroads.
        t.conditions.Append(b.Condition("Switch is off", {b.Switch("Caravan safe")}));
        t.actions.Append(
            b.Action("Hide an objective", {b.Objective("Bring the caravan to the Crossroads")}));
        t.actions.Append(b.Action("Add a resource", {wardens, gold, -200}));
    }
    {
        CommandBlock& t = b.AddTrigger("Count the treasury", 1);
        t.conditions.Append(b.Condition("Mission time", {600}));
        t.actions.Append(b.Action("Store a resource", {treasury, wardens, gold}));
    }
    {
        CommandBlock& t = b.AddTrigger("Field cannon", 1);
        // Needs more than 1500 in the variable that the trigger above fills. The 800 gold of the
        // briefing and the 600 for the caravan make only 1400, so they do not suffice alone.
        t.conditions.Append(b.Condition("Value of a variable", {treasury, moreThan, 1500}));
        t.actions.Append(b.Action("Allow a unit type", {wardens, cannon, 1}));
    }
    {
        CommandBlock& t = b.AddTrigger("Into the wood", 1);
        t.conditions.Append(b.Condition("Trigger has fired", {b.TriggerIndex("Allies arrive")}));
        auto block = std::make_unique<IfBlock>();
        block->conditions.Append(MissionBuilder::WithPage(
            b.Condition("Answer to a question", {0}, true), 1, "ForestCamp.gp",
            "The Sperland riders offer to chase the raiders back into Ravens Wood. Shall the Hill "
            "Archers go with them?"));
        block->thenActions.Append(b.Action("Send a group", {hillArchers, ravensWood}, true));
        block->thenActions.Append(b.Action(
            "Show an objective", {b.Objective("Drive the raiders out of Ravens Wood")}, true));
        block->elseActions.Append(b.Action("Send a group", {hillArchers, millHill}, true));
        t.actions.Append(std::move(block));
    }
    {
        CommandBlock& t = b.AddTrigger("Second wave", 1);
        t.conditions.Append(b.Condition("Timer has run out", {b.Timer("Second wave")}));
        // Both calls create units in the same dynamic group, so the attack order below and the
        // size test in Victory address riders and archers together.
        t.actions.Append(b.Action("Create units", {secondWaveDyn, teskar, ravensWood, kFacingWest,
                                                   b.Formation("Wedge"), riders}));
        t.actions.Append(b.Action("Create units", {secondWaveDyn, teskar, ravensWood, kFacingWest,
                                                   b.Formation("Line"), archers}));
        t.actions.Append(b.Action("Attack in a zone", {secondWave, oldFord, wardens}));
    }
    {
        CommandBlock& t = b.AddTrigger("Raiders regroup", 3);
        t.conditions.Append(
            b.Condition("Number of a player's units in a zone", {ravensWood, teskar, moreThan, 5}));
        t.actions.Append(b.Action("Send a group", {raiders, stonebridge}));
        // The index is that of this very trigger, which is already in the list. MissionChecker
        // reports a PreserveTrigger call that names a different one.
        t.actions.Append(b.Action("Keep this trigger", {b.TriggerIndex("Raiders regroup")}));
    }
    {
        // The mission ends here, so the trigger needs no repeat count.
        CommandBlock& t = b.AddTrigger("Ford lost", kNoTimesLine);
        t.conditions.Append(
            b.Condition("Number of a player's units in a zone", {oldFord, wardens, equalTo, 0}));
        // The second condition keeps an empty ford from losing the mission: the wardens must have
        // no unit there and the raiders at least one.
        t.conditions.Append(
            b.Condition("Number of a player's units in a zone", {oldFord, teskar, moreThan, 0}));
        t.actions.Append(b.Action("End the mission", {lost}));
    }
    {
        CommandBlock& t = b.AddTrigger("Victory", 1);
        // Refers to the trigger "Second wave", not to the timer of the same name. Without it, the
        // second wave's group would have size 0 before it is created, and defeating the first
        // raiders alone would already win.
        t.conditions.Append(b.Condition("Trigger has fired", {b.TriggerIndex("Second wave")}));
        t.conditions.Append(b.Condition("Size of a group", {raiders, equalTo, 0}));
        t.conditions.Append(b.Condition("Size of a group", {secondWave, equalTo, 0}));
        t.actions.Append(b.Action("Hide an objective", {b.Objective("Hold the Old Ford")}));
        t.actions.Append(
            b.Action("Hide an objective", {b.Objective("Drive the raiders out of Ravens Wood")}));
        t.actions.Append(MissionBuilder::WithPage(
            b.Action("Show a briefing page", {0}), 2, "Castle.gp",
            "The last raiders have fled over the hills. Thornvale is safe, and the ford is ours "
            "again."));
        t.actions.Append(b.Action("End the mission", {won}));
    }
    // Comes after the last trigger, when all names, conditions and actions are in place.
    scenario.UpdateTexts();
}

// Leaves the scenario unchanged. An empty result means that no problem was found.
std::vector<std::string> CheckMission(const Scenario& scenario, const fs::path& gameDirectory) {
    return MissionChecker(scenario, gameDirectory).Run();
}

// Returns an absolute path with "." and ".." resolved in the text only, without following links.
// The error code overloads turn a failed lookup into the same message as an absent Data folder,
// which quotes the path as the caller gave it.
fs::path CheckedGameDirectory(const fs::path& gameDirectory) {
    std::error_code ec;
    fs::path game = fs::absolute(gameDirectory, ec);
    if (ec || !fs::is_directory(game / "Data", ec))
        Fail("the game directory " + QuotedPath(gameDirectory) + " holds no Data folder.");
    return game.lexically_normal();
}

// Checks before it touches the disk, so a mission with problems creates no folder and no file. On
// success it returns six paths: the four mission files, the picture and the map.
std::vector<fs::path> SaveCheckedMission(Scenario& scenario, const fs::path& game) {
    const std::vector<std::string> problems = CheckMission(scenario, game);
    if (!problems.empty()) {
        std::string text = "the mission is not exported:";
        for (const std::string& problem : problems)
            text += "\n  " + problem;
        Fail(text);
    }

    std::error_code ec;
    // A folder that already exists is no error here, so repeated runs pass.
    fs::create_directories(game / "UserMissions", ec);
    if (ec)
        Fail("cannot make the folder " + QuotedPath(game / "UserMissions") + ": " + ec.message() +
             ".");
    ExportMission(scenario);

    const MissionPaths& paths = scenario.Paths();
    std::vector<fs::path> written;
    for (const std::string* file :
         {&paths.addFile, &paths.script, &paths.pagesFile, &paths.descriptionFile})
        written.push_back(platform::HostPath(*file));
    // Saved without a picture of its own, a mission gets the default picture.
    const fs::path defaultPicture =
        platform::HostPath(scenario.GameDirectory() + "\\" + kDefaultPictureFile);
    // The whole picture is read before the mission picture is written, so an unreadable default
    // leaves an existing mission picture as it was.
    const std::optional<std::string> picture = ReadBytes(defaultPicture);
    if (!picture)
        Fail("cannot read the default picture " + QuotedPath(defaultPicture) + ".");
    // Turns the system error into an EditorError like the other failures here, with its text
    // converted to the 1251 encoding that messages use.
    try {
        platform::WriteFileAtomically(platform::HostPath(paths.picture), *picture);
    } catch (const std::system_error& error) {
        Fail("cannot write the mission picture: " + platform::Utf8ToCp1251(error.what()));
    }
    written.push_back(platform::HostPath(paths.picture));
    written.push_back(MapHostPath(scenario, paths.mapFile));
    return written;
}

std::vector<fs::path> GenerateSampleMission(const fs::path& gameDirectory) {
    const fs::path game = CheckedGameDirectory(gameDirectory);
    StringTable::Load(platform::GamePathFromHost(game));
    Scenario scenario(game);
    // The objects are reset before the map is loaded, and the map has to be loaded before the
    // mission is built, because the builder searches for its zones and groups by name.
    scenario.ResetObjects();
    if (!LoadMap(scenario, kSampleMap))
        Fail("the map " + std::string(kSampleMap) + " of " + QuotedPath(game) + " cannot be read.");
    BuildSampleMission(scenario);
    return SaveCheckedMission(scenario, game);
}

} // namespace missiongen
