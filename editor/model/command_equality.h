#pragma once
// Whether two commands are the same command: the same kind, function, form,
// argument values and page, the same name and repeat count of a trigger, the
// same lists in the same order. The composed texts are left out: they follow
// from the rest.

#include "editor/model/command.h"
#include "editor/model/command_seq.h"

namespace plotwright::model {

bool SameCommand(const Command& a, const Command& b);
bool SameCommands(const CommandSeq& a, const CommandSeq& b);

} // namespace plotwright::model
