/*
 * Checks a mission and returns its problems, errors ahead of warnings. CheckProblems runs one
 * Checker over the scenario: Calls walks the triggers, reports what is wrong with single calls and
 * notes the first test and first set of each object, which ReadsAndWrites then compares. Given a
 * KeptChecks, Calls replays the stored results of unchanged triggers instead of walking them, and
 * stores the new set for the next check and for Triggers. Calls must therefore run before those
 * two. InputsAsChecked tells later whether the names and picture files a check relied on are still
 * the same.
 */
#include "editor/editing/problems.h"

#include "editor/files/map_file.h"
#include "editor/files/map_scenario.h"
#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "editor/model/text_file.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plotwright::editing {

using namespace plotwright::model;
using namespace std::string_view_literals;

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The index of the trigger is held twice, in the place and as the first step of its path, and both
// must change together. When a trigger is inserted above number 5, its places move to 6; the
// deeper levels of the path stay as they are.
void MoveToTrigger(CommandPlace& place, int index) {
    place.trigger = index;
    place.path.level[0] = index;
}

// Holds the state of a single check. Counts, names and function targets are read from the scenario
// once and reused, so the scenario must not change while a Checker is at work. It owns neither the
// scenario nor the inputs.
class Checker {
public:
    Checker(const Scenario& scenario, CheckInputs* inputs)
        : scenario_(scenario), inputs_(inputs), mapGroups_(scenario.MapGroups().Count()) {}

    void Add(Severity severity, ProblemKind kind, const CommandPlace& place, std::string text) {
        problems_.push_back({severity, kind, place, std::move(text), std::nullopt});
    }

    void LeftOut(const std::vector<files::DroppedStatement>& statements);
    // One pass over the calls, trigger by trigger: their own problems, and
    // what they read and write for ReadsAndWrites. A trigger that `kept`
    // holds unchanged is taken from there; `kept` gets this check's.
    void Calls(KeptChecks* kept);
    void ScriptPath();
    void ReadsAndWrites();
    // Names taken before and triggers without actions; with `kept`, by what
    // Calls kept of each trigger.
    void Triggers(const KeptChecks* kept);

    // The sort is stable, so problems of equal severity stay in the order they were found: warning
    // A, error B, warning C, error D becomes B, D, A, C. The list is moved out, so this is the
    // last call on a Checker.
    std::vector<Problem> Take() {
        std::stable_sort(
            problems_.begin(), problems_.end(), [](const Problem& a, const Problem& b) {
                return a.severity == Severity::Error && b.severity == Severity::Warning;
            });
        return std::move(problems_);
    }

private:
    // What a function's arguments refer to, and which name the map's objects.
    struct CheckedFunction : FunctionTargets {
        std::array<bool, kMaxArguments> mapObject{};
    };
    const CheckedFunction& TargetsOf(const Template& function);

    // A place kept where it lies (in a kept trigger's places, or in the
    // checker's own), and the trigger it is in now.
    struct PlaceAt {
        const CommandPlace* place = nullptr;
        int trigger = -1;
        explicit operator bool() const { return place; }
        // Corrects a copy, because a kept place may still carry the index its trigger had when it
        // was walked.
        CommandPlace Get() const {
            CommandPlace now = *place;
            MoveToTrigger(now, trigger);
            return now;
        }
    };
    // Where an object is first tested and first set, and whether any call
    // refers to it.
    struct Uses {
        PlaceAt firstTest, firstSet;
        bool referred = false;
    };

    // The calls of one trigger; with `record`, what they gave goes there too.
    void CheckTrigger(const CommandBlock& trigger, int index, int& pages,
                      KeptChecks::Trigger* record);
    // What a check of the trigger now at `index` gave before.
    void Replay(KeptChecks::Trigger& kept, int index);
    bool FitsKept(const KeptChecks& kept) const;
    void KeepInputs(KeptChecks& kept) const;
    std::vector<int> Counts() const;
    // Marks the object as referred to. Where this is its first test (or first
    // set), the place to fill in; otherwise null.
    PlaceAt* NoteUse(ObjectKind kind, int index, bool condition);
    // Keeps a reference of the trigger being recorded, unless one to the same
    // object, both tests or both sets, came before in that trigger.
    void Record(ObjectKind kind, int index, const CommandPlace& place);

    void Call(const TermCommand& call, const CheckedFunction& targets, const CommandPlace& place,
              int page);
    void Reference(const TermCommand& call, const CommandPlace& place, int argument,
                   const ObjectRef& object, int page);
    // Whether the object exists: its index is within its kind's count.
    bool Names(ObjectKind kind, int index);
    int CountOf(ObjectKind kind);
    // The names of a kind, copied once, for the texts of the problems.
    const std::vector<std::string>& NamesOf(ObjectKind kind);
    std::string ObjectText(const ObjectRef& object);
    // Which triggers have the name of an earlier one.
    std::vector<bool> NamedBefore(const KeptChecks* kept) const;
    // The index is not checked and must lie within the trigger list.
    const CommandBlock& TriggerAt(int index) const {
        return static_cast<const CommandBlock&>(*scenario_.Triggers().GetUnchecked(index));
    }

    const Scenario& scenario_;
    CheckInputs* inputs_;
    const int mapGroups_;
    std::unordered_map<const Template*, CheckedFunction> targets_;
    std::vector<Problem> problems_;
    std::map<ObjectKind, std::vector<std::string>> names_;
    // -1 marks a count not asked for yet, since 0 is a real count.
    std::array<int, kObjectKindCount> counts_ = Unknown();
    // The list of a kind stays empty until the first valid reference to that kind; then it gets
    // one entry per object. Readers must allow for the empty list.
    std::array<std::vector<Uses>, kObjectKindCount> uses_;
    // A deque, because PlaceAt holds pointers to its elements and adding to the end of a deque
    // does not move them; a vector would.
    std::deque<CommandPlace> firstPlaces_;     // of the calls checked here, stays put
    KeptChecks::Trigger* recording_ = nullptr; // the trigger being checked, when kept
    // By kind, object and test or set: the last trigger recorded to refer to it.
    std::array<std::vector<int>, kObjectKindCount> recordedIn_;
    // Raised before each trigger that is walked, so the first one has number 1 and the 0 in a
    // fresh recordedIn_ list means not recorded yet.
    int recordingNumber_ = 0;

    static std::array<int, kObjectKindCount> Unknown() {
        std::array<int, kObjectKindCount> unknown;
        unknown.fill(-1);
        return unknown;
    }
};

void Checker::LeftOut(const std::vector<files::DroppedStatement>& statements) {
    const std::string form =
        TxtOr("txtProblemLeftOut",
              "%s was left out when the mission was read: an argument names no object of the map");
    for (const files::DroppedStatement& statement : statements) {
        // A statement whose trigger is not in the list, such as index -1, is reported with an
        // empty place instead of being dropped.
        const CommandPlace place =
            statement.trigger >= 0 && statement.trigger < scenario_.Triggers().Count()
                ? TriggerPlace(statement.trigger)
                : CommandPlace{};
        Add(Severity::Error, ProblemKind::LeftOut, place, FillPlaces(form, {statement.text}));
        // Add leaves this field empty, so it is filled in on the problem just added.
        problems_.back().where = statement.where;
    }
    // Once for each list whose conditions all went: the first of them.
    for (size_t i = 0; i < statements.size(); ++i) {
        const files::DroppedStatement& statement = statements[i];
        // Compares with the statement directly before, so it relies on the statements of one list
        // standing together. With emptied lists 1, 1, 2 the first and third statements give a
        // problem, the second does not.
        const bool sameList = i > 0 && statements[i - 1].conditionList == statement.conditionList;
        if (!statement.emptiedConditions || sameList)
            continue;
        const CommandPlace place =
            statement.trigger >= 0 && statement.trigger < scenario_.Triggers().Count()
                ? TriggerPlace(statement.trigger)
                : CommandPlace{};
        Add(Severity::Error, ProblemKind::NoConditionsLeft, place,
            TxtOr("txtProblemNoConditionsLeft",
                  "Every condition here was left out: saved as it is, it runs at once"));
        problems_.back().where = statement.where;
    }
}

// The trigger of `before` near `index` that is `trigger` unchanged, with its
// briefing pages numbered as they are now.
KeptChecks::Trigger* FindKept(std::vector<KeptChecks::Trigger>& before, int index,
                              const CommandBlock& trigger, int firstPage) {
    const int k = FindNearby(index, static_cast<int>(before.size()), [&](int at) {
        const KeptChecks::Trigger& kept = before[static_cast<size_t>(at)];
        // The first page number must match too, because the text about a missing picture contains
        // the page number. A briefing call added further up shifts the numbers, and the triggers
        // after it are then walked again even though they did not change.
        return kept.seen.Is(trigger) && kept.firstPage == firstPage;
    });
    return k >= 0 ? &before[static_cast<size_t>(k)] : nullptr;
}

// Asks for a trigger's kept results and the trigger to be read into the
// cache, some places before the replay needs them: each lies apart on the heap.
void PrefetchAhead(const std::vector<KeptChecks::Trigger>& before, int at) {
    // The kept list may be empty, or shorter than the present trigger list.
    if (at >= static_cast<int>(before.size()))
        return;
    const KeptChecks::Trigger& kept = before[static_cast<size_t>(at)];
    const auto* trigger = reinterpret_cast<const char*>(kept.seen.trigger);
    // Covers the start of the trigger in three steps of 64 bytes. A prefetch is only a hint and
    // does not fault on an invalid address, so the kept pointer is not tested before.
    for (const int line : {0, 64, 128})
        __builtin_prefetch(trigger + line);
    __builtin_prefetch(kept.uses.data());
}

void Checker::Calls(KeptChecks* kept) {
    std::vector<KeptChecks::Trigger> before;
    // The kept results are used as a whole or not at all: if the inputs do not fit, before stays
    // empty and every trigger is walked.
    if (kept && FitsKept(*kept))
        before = std::move(kept->triggers);
    std::vector<KeptChecks::Trigger> now;
    int pages = 0;
    const CommandSeq& triggers = scenario_.Triggers();
    // With room for all triggers, adding an entry does not move the earlier ones. Each trigger
    // adds exactly one entry in order, so entry t belongs to trigger t, which Triggers and
    // NamedBefore rely on.
    if (kept)
        now.reserve(static_cast<size_t>(triggers.Count()));
    for (int t = 0; t < triggers.Count(); ++t) {
        PrefetchAhead(before, t + CommandSeq::kPrefetchAhead);
        const CommandBlock& trigger = TriggerAt(t);
        KeptChecks::Trigger* found = FindKept(before, t, trigger, pages);
        if (found) {
            Replay(*found, t);
            // A replayed trigger must move the page count on as a walk would: if it starts at page
            // 3 and holds 2 pages, the next trigger starts at 5.
            pages += found->pages;
            // Replay may have left pointers into the usePlaces of this entry. Moving a vector
            // hands over its buffer, so they stay valid here and when the list goes back into
            // kept.
            now.push_back(std::move(*found));
            continue;
        }
        CheckTrigger(trigger, t, pages, kept ? &now.emplace_back() : nullptr);
    }
    if (!kept)
        return;
    kept->triggers = std::move(now);
    KeepInputs(*kept);
}

void Checker::CheckTrigger(const CommandBlock& trigger, int index, int& pages,
                           KeptChecks::Trigger* record) {
    // Marks where this trigger's problems begin, so that they can be copied into the record at the
    // end: with 4 problems before and 6 after, numbers 4 and 5 are its own.
    const size_t firstProblem = problems_.size();
    const int firstPage = pages;
    recording_ = record;
    ++recordingNumber_;
    ForEachCallPlace(trigger, index, [&](const TermCommand& call, const CommandPlace& place) {
        if (!call.function)
            return;
        const CheckedFunction& targets = TargetsOf(*call.function);
        Call(call, targets, place, targets.pageCall ? pages++ : -1);
    });
    // Cleared so that no later step writes into the record by way of this pointer.
    recording_ = nullptr;
    if (!record)
        return;
    record->seen = SeenTrigger::Of(trigger);
    record->firstPage = firstPage;
    record->pages = pages - firstPage;
    // Lets the next checks look for equal names without reading this trigger again.
    record->nameHash = std::hash<std::string_view>{}(trigger.Name());
    record->noActions = trigger.actions.Count() == 0;
    record->problems.assign(problems_.begin() + static_cast<std::ptrdiff_t>(firstProblem),
                            problems_.end());
}

void Checker::Replay(KeptChecks::Trigger& kept, int index) {
    for (Problem& problem : kept.problems) {
        // Changed in the kept problem itself, not only in the copy, so that the record has the
        // present index for the next check too.
        MoveToTrigger(problem.place, index);
        problems_.push_back(problem);
    }
    for (size_t u = 0; u < kept.uses.size(); ++u) {
        const KeptChecks::Use& use = kept.uses[u];
        // The kept index is used without a range check; it fits because FitsKept found the same
        // counts. NoteUse gives a slot only if no earlier trigger took it, so the first use stays
        // the first in script order whether triggers are walked or replayed.
        if (PlaceAt* first = NoteUse(use.kind, use.index, use.condition))
            *first = {&kept.usePlaces[u], index};
    }
    // Passes on what was found when the trigger was walked; the disk is not read here.
    if (inputs_)
        inputs_->pictures.insert(inputs_->pictures.end(), kept.pictures.begin(),
                                 kept.pictures.end());
}

std::vector<int> Checker::Counts() const {
    // The braces make a list with one element, the trigger count; the sizes of the text groups
    // follow in the scenario's order.
    std::vector<int> counts{scenario_.Triggers().Count()};
    for (const TextGroup& group : scenario_.TextGroups())
        counts.push_back(group.texts.Count());
    return counts;
}

// Decides whether stored results may be replayed at all. Zones and map groups are compared name by
// name, because a call can lose its object when those names change. For the other groups the sizes
// are compared, which settle whether an index is in range. The game directory matters because
// pictures are looked up under it.
bool Checker::FitsKept(const KeptChecks& kept) const {
    const TextList& zones = scenario_.Zones();
    const TextList& groups = scenario_.MapGroups();
    return kept.valid && kept.wideChanges == scenario_.WideChanges() &&
           std::equal(zones.begin(), zones.end(), kept.zones.begin(), kept.zones.end()) &&
           std::equal(groups.begin(), groups.end(), kept.mapGroups.begin(), kept.mapGroups.end()) &&
           kept.counts == Counts() && kept.gameDirectory == scenario_.GameDirectory();
}

// Must store everything FitsKept compares; an input added to one has to be added to the other.
void Checker::KeepInputs(KeptChecks& kept) const {
    kept.valid = true;
    kept.wideChanges = scenario_.WideChanges();
    kept.zones = scenario_.Zones();
    kept.mapGroups = scenario_.MapGroups();
    kept.counts = Counts();
    kept.gameDirectory = scenario_.GameDirectory();
}

const Checker::CheckedFunction& Checker::TargetsOf(const Template& function) {
    auto [entry, added] = targets_.try_emplace(&function);
    CheckedFunction& targets = entry->second;
    if (!added)
        return targets;
    // Assigns only the base part, the targets; mapObject is filled in by the loop below.
    static_cast<FunctionTargets&>(targets) = TargetsOfFunction(function);
    for (int i = 0; i < kMaxArguments; ++i)
        targets.mapObject[static_cast<size_t>(i)] = NamesMapObject(function.group[i]);
    return targets;
}

void Checker::Call(const TermCommand& call, const CheckedFunction& targets,
                   const CommandPlace& place, int page) {
    // Clamped because it is added to an iterator below, where a negative count or one above
    // kMaxArguments would leave the array.
    const int arguments = std::clamp(call.argumentCount, 0, kMaxArguments);
    const bool namesMapObject =
        std::any_of(targets.mapObject.begin(), targets.mapObject.begin() + arguments,
                    [](bool mapObject) { return mapObject; });
    // The search for a gone name is made only if some argument in use names a map object; -1 means
    // that nothing is gone.
    if (const int gone = namesMapObject ? call.FirstGoneArgument(scenario_) : -1; gone >= 0) {
        const std::string& group = call.function->group[gone];
        const ObjectKind kind = group == kZonesGroup ? ObjectKind::Zone : ObjectKind::MapGroup;
        Add(Severity::Error, ProblemKind::GoneObject, place,
            FillPlaces(TxtOr("txtProblemGoneObject",
                             "The map has no %s %s: the next map re-read removes this command"),
                       {KindWord(kind), Quoted(call.argumentName[gone])}));
        return; // its other arguments are numbered by a map it no longer fits
    }
    const Template& function = *call.function;
    for (int i = 0; i < call.argumentCount && i < kMaxArguments; ++i) {
        if (function.kind[i] != kArgSpecial)
            continue;
        // Only special arguments are tested here: a page argument is unfilled without a page,
        // another one when its value is -1. Plain group arguments are caught in Reference when
        // their index is out of range. Messages count from 1, so argument 0 is shown as 1.
        const bool unfilled = function.group[i] == "pages"sv ? !call.page : call.value[i] == -1;
        if (unfilled)
            Add(Severity::Error, ProblemKind::Unfilled, place,
                FillPlaces(TxtOr("txtProblemUnfilled", "Argument %s is not filled in"),
                           {std::to_string(i + 1)}));
    }
    for (int i = 0; i < arguments; ++i)
        if (const std::optional<ObjectRef> object = ReferenceOfTarget(
                targets.targets[static_cast<size_t>(i)], call.value[i], page, mapGroups_))
            Reference(call, place, i, *object, page);
}

void Checker::Reference(const TermCommand& call, const CommandPlace& place, int argument,
                        const ObjectRef& object, int page) {
    if (object.kind == ObjectKind::Page) {
        // Call has already reported this argument as not filled in.
        if (!call.page)
            return;
        // Cut at the first dot, since the file looked for ends in .gp: "intro.bmp" leads to
        // Missions\Pictures\intro.gp. A name without a dot is used whole. An empty one counts as
        // missing without a look at the disk, and no file is noted for it.
        const std::string picture = call.page->picture.substr(0, call.page->picture.find('.'));
        bool present = false;
        if (!picture.empty()) {
            std::filesystem::path file =
                GameFilePath(scenario_.GameDirectory(), "Missions\\Pictures\\" + picture + ".gp");
            std::error_code ec;
            // With an error code the call does not throw; a file that cannot be examined counts as
            // missing.
            present = std::filesystem::exists(file, ec);
            // Copied here first, because the line for inputs_ moves the path away.
            if (recording_)
                recording_->pictures.emplace_back(file, present);
            if (inputs_)
                inputs_->pictures.emplace_back(std::move(file), present);
        }
        if (!present)
            Add(Severity::Warning, ProblemKind::MissingPicture, place,
                FillPlaces(TxtOr("txtProblemMissingPicture",
                                 "The picture %s of briefing page %s is missing"),
                           {Quoted(call.page->picture), std::to_string(page)}));
        return;
    }
    // Catches unset values such as -1 and values past the end of the list. It must come before
    // Record and NoteUse, which use the index unchecked.
    if (!Names(object.kind, object.index)) {
        if (object.kind == ObjectKind::Trigger)
            Add(Severity::Error, ProblemKind::NoSuchTrigger, place,
                FillPlaces(TxtOr("txtProblemNoTrigger", "Argument %s names no trigger"),
                           {std::to_string(argument + 1)}));
        else
            Add(Severity::Error, ProblemKind::Unfilled, place,
                FillPlaces(TxtOr("txtProblemUnfilled", "Argument %s is not filled in"),
                           {std::to_string(argument + 1)}));
        return;
    }
    // Recorded even if an earlier trigger already holds the first use. Should that trigger change
    // or go, a replay of this one has to supply the place.
    if (recording_)
        Record(object.kind, object.index, place);
    // Keeps a copy, as PlaceAt stores only a pointer and needs a place that outlives this call.
    if (PlaceAt* first = NoteUse(object.kind, object.index, place.condition))
        *first = {&firstPlaces_.emplace_back(place), place.trigger};
}

Checker::PlaceAt* Checker::NoteUse(ObjectKind kind, int index, bool condition) {
    std::vector<Uses>& uses = uses_[static_cast<size_t>(kind)];
    // Sized at the first use of the kind and not resized afterwards, so the returned pointer stays
    // good.
    if (uses.empty())
        uses.resize(static_cast<size_t>(CountOf(kind)));
    Uses& use = uses[static_cast<size_t>(index)];
    use.referred = true;
    PlaceAt& first = condition ? use.firstTest : use.firstSet;
    return first ? nullptr : &first;
}

void Checker::Record(ObjectKind kind, int index, const CommandPlace& place) {
    std::vector<int>& recordedIn = recordedIn_[static_cast<size_t>(kind)];
    if (recordedIn.empty())
        recordedIn.resize(2 * static_cast<size_t>(CountOf(kind)), 0);
    // Each object has two neighbouring slots, set and then test: object 3 uses 6 for a set and 7
    // for a test. Comparing with the number of the current trigger saves clearing the list between
    // triggers.
    int& last = recordedIn[2 * static_cast<size_t>(index) + (place.condition ? 1 : 0)];
    if (last == recordingNumber_)
        return;
    last = recordingNumber_;
    // uses and usePlaces grow together, and Replay pairs them by position.
    recording_->uses.push_back({kind, index, place.condition});
    recording_->usePlaces.push_back(place);
}

void Checker::ScriptPath() {
    const std::string& name = scenario_.MissionName();
    // A mission without a name is passed over. The problem belongs to no trigger, so its place is
    // empty.
    if (!name.empty() && !files::ScriptPathFits(files::MissionScriptPath(name)))
        Add(Severity::Error, ProblemKind::ScriptPathTooLong, {},
            FillPlaces(TxtOr("txtProblemScriptPath",
                             "The mission name %s is too long: its script path does not fit "
                             "into the map"),
                       {Quoted(name)}));
}

const std::vector<std::string>& Checker::NamesOf(ObjectKind kind) {
    auto [names, added] = names_.try_emplace(kind);
    if (added)
        names->second = ObjectNames(scenario_, kind);
    return names->second;
}

int Checker::CountOf(ObjectKind kind) {
    int& count = counts_[static_cast<size_t>(kind)];
    if (count < 0)
        count = ObjectCount(scenario_, kind);
    return count;
}

bool Checker::Names(ObjectKind kind, int index) {
    return index >= 0 && index < CountOf(kind);
}

// Gives the kind's word and the quoted name, such as timer "Alarm". The object must exist, since
// the index is not checked.
std::string Checker::ObjectText(const ObjectRef& object) {
    return KindWord(object.kind) + " " +
           Quoted(NamesOf(object.kind)[static_cast<size_t>(object.index)]);
}

// Conditions read timers, switches and objectives, actions write them.
void Checker::ReadsAndWrites() {
    for (const ObjectKind kind : {ObjectKind::Timer, ObjectKind::Switch, ObjectKind::Objective}) {
        // Empty if no valid reference to the kind was met, and then there is nothing to compare.
        // An object neither tested nor set gives no problem here; the loop over named objects
        // below deals with unused ones.
        const std::vector<Uses>& uses = uses_[static_cast<size_t>(kind)];
        for (size_t i = 0; i < uses.size(); ++i) {
            const ObjectRef object{kind, static_cast<int>(i)};
            if (uses[i].firstTest && !uses[i].firstSet)
                Add(Severity::Warning, ProblemKind::TestedNeverSet, uses[i].firstTest.Get(),
                    FillPlaces(TxtOr("txtProblemTestedNeverSet",
                                     "The %s is tested by conditions, but no action sets it"),
                               {ObjectText(object)}));
            if (uses[i].firstSet && !uses[i].firstTest)
                Add(Severity::Warning, ProblemKind::SetNeverTested, uses[i].firstSet.Get(),
                    FillPlaces(TxtOr("txtProblemSetNeverTested",
                                     "The %s is set by actions, but no condition tests it"),
                               {ObjectText(object)}));
        }
    }
    // Named objects: a name other than the one a new mission gives them.
    const struct {
        ObjectKind kind;
        const char* prefix;
        const char* suffix;
    } named[] = {{ObjectKind::Timer, "txtTimer", ""},
                 {ObjectKind::Switch, "txtSwitch", ""},
                 {ObjectKind::DynGroup, "txtDynGroup", "_Dyn"}};
    for (const auto& group : named) {
        const std::vector<std::string>& names = NamesOf(group.kind);
        const std::vector<Uses>& uses = uses_[static_cast<size_t>(group.kind)];
        for (size_t i = 0; i < names.size(); ++i) {
            // The size test covers kinds without any reference, whose list is still empty.
            const bool referred = i < uses.size() && uses[i].referred;
            // An unused object is reported only if it was renamed. If the text for txtTimer is
            // "Timer", then timer 3 counts as unnamed while it is called "Timer3"; a dynamic group
            // needs "_Dyn" after the number as well.
            if (referred || names[i] == Txt(group.prefix) + std::to_string(i) + group.suffix)
                continue;
            Add(Severity::Warning, ProblemKind::Unused, {},
                FillPlaces(TxtOr("txtProblemUnused", "The %s is named, but no command uses it"),
                           {ObjectText({group.kind, static_cast<int>(i)})}));
        }
    }
}

void Checker::Triggers(const KeptChecks* kept) {
    const std::vector<bool> namedBefore = NamedBefore(kept);
    for (int t = 0; t < scenario_.Triggers().Count(); ++t) {
        if (namedBefore[static_cast<size_t>(t)])
            Add(Severity::Warning, ProblemKind::SameName, TriggerPlace(t),
                FillPlaces(TxtOr("txtProblemSameName", "An earlier trigger is named %s too"),
                           {Quoted(TriggerAt(t).Name())}));
        // Needs the list that Calls has just stored, with one entry per trigger.
        const bool noActions = kept ? kept->triggers[static_cast<size_t>(t)].noActions
                                    : TriggerAt(t).actions.Count() == 0;
        if (noActions)
            Add(Severity::Warning, ProblemKind::NoActions, TriggerPlace(t),
                TxtOr("txtProblemNoActions", "The trigger has no actions"));
    }
}

// With `kept`, by the hashes of the names it holds: the names are compared
// only where two hashes are the same, so that the names of the triggers not
// checked again are not read. Two different names with the same hash send it
// to the names themselves.
std::vector<bool> Checker::NamedBefore(const KeptChecks* kept) const {
    const size_t count = static_cast<size_t>(scenario_.Triggers().Count());
    std::vector<bool> named(count, false);
    if (kept) {
        std::unordered_map<std::size_t, int> firstWithHash;
        firstWithHash.reserve(count);
        bool sameHashOtherName = false;
        for (int t = 0; t < static_cast<int>(count) && !sameHashOtherName; ++t) {
            const auto [first, added] =
                firstWithHash.try_emplace(kept->triggers[static_cast<size_t>(t)].nameHash, t);
            if (added)
                continue;
            // The map holds only the first trigger of each hash, so one comparison is enough while
            // equal hashes mean equal names. For the names A, B, A the third is compared with the
            // first and marked. Once two names differ under one hash this no longer holds, and the
            // loop stops.
            named[static_cast<size_t>(t)] = TriggerAt(first->second).Name() == TriggerAt(t).Name();
            sameHashOtherName = !named[static_cast<size_t>(t)];
        }
        if (!sameHashOtherName)
            return named;
        // Drops the partial result, so that the full pass starts afresh.
        named.assign(count, false);
    }
    std::unordered_set<std::string_view> names;
    names.reserve(count);
    // insert reports false in second when the name is already there, so the first trigger with a
    // name stays unmarked and the later ones are marked.
    for (int t = 0; t < static_cast<int>(count); ++t)
        named[static_cast<size_t>(t)] = !names.insert(TriggerAt(t).Name()).second;
    return named;
}

} // namespace

std::vector<Problem> CheckProblems(const Scenario& scenario,
                                   const std::vector<files::DroppedStatement>& leftOut,
                                   CheckInputs* inputs, KeptChecks* kept) {
    // Starts the inputs afresh with no pictures; Calls adds those as it walks or replays. Both
    // inputs and kept may be null.
    if (inputs)
        *inputs = {scenario.Zones(), scenario.MapGroups(), scenario.MissionName(), {}};
    Checker checker(scenario, inputs);
    checker.LeftOut(leftOut);
    checker.ScriptPath();
    checker.Calls(kept);
    checker.ReadsAndWrites();
    checker.Triggers(kept);
    std::vector<Problem> problems = checker.Take();
    // Checked where asserts are: an edit that forgot to mark its trigger.
    assert(!kept || problems == CheckProblems(scenario, leftOut));
    return problems;
}

// Compares the names first and goes to the disk only if they are unchanged. A picture that
// appeared counts as a change just like one that vanished. Edits to the calls themselves are not
// noticed here.
bool InputsAsChecked(const Scenario& scenario, const CheckInputs& inputs) {
    const TextList& zones = scenario.Zones();
    const TextList& groups = scenario.MapGroups();
    if (!std::equal(zones.begin(), zones.end(), inputs.zones.begin(), inputs.zones.end()) ||
        !std::equal(groups.begin(), groups.end(), inputs.mapGroups.begin(),
                    inputs.mapGroups.end()) ||
        scenario.MissionName() != inputs.missionName)
        return false;
    return std::all_of(inputs.pictures.begin(), inputs.pictures.end(), [](const auto& picture) {
        std::error_code ec;
        return std::filesystem::exists(picture.first, ec) == picture.second;
    });
}

int CountErrors(const std::vector<Problem>& problems) {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(), [](const Problem& p) {
        return p.severity == Severity::Error;
    }));
}

} // namespace plotwright::editing
