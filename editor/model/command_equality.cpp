/*
 * Compares two command trees by structure. SameCommand settles the class of both sides, then
 * compares a call by its fields and a container through SameCommands, which calls SameCommand back
 * for each pair of members. The first difference ends the comparison.
 */
#include "editor/model/command_equality.h"

#include "editor/model/command_block.h"
#include "editor/model/term_command.h"

#include <algorithm>
#include <typeinfo>

namespace plotwright::model {

namespace {

bool SameTerm(const TermCommand& a, const TermCommand& b) {
    // The functions are compared by pointer, not by the content of their declarations.
    if (a.function != b.function || a.argumentCount != b.argumentCount || a.form != b.form)
        return false;
    // One count serves both sides, as the counts were just found equal. The clamp keeps the
    // comparison within kMaxArguments, and values past the count make no difference.
    const int count = std::clamp(a.argumentCount, 0, kMaxArguments);
    if (!std::equal(a.value.begin(), a.value.begin() + count, b.value.begin()))
        return false;
    // Two calls without a page match, while a page against none does not. Past this test both
    // pointers can be dereferenced.
    if (!a.page || !b.page)
        return !a.page && !b.page;
    return *a.page == *b.page;
}

} // namespace

bool SameCommands(const CommandSeq& a, const CommandSeq& b) {
    const int count = a.Count();
    // Equal counts also let the loop use GetUnchecked on both lists with one index.
    if (count != b.Count())
        return false;
    for (int i = 0; i < count; ++i) {
        a.Prefetch(i + CommandSeq::kPrefetchAhead);
        b.Prefetch(i + CommandSeq::kPrefetchAhead);
        if (!SameCommand(*a.GetUnchecked(i), *b.GetUnchecked(i)))
            return false;
    }
    return true;
}

bool SameCommand(const Command& a, const Command& b) {
    // The classes first: one cast then tells what both are.
    if (a.type != b.type || typeid(a) != typeid(b))
        return false;
    // The static_cast of b relies on the typeid test above.
    if (const auto* termA = dynamic_cast<const TermCommand*>(&a))
        return SameTerm(*termA, static_cast<const TermCommand&>(b));
    if (const auto* triggerA = dynamic_cast<const CommandBlock*>(&a)) {
        const auto& triggerB = static_cast<const CommandBlock&>(b);
        return triggerA->text == triggerB.text && triggerA->repeatCount == triggerB.repeatCount &&
               SameCommands(triggerA->conditions.conditions, triggerB.conditions.conditions) &&
               SameCommands(triggerA->actions, triggerB.actions);
    }
    const auto* blockA = dynamic_cast<const IfBlock*>(&a);
    if (!blockA)
        return false;
    const auto& blockB = static_cast<const IfBlock&>(b);
    return SameCommands(blockA->conditions.conditions, blockB.conditions.conditions) &&
           SameCommands(blockA->thenActions, blockB.thenActions) &&
           SameCommands(blockA->elseActions, blockB.elseActions);
}

} // namespace plotwright::model
