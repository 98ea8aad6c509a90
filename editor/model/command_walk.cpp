#include "editor/model/command_walk.h"

#include "editor/model/command_block.h"

namespace plotwright::model {

namespace {

template <class C, class T, class Visit> void Walk(C& command, const Visit& visit);

template <class C, class T, class Visit> void WalkList(const CommandSeq& list, const Visit& visit) {
    list.ForEachPrefetched([&visit](Command& command) { Walk<C, T>(command, visit); });
}

template <class C, class T, class Visit> void Walk(C& command, const Visit& visit) {
    if (auto* term = dynamic_cast<T*>(&command)) {
        visit(*term);
    } else if (auto* trigger = dynamic_cast<const CommandBlock*>(&command)) {
        WalkList<C, T>(trigger->conditions.conditions, visit);
        WalkList<C, T>(trigger->actions, visit);
    } else if (auto* ifBlock = dynamic_cast<const IfBlock*>(&command)) {
        WalkList<C, T>(ifBlock->conditions.conditions, visit);
        WalkList<C, T>(ifBlock->thenActions, visit);
        WalkList<C, T>(ifBlock->elseActions, visit);
    }
}

} // namespace

void ForEachTermCommand(Command& command, const std::function<void(TermCommand&)>& visit) {
    Walk<Command, TermCommand>(command, visit);
}

void ForEachTermCommand(const Command& command,
                        const std::function<void(const TermCommand&)>& visit) {
    Walk<const Command, const TermCommand>(command, visit);
}

} // namespace plotwright::model
