/*
 * Keeps an ordered list of commands that it alone owns, so erasing or replacing an element deletes
 * the command and leaves pointers from Get dangling, while a swap keeps them valid. InsertAfter
 * and Remove throw on a bad index; the other edits by index leave the list unchanged. Updating and
 * purging go through the virtual methods of Command, which lets containers handle their own lists.
 */
#include "editor/model/command_seq.h"

#include "editor/model/check.h"

#include <utility>

namespace plotwright::model {

Command* CommandSeq::Get(int i) const {
    if (i < 0 || i >= Count())
        return nullptr;
    return items_[static_cast<size_t>(i)].get();
}

void CommandSeq::Set(int i, const Command& command) {
    if (i < 0 || i >= Count())
        return;
    // The clone is complete before the old command is deleted, so the argument may be that very
    // element.
    items_[static_cast<size_t>(i)] = command.Clone();
}

void CommandSeq::InsertAfter(int i, std::unique_ptr<Command> command) {
    Check(i >= -1 && i <= Count() - 1, "Cannot insert element to the list.");
    // With i = -1 this inserts at begin(), and with i = Count() - 1 at end().
    items_.insert(items_.begin() + (i + 1), std::move(command));
}

void CommandSeq::Append(std::unique_ptr<Command> command) {
    items_.push_back(std::move(command));
}

std::unique_ptr<Command> CommandSeq::Remove(int i) {
    Check(i >= 0 && i < Count(), "List index when deleting is out of bounds.");
    // Ownership is moved out first, as the erase would otherwise delete the command.
    std::unique_ptr<Command> removed = std::move(items_[static_cast<size_t>(i)]);
    items_.erase(items_.begin() + i);
    return removed;
}

int CommandSeq::Delete(int i) {
    if (i < 0 || i >= Count())
        return -1;
    items_.erase(items_.begin() + i);
    return Count();
}

int CommandSeq::MoveUp(int i) {
    if (i < 1 || i >= Count())
        return -1;
    std::swap(items_[static_cast<size_t>(i - 1)], items_[static_cast<size_t>(i)]);
    return 0;
}

int CommandSeq::MoveDown(int i) {
    if (i < 0 || i >= Count() - 1)
        return -1;
    std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(i + 1)]);
    return 0;
}

void CommandSeq::Assign(const CommandSeq& other) {
    // Clone first: assigning a list to itself (or to a list it contains) keeps
    // the commands alive until the copies exist.
    std::vector<std::unique_ptr<Command>> copies;
    copies.reserve(other.items_.size());
    for (const auto& command : other.items_)
        copies.push_back(command->Clone());
    items_ = std::move(copies);
}

void CommandSeq::UpdateTexts(const Scenario& scenario) {
    ForEachPrefetched([&scenario](Command& command) { command.UpdateText(scenario); });
}

void CommandSeq::PurgeInvalid(const Scenario& scenario) {
    for (size_t i = 0; i < items_.size();) {
        // After an erase the next command slides into position i, so i must stay.
        if (items_[i]->Validate(scenario) != -1)
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void CommandSeq::CollectTexts(TextList& out) const {
    out.Clear();
    for (const auto& command : items_)
        out.Add(command->text);
}

} // namespace plotwright::model
