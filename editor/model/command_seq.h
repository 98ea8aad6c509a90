#pragma once
// CommandSeq: an ordered list of owned commands: a trigger's conditions and
// actions, an IF block's branches and the scenario's triggers. Indices are
// 0-based. Copying a list deep-copies (clones) its commands.

#include "editor/model/command.h"
#include "editor/model/text_group.h"

#include <memory>
#include <utility>
#include <vector>

namespace plotwright::model {

struct ScriptOutput;

class CommandSeq {
public:
    CommandSeq() = default;
    CommandSeq(const CommandSeq& other) { Assign(other); }
    CommandSeq& operator=(const CommandSeq& other) {
        if (this != &other)
            Assign(other);
        return *this;
    }
    CommandSeq(CommandSeq&&) noexcept = default;
    CommandSeq& operator=(CommandSeq&&) noexcept = default;
    virtual ~CommandSeq() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    // The command at i, or nullptr when i is outside 0 ... Count() - 1.
    Command* Get(int i) const;
    // For callers that have checked i themselves.
    Command* GetUnchecked(int i) const { return items_[static_cast<size_t>(i)].get(); }

    // How far ahead a walk over a list asks for its commands.
    static constexpr int kPrefetchAhead = 4;
    // Asks for the command at i (when there is one) to be read into the cache:
    // a list's commands lie apart on the heap, and a walk that calls this
    // kPrefetchAhead places ahead overlaps the reads instead of waiting for
    // each command in turn.
    void Prefetch(int i, int cacheLines = 2) const {
        if (i >= Count())
            return;
        const auto* command = reinterpret_cast<const char*>(GetUnchecked(i));
        for (int line = 0; line < cacheLines; ++line)
            __builtin_prefetch(command + 64 * line);
    }
    // Asks for the start of the list itself (the addresses of its first
    // commands) to be read into the cache.
    void PrefetchList() const {
        const auto* items = reinterpret_cast<const char*>(items_.data());
        const size_t bytes = items_.size() * sizeof(items_[0]);
        for (size_t at = 0; at < bytes && at < 3 * 64; at += 64)
            __builtin_prefetch(items + at);
    }
    // Calls visit(command) for each command in order, prefetching ahead.
    template <class Visit> void ForEachPrefetched(Visit&& visit) const {
        for (int i = 0; i < Count(); ++i) {
            Prefetch(i + kPrefetchAhead);
            visit(*GetUnchecked(i));
        }
    }

    // When i is valid: deletes the command at i and stores a Clone of the given
    // command (the caller keeps it); otherwise nothing.
    void Set(int i, const Command& command);
    // Inserts directly after position i (-1 = at the front), taking ownership;
    // fails with "Cannot insert element to the list." unless -1 <= i < Count().
    void InsertAfter(int i, std::unique_ptr<Command> command);
    void Append(std::unique_ptr<Command> command);
    // Unlinks the command at i and hands it to the caller; fails with "List
    // index when deleting is out of bounds." unless 0 <= i < Count().
    std::unique_ptr<Command> Remove(int i);
    // Deletes the command at i and returns the new count; -1 (and nothing done)
    // when i is outside 0 ... Count() - 1.
    int Delete(int i);
    // Swap with the neighbour; 0, or -1 without change when there is none.
    int MoveUp(int i);
    int MoveDown(int i);
    void Clear() { items_.clear(); }
    // Hands every command to the caller, in order; the list is empty after.
    std::vector<std::unique_ptr<Command>> TakeAll() { return std::exchange(items_, {}); }
    // Deletes every command, then appends a clone of each of the other's.
    void Assign(const CommandSeq& other);

    // UpdateText on every command, in order.
    void UpdateTexts(const Scenario& scenario);
    // Removes (and deletes) every command whose Validate is not -1.
    void PurgeInvalid(const Scenario& scenario);
    // Empties out and appends every command's text; "List is overfilled." when full.
    void CollectTexts(TextList& out) const;
    // Each command on a line of its own: `indentation` TABs, the command, then
    // ", " after every command but the last and " " after the last.
    virtual void WriteScript(const Scenario& scenario, ScriptOutput& out, int indentation) const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<Command>> items_;
};

} // namespace plotwright::model
