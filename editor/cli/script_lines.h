#pragma once
// Lines of plotwright-cli that point into a mission script: a place of the
// opened mission (a trigger, an IF block, a call) as "FILE:LINE:COL", where
// the reader found it, and the name of its trigger, both in UTF-8.

#include "editor/editing/command_places.h"
#include "editor/files/script_reader.h"

#include <optional>
#include <string>
#include <string_view>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::cli {

// Where the reader found the place: its call or IF block, else its trigger's
// CONDITION keyword; nothing for the mission as a whole. The scenario must be
// the one the reader filled `places` for, unchanged since.
std::optional<files::ScriptLocation> ScriptLocationOf(const model::Scenario& scenario,
                                                      const files::ScriptPlaces& places,
                                                      const editing::CommandPlace& place);

// "FILE:LINE:COL", or "FILE" without a location.
std::string LocationPrefix(const std::string& file,
                           const std::optional<files::ScriptLocation>& location);

// The name of the place's trigger in UTF-8; nothing for the mission.
std::optional<std::string> TriggerNameOf(const model::Scenario& scenario,
                                         const editing::CommandPlace& place);

// "FILE:LINE:COL: TRIGGER: TEXT": a line of xref and find; `text` is 1251.
std::string PlaceLine(const model::Scenario& scenario, const files::ScriptPlaces& places,
                      const std::string& file, const editing::CommandPlace& place,
                      std::string_view text);

} // namespace plotwright::cli
