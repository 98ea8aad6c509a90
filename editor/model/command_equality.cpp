#include "editor/model/command_equality.h"

#include "editor/model/command_block.h"
#include "editor/model/term_command.h"

#include <algorithm>

namespace plotwright::model {

namespace {

bool SameTerm(const TermCommand& a, const TermCommand& b) {
    if (a.function != b.function || a.argumentCount != b.argumentCount || a.form != b.form)
        return false;
    const int count = std::clamp(a.argumentCount, 0, kMaxArguments);
    if (!std::equal(a.value.begin(), a.value.begin() + count, b.value.begin()))
        return false;
    if (!a.page || !b.page)
        return !a.page && !b.page;
    return *a.page == *b.page;
}

} // namespace

bool SameCommands(const CommandSeq& a, const CommandSeq& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!SameCommand(*a.GetUnchecked(i), *b.GetUnchecked(i)))
            return false;
    return true;
}

bool SameCommand(const Command& a, const Command& b) {
    if (a.type != b.type)
        return false;
    const auto* termA = dynamic_cast<const TermCommand*>(&a);
    const auto* termB = dynamic_cast<const TermCommand*>(&b);
    if (termA || termB)
        return termA && termB && SameTerm(*termA, *termB);
    const auto* triggerA = dynamic_cast<const CommandBlock*>(&a);
    const auto* triggerB = dynamic_cast<const CommandBlock*>(&b);
    if (triggerA || triggerB)
        return triggerA && triggerB && triggerA->text == triggerB->text &&
               triggerA->repeatCount == triggerB->repeatCount &&
               SameCommands(triggerA->conditions.conditions, triggerB->conditions.conditions) &&
               SameCommands(triggerA->actions, triggerB->actions);
    const auto* blockA = dynamic_cast<const IfBlock*>(&a);
    const auto* blockB = dynamic_cast<const IfBlock*>(&b);
    return blockA && blockB &&
           SameCommands(blockA->conditions.conditions, blockB->conditions.conditions) &&
           SameCommands(blockA->thenActions, blockB->thenActions) &&
           SameCommands(blockA->elseActions, blockB->elseActions);
}

} // namespace plotwright::model
