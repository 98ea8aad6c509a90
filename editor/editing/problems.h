#pragma once
// The problems check: one pass over a scenario (and its map's zones and
// groups) that lists what is wrong with the mission or likely a mistake,
// instead of changing anything. Errors are what the game cannot play or the
// next save or map re-read would lose; warnings are what is probably not meant.

#include "editor/editing/command_places.h"
#include "editor/editing/object_refs.h"
#include "editor/files/script_reader.h"
#include "editor/model/text_group.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plotwright::model {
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

// Every problem of the scenario, errors first, each group in script order.
// `leftOut` are the statements the reader left out when the mission was read.
// With `inputs`, what the check read is put there.
std::vector<Problem> CheckProblems(const model::Scenario& scenario,
                                   const std::vector<files::DroppedStatement>& leftOut = {},
                                   CheckInputs* inputs = nullptr);

// Whether the map, the mission's name and the pictures are as `inputs` has them.
bool InputsAsChecked(const model::Scenario& scenario, const CheckInputs& inputs);

int CountErrors(const std::vector<Problem>& problems);

} // namespace plotwright::editing
