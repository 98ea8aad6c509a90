#pragma once
// The problems check: one pass over a scenario (and its map's zones and
// groups) that lists what is wrong with the mission or likely a mistake,
// instead of changing anything. Errors are what the game cannot play or the
// next save or map re-read would lose; warnings are what is probably not meant.

#include "editor/editing/command_places.h"
#include "editor/editing/object_refs.h"
#include "editor/files/script_reader.h"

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

// Every problem of the scenario, errors first, each group in script order.
// `leftOut` are the statements the reader left out when the mission was read.
std::vector<Problem> CheckProblems(const model::Scenario& scenario,
                                   const std::vector<files::DroppedStatement>& leftOut = {});

int CountErrors(const std::vector<Problem>& problems);

} // namespace plotwright::editing
