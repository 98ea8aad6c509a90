#include "editor/model/command_walk.h"

#include "editor/model/command_block.h"

namespace plotwright::model {

namespace {

template <class C, class T, class Visit> void Walk(C& command, const Visit& visit) {
    if (auto* term = dynamic_cast<T*>(&command)) {
        visit(*term);
    } else if (auto* trigger = dynamic_cast<const CommandBlock*>(&command)) {
        for (const auto& condition : trigger->conditions.conditions)
            Walk<C, T>(*condition, visit);
        for (const auto& action : trigger->actions)
            Walk<C, T>(*action, visit);
    } else if (auto* ifBlock = dynamic_cast<const IfBlock*>(&command)) {
        for (const auto& condition : ifBlock->conditions.conditions)
            Walk<C, T>(*condition, visit);
        for (const auto& action : ifBlock->thenActions)
            Walk<C, T>(*action, visit);
        for (const auto& action : ifBlock->elseActions)
            Walk<C, T>(*action, visit);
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
