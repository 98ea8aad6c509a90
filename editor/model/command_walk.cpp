/*
 * Visits the calls under a command in list order, going down through triggers and IF blocks. The
 * two public overloads share one pair of templates, in which C is the command type and T the call
 * type with matching constness. The prefetch helper stands apart and only speeds up a walk over
 * triggers.
 */
#include "editor/model/command_walk.h"

#include "editor/model/command_block.h"
#include "editor/model/command_cast.h"

namespace plotwright::model {

namespace {

// Declared ahead because WalkList and Walk call each other.
template <class C, class T, class Visit> void Walk(C& command, const Visit& visit);

template <class C, class T, class Visit> void WalkList(const CommandSeq& list, const Visit& visit) {
    list.ForEachPrefetched([&visit](Command& command) { Walk<C, T>(command, visit); });
}

template <class C, class T, class Visit> void Walk(C& command, const Visit& visit) {
    if (auto* term = CommandAs<T>(&command)) {
        visit(*term);
    } else if (auto* trigger = CommandAs<const CommandBlock>(&command)) {
        WalkList<C, T>(trigger->conditions.conditions, visit);
        WalkList<C, T>(trigger->actions, visit);
    } else if (auto* ifBlock = CommandAs<const IfBlock>(&command)) {
        WalkList<C, T>(ifBlock->conditions.conditions, visit);
        WalkList<C, T>(ifBlock->thenActions, visit);
        WalkList<C, T>(ifBlock->elseActions, visit);
    }
}

// Only the upper end is tested, so the position may run past the list but must not be negative.
const CommandBlock* TriggerAt(const CommandSeq& triggers, int at) {
    return at < triggers.Count() ? CommandAs<const CommandBlock>(triggers.GetUnchecked(at))
                                 : nullptr;
}

} // namespace

// Works in stages: at position 10 it asks for trigger 13, for the list arrays of trigger 12 and
// for the first commands of trigger 11. Each stage follows pointers that an earlier step of the
// walk has already requested.
void PrefetchTriggersAhead(const CommandSeq& triggers, int at) {
    // A trigger's lists lie in its third cache line.
    triggers.Prefetch(at + 3, 3);
    if (const CommandBlock* trigger = TriggerAt(triggers, at + 2)) {
        trigger->conditions.conditions.PrefetchList();
        trigger->actions.PrefetchList();
    }
    if (const CommandBlock* trigger = TriggerAt(triggers, at + 1))
        for (int i = 0; i < CommandSeq::kPrefetchAhead; ++i) {
            trigger->conditions.conditions.Prefetch(i);
            trigger->actions.Prefetch(i);
        }
}

void ForEachTermCommand(Command& command, const std::function<void(TermCommand&)>& visit) {
    Walk<Command, TermCommand>(command, visit);
}

void ForEachTermCommand(const Command& command,
                        const std::function<void(const TermCommand&)>& visit) {
    Walk<const Command, const TermCommand>(command, visit);
}

} // namespace plotwright::model
