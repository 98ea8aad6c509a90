#pragma once
// Visiting every single call (TermCommand) inside a command: a trigger's
// conditions, then its actions, each IF block's conditions, THEN and ELSE
// actions in turn: the order in which the script lists them.

#include "editor/model/command.h"
#include "editor/model/term_command.h"

#include <functional>

namespace plotwright::model {

void ForEachTermCommand(Command& command, const std::function<void(TermCommand&)>& visit);
void ForEachTermCommand(const Command& command,
                        const std::function<void(const TermCommand&)>& visit);

} // namespace plotwright::model
