#pragma once
// The problems check: one pass over a scenario (and its map's zones and
// groups) that lists what is wrong with the mission or likely a mistake,
// instead of changing anything. Errors are what the game cannot play or the
// next save or map re-read would lose; warnings are what is probably not meant.

#include "editor/editing/command_places.h"
#include "editor/editing/object_refs.h"
#include "editor/files/script_reader.h"
#include "editor/model/command_block.h"
#include "editor/model/text_group.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plotwright::model {
class CommandBlock;
class Scenario;
} // namespace plotwright::model

namespace plotwright::editing {

enum class Severity { Error, Warning };

enum class ProblemKind {
    LeftOut,           // a statement the reader left out (its object is not on the map)
    NoConditionsLeft,  // every condition of a trigger or IF block was left out
    GoneObject,        // a call names a zone or group the map no longer has
    Unfilled,          // an argument names nothing
    NoSuchTrigger,     // a trigger-number argument names no trigger
    ScriptPathTooLong, // the mission's script path does not fit the map's field
    TestedNeverSet,    // conditions test a timer, switch or objective no action sets
    SetNeverTested,    // actions set one that no condition tests
    Unused,            // a named timer, switch or dynamic group no call refers to
    SameName,          // a trigger has the name of an earlier one
    NoActions,         // a trigger without actions
    MissingPicture,    // a briefing page's picture file is missing
};

struct Problem {
    Severity severity = Severity::Error;
    ProblemKind kind = ProblemKind::LeftOut;
    CommandPlace place;
    std::string text; // 1251
    // The place in the mission script, for a statement the reader left out.
    std::optional<files::ScriptLocation> where;
    bool operator==(const Problem&) const = default;
};

// What a check read besides the scenario's edit state: the map's zones and
// groups, the mission's name and the briefing pictures it looked for. While
// these stay as they were and the scenario is unchanged, a check again would
// give the same problems.
struct CheckInputs {
    model::TextList zones;
    model::TextList mapGroups;
    std::string missionName;
    std::vector<std::pair<std::filesystem::path, bool>> pictures; // and whether each was there
};

// What a check found in each trigger's calls, kept for the next check: a
// trigger it saw with the same edit stamp (CommandBlock::EditStamp) is not
// looked at again while no wide change came (Scenario::WideChanges) and the
// map's objects, the number of triggers and of each kind of object and the
// game directory stay as they were. Its keeper forgets it when a trigger may
// have changed unmarked, or a briefing picture may have come or gone.
struct KeptChecks {
    struct Use {
        ObjectKind kind;
        int index;
        bool condition; // a condition tests the object, else an action sets it
    };
    struct Trigger {
        model::SeenTrigger seen;
        int firstPage = 0; // the number of its first briefing page
        int pages = 0;
        std::vector<Problem> problems;
        // The first test and the first set of each object its calls refer to,
        // in script order, and their places: a later reference in the same
        // trigger is never the mission's first.
        std::vector<Use> uses;
        std::vector<CommandPlace> usePlaces;
        std::vector<std::pair<std::filesystem::path, bool>> pictures;
        std::size_t nameHash = 0; // of the trigger's name
        bool noActions = false;
    };
    void Forget() { *this = KeptChecks(); }

    std::vector<Trigger> triggers;
    // What they were checked against.
    bool valid = false;
    std::uint64_t wideChanges = 0;
    model::TextList zones;
    model::TextList mapGroups;
    std::vector<int> counts; // of the triggers, then of each text group's texts
    std::string gameDirectory;
};

// Every problem of the scenario, errors first, each group in script order.
// `leftOut` are the statements the reader left out when the mission was read.
// With `inputs`, what the check read is put there. With `kept`, the triggers
// found there unchanged are not checked again, and it keeps this check's.
std::vector<Problem> CheckProblems(const model::Scenario& scenario,
                                   const std::vector<files::DroppedStatement>& leftOut = {},
                                   CheckInputs* inputs = nullptr, KeptChecks* kept = nullptr);

// Whether the map, the mission's name and the pictures are as `inputs` has them.
bool InputsAsChecked(const model::Scenario& scenario, const CheckInputs& inputs);

int CountErrors(const std::vector<Problem>& problems);

} // namespace plotwright::editing
