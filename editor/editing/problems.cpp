#include "editor/editing/problems.h"

#include "editor/files/map_file.h"
#include "editor/files/map_scenario.h"
#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "editor/model/text_file.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace plotwright::editing {

using namespace plotwright::model;

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

class Checker {
public:
    explicit Checker(const Scenario& scenario) : scenario_(scenario) {}

    void Add(Severity severity, ProblemKind kind, const CommandPlace& place, std::string text) {
        problems_.push_back({severity, kind, place, std::move(text), std::nullopt});
    }

    void LeftOut(const std::vector<files::DroppedStatement>& statements);
    void Calls();
    void ScriptPath();
    void ReadsAndWrites();
    void Triggers();

    std::vector<Problem> Take() {
        std::stable_sort(
            problems_.begin(), problems_.end(), [](const Problem& a, const Problem& b) {
                return a.severity == Severity::Error && b.severity == Severity::Warning;
            });
        return std::move(problems_);
    }

private:
    void Call(const TermCommand& call, const CommandPlace& place, int page);
    // Whether the object exists, by the names of its kind (read once).
    bool Names(ObjectKind kind, int index);
    std::string ObjectText(const ObjectRef& object);

    const Scenario& scenario_;
    std::vector<Problem> problems_;
    std::map<ObjectKind, std::vector<std::string>> names_;
};

void Checker::LeftOut(const std::vector<files::DroppedStatement>& statements) {
    const std::string form =
        TxtOr("txtProblemLeftOut",
              "%s was left out when the mission was read: an argument names no object of the map");
    for (const files::DroppedStatement& statement : statements) {
        const CommandPlace place =
            statement.trigger >= 0 && statement.trigger < scenario_.Triggers().Count()
                ? TriggerPlace(statement.trigger)
                : CommandPlace{};
        Add(Severity::Error, ProblemKind::LeftOut, place, FillPlaces(form, {statement.text}));
        problems_.back().where = statement.where;
    }
}

void Checker::Calls() {
    int pages = 0;
    ForEachCallPlace(scenario_, [&](const TermCommand& call, const CommandPlace& place) {
        if (!call.function)
            return;
        const std::string& name = call.function->name;
        Call(call, place, name == "ShowPageEx" || name == "AskQuestionEx" ? pages++ : -1);
    });
}

void Checker::Call(const TermCommand& call, const CommandPlace& place, int page) {
    if (const int gone = call.FirstGoneArgument(scenario_); gone >= 0) {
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
        const bool unfilled = function.group[i] == "pages" ? !call.page : call.value[i] == -1;
        if (unfilled)
            Add(Severity::Error, ProblemKind::Unfilled, place,
                FillPlaces(TxtOr("txtProblemUnfilled", "Argument %s is not filled in"),
                           {std::to_string(i + 1)}));
    }
    for (const ArgumentRef& reference : ReferencesOf(scenario_, call, page)) {
        const ObjectRef& object = reference.object;
        if (object.kind == ObjectKind::Page) {
            if (!call.page)
                continue;
            const std::string picture = call.page->picture.substr(0, call.page->picture.find('.'));
            std::error_code ec;
            if (picture.empty() ||
                !std::filesystem::exists(GameFilePath(scenario_.GameDirectory(),
                                                      "Missions\\Pictures\\" + picture + ".gp"),
                                         ec))
                Add(Severity::Warning, ProblemKind::MissingPicture, place,
                    FillPlaces(TxtOr("txtProblemMissingPicture",
                                     "The picture %s of briefing page %s is missing"),
                               {Quoted(call.page->picture), std::to_string(page)}));
            continue;
        }
        if (Names(object.kind, object.index))
            continue;
        if (object.kind == ObjectKind::Trigger)
            Add(Severity::Error, ProblemKind::NoSuchTrigger, place,
                FillPlaces(TxtOr("txtProblemNoTrigger", "Argument %s names no trigger"),
                           {std::to_string(reference.argument + 1)}));
        else
            Add(Severity::Error, ProblemKind::Unfilled, place,
                FillPlaces(TxtOr("txtProblemUnfilled", "Argument %s is not filled in"),
                           {std::to_string(reference.argument + 1)}));
    }
}

void Checker::ScriptPath() {
    const std::string& name = scenario_.MissionName();
    if (!name.empty() && !files::ScriptPathFits(files::MissionScriptPath(name)))
        Add(Severity::Error, ProblemKind::ScriptPathTooLong, {},
            FillPlaces(TxtOr("txtProblemScriptPath",
                             "The mission name %s is too long: its script path does not fit "
                             "into the map"),
                       {Quoted(name)}));
}

bool Checker::Names(ObjectKind kind, int index) {
    auto [names, added] = names_.try_emplace(kind);
    if (added)
        names->second = ObjectNames(scenario_, kind);
    return index >= 0 && index < static_cast<int>(names->second.size());
}

std::string Checker::ObjectText(const ObjectRef& object) {
    Names(object.kind, object.index);
    return KindWord(object.kind) + " " +
           Quoted(names_[object.kind][static_cast<size_t>(object.index)]);
}

// Conditions read timers, switches and objectives, actions write them.
void Checker::ReadsAndWrites() {
    struct Uses {
        std::optional<CommandPlace> firstTest, firstSet;
    };
    std::map<std::pair<ObjectKind, int>, Uses> uses;
    std::set<std::pair<ObjectKind, int>> referred;
    ForEachReference(scenario_, [&](const TermCommand&, const CommandPlace& place,
                                    const ArgumentRef& reference) {
        const ObjectRef& object = reference.object;
        referred.insert({object.kind, object.index});
        if (object.kind != ObjectKind::Timer && object.kind != ObjectKind::Switch &&
            object.kind != ObjectKind::Objective)
            return;
        Uses& use = uses[{object.kind, object.index}];
        std::optional<CommandPlace>& first = place.condition ? use.firstTest : use.firstSet;
        if (!first)
            first = place;
    });
    for (const auto& [key, use] : uses) {
        const ObjectRef object{key.first, key.second};
        if (!Names(object.kind, object.index))
            continue; // reported as unfilled
        if (use.firstTest && !use.firstSet)
            Add(Severity::Warning, ProblemKind::TestedNeverSet, *use.firstTest,
                FillPlaces(TxtOr("txtProblemTestedNeverSet",
                                 "The %s is tested by conditions, but no action sets it"),
                           {ObjectText(object)}));
        if (use.firstSet && !use.firstTest)
            Add(Severity::Warning, ProblemKind::SetNeverTested, *use.firstSet,
                FillPlaces(TxtOr("txtProblemSetNeverTested",
                                 "The %s is set by actions, but no condition tests it"),
                           {ObjectText(object)}));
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
        Names(group.kind, 0);
        const std::vector<std::string>& names = names_[group.kind];
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string initial = Txt(group.prefix) + std::to_string(i) + group.suffix;
            if (names[i] == initial || referred.count({group.kind, static_cast<int>(i)}))
                continue;
            Add(Severity::Warning, ProblemKind::Unused, {},
                FillPlaces(TxtOr("txtProblemUnused", "The %s is named, but no command uses it"),
                           {ObjectText({group.kind, static_cast<int>(i)})}));
        }
    }
}

void Checker::Triggers() {
    std::set<std::string> names;
    const CommandSeq& triggers = scenario_.Triggers();
    for (int t = 0; t < triggers.Count(); ++t) {
        const auto& trigger = static_cast<const CommandBlock&>(*triggers.GetUnchecked(t));
        if (!names.insert(trigger.Name()).second)
            Add(Severity::Warning, ProblemKind::SameName, TriggerPlace(t),
                FillPlaces(TxtOr("txtProblemSameName", "An earlier trigger is named %s too"),
                           {Quoted(trigger.Name())}));
        if (trigger.actions.Count() == 0)
            Add(Severity::Warning, ProblemKind::NoActions, TriggerPlace(t),
                TxtOr("txtProblemNoActions", "The trigger has no actions"));
    }
}

} // namespace

std::vector<Problem> CheckProblems(const Scenario& scenario,
                                   const std::vector<files::DroppedStatement>& leftOut) {
    Checker checker(scenario);
    checker.LeftOut(leftOut);
    checker.ScriptPath();
    checker.Calls();
    checker.ReadsAndWrites();
    checker.Triggers();
    return checker.Take();
}

int CountErrors(const std::vector<Problem>& problems) {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(), [](const Problem& p) {
        return p.severity == Severity::Error;
    }));
}

} // namespace plotwright::editing
