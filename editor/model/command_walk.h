#pragma once
// Visiting every single call (TermCommand) inside a command: a trigger's
// conditions, then its actions, each IF block's conditions, THEN and ELSE
// actions in turn: the order in which the script lists them.

#include "editor/model/command.h"
#include "editor/model/command_seq.h"
#include "editor/model/term_command.h"

#include <functional>

namespace plotwright::model {

void ForEachTermCommand(Command& command, const std::function<void(TermCommand&)>& visit);
void ForEachTermCommand(const Command& command,
                        const std::function<void(const TermCommand&)>& visit);

// For a walk over the triggers of a list, called at trigger `at`: asks for
// what the walk reads first of the triggers after it, each step with what
// the step before brought into the cache: the trigger three places on, the
// lists of the one two places on, the first commands of the next one's. The
// triggers and their lists lie apart on the heap; this overlaps those reads
// with the walk instead of waiting for each in turn.
void PrefetchTriggersAhead(const CommandSeq& triggers, int at);

} // namespace plotwright::model
