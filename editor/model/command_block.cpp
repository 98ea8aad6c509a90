/*
 * Copies, recomposes and validates the two container commands by passing each step to their
 * condition sets and command lists. The work recurses: a trigger's action list calls the same
 * virtual method on an IF block, which passes it on to its own branches.
 */
#include "editor/model/command_block.h"

#include "editor/model/string_table.h"

#include <atomic>

namespace plotwright::model {

void CommandBlock::UpdateText(const Scenario& scenario) {
    conditions.UpdateText(scenario);
    actions.UpdateTexts(scenario);
}

std::uint64_t NextEditStamp() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough, as only the atomic add has to keep the numbers distinct. Counting
    // starts at 1, so the stamp 0 of an empty SeenTrigger matches no early trigger.
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<Command> CommandBlock::Clone() const {
    // The edit stamp is not copied: the clone draws a new one, so a view does not take it for its
    // source.
    auto copy = std::make_unique<CommandBlock>();
    copy->type = type;
    copy->text = text;
    copy->conditions.Assign(conditions);
    copy->actions.Assign(actions);
    copy->repeatCount = repeatCount;
    return copy;
}

int CommandBlock::Validate(const Scenario& scenario) {
    conditions.PurgeInvalid(scenario);
    actions.PurgeInvalid(scenario);
    // A list drops whatever returns something other than -1, so this value keeps the trigger in
    // place even when its own lists were emptied.
    return -1;
}

void IfBlock::CopyFrom(const Command& other) {
    Command::CopyFrom(other);
    if (const auto* block = dynamic_cast<const IfBlock*>(&other); block && block != this) {
        conditions.Assign(block->conditions);
        thenActions.Assign(block->thenActions);
        elseActions.Assign(block->elseActions);
    }
}

void IfBlock::UpdateText(const Scenario& scenario) {
    // Must come first, as the IF line is built from the text composed here.
    conditions.UpdateText(scenario);
    text = Txt("txtIfSmall") + conditions.text;
    // The branches are recomposed too: a cloned IF block's commands have no
    // argument texts until then, and the validity test reads those.
    thenActions.UpdateTexts(scenario);
    elseActions.UpdateTexts(scenario);
}

std::unique_ptr<Command> IfBlock::Clone() const {
    auto copy = std::make_unique<IfBlock>();
    copy->type = type;
    copy->text = text;
    copy->conditions.Assign(conditions);
    copy->thenActions.Assign(thenActions);
    copy->elseActions.Assign(elseActions);
    return copy;
}

int IfBlock::Validate(const Scenario& scenario) {
    conditions.PurgeInvalid(scenario);
    thenActions.PurgeInvalid(scenario);
    elseActions.PurgeInvalid(scenario);
    return -1;
}

} // namespace plotwright::model
