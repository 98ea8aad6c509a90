/*
 * Turns a command place into an output line. ScriptLocationOf and TriggerNameOf look up the
 * position and the trigger name independently, and PlaceLine joins both with the text. Names and
 * text arrive as 1251 and leave as UTF-8, while the file name is passed through as given.
 */
#include "editor/cli/script_lines.h"

#include "editor/model/command_block.h"
#include "editor/model/scenario.h"
#include "platform/cp1251.h"

namespace plotwright::cli {

using namespace plotwright::model;

namespace {

const CommandBlock* TriggerOf(const Scenario& scenario, const editing::CommandPlace& place) {
    const CommandSeq& triggers = scenario.Triggers();
    // A negative or too large index means the place has no trigger; it is rejected here, before
    // GetUnchecked.
    if (place.trigger < 0 || place.trigger >= triggers.Count())
        return nullptr;
    // The downcast relies on the trigger list holding CommandBlock objects and nothing else.
    return static_cast<const CommandBlock*>(triggers.GetUnchecked(place.trigger));
}

} // namespace

std::optional<files::ScriptLocation> ScriptLocationOf(const Scenario& scenario,
                                                      const files::ScriptPlaces& places,
                                                      const editing::CommandPlace& place) {
    const Command* command = place.command;
    if (!command)
        command = TriggerOf(scenario, place);
    if (!command)
        return std::nullopt;
    return places.Find(command);
}

std::string LocationPrefix(const std::string& file,
                           const std::optional<files::ScriptLocation>& location) {
    if (!location)
        return file;
    return file + ":" + std::to_string(location->line) + ":" + std::to_string(location->column);
}

std::optional<std::string> TriggerNameOf(const Scenario& scenario,
                                         const editing::CommandPlace& place) {
    const CommandBlock* trigger = TriggerOf(scenario, place);
    if (!trigger)
        return std::nullopt;
    return platform::Cp1251ToUtf8(trigger->Name());
}

// A place without a trigger keeps an empty name field, so with no location either the line reads
// "FILE: : TEXT".
std::string PlaceLine(const Scenario& scenario, const files::ScriptPlaces& places,
                      const std::string& file, const editing::CommandPlace& place,
                      std::string_view text) {
    return LocationPrefix(file, ScriptLocationOf(scenario, places, place)) + ": " +
           TriggerNameOf(scenario, place).value_or("") + ": " + platform::Cp1251ToUtf8(text);
}

} // namespace plotwright::cli
