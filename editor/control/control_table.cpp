/*
 * Maps slot numbers to controls it does not own and keeps a back reference in each control, so
 * that whichever dies first can be removed from the other. Set is the single place that writes a
 * slot; Release, Forget and Clear go through it, which keeps both sides in step. Get may run a
 * waiting maker before it answers.
 */
#include "editor/control/control_table.h"

#include "editor/control/control.h"
#include "editor/model/check.h"

#include <algorithm>
#include <utility>

using namespace plotwright::model;

namespace plotwright::control {

Control* ControlTable::Get(int slot) const {
    Check(slot >= 0 && slot < kSlots, "ControlTable::Get - slot is out of range.");
    if (!slots_[static_cast<size_t>(slot)] && onDemand_) {
        // Taken before it runs: what it makes may ask for slots itself.
        const std::function<void()> make = std::exchange(onDemand_, {});
        onDemandOwner_ = nullptr;
        make();
    }
    // Read again because the maker may have filled it; the answer is still null when it did not.
    return slots_[static_cast<size_t>(slot)];
}

void ControlTable::MakeOnDemand(const void* owner, std::function<void()> make) {
    onDemand_ = std::move(make);
    // A new maker replaces the waiting one, whoever owned it. An empty maker leaves no owner
    // behind.
    onDemandOwner_ = onDemand_ ? owner : nullptr;
}

void ControlTable::WithdrawOnDemand(const void* owner) {
    // An owner whose maker has already run or been replaced no longer matches, so it cannot
    // withdraw another's.
    if (owner && owner == onDemandOwner_)
        MakeOnDemand(nullptr, {});
}

ControlTable::~ControlTable() {
    // Controls that outlive the table must drop their reference to it, or their destructors would
    // call Forget on a destroyed table.
    Clear();
}

void ControlTable::Set(int slot, Control* control) {
    Check(slot >= 0 && slot < kSlots, "ControlTable::Set - slot is out of range.");
    Control*& entry = slots_[static_cast<size_t>(slot)];
    Control* previous = entry;
    // The slot is written before detaching because DetachUnlessHeld searches the slots. Setting
    // the same control again therefore changes nothing.
    entry = control;
    if (previous)
        DetachUnlessHeld(previous);
    if (control)
        Attach(control);
}

void ControlTable::Release(int slot, const Control* control) {
    if (slot >= 0 && slot < kSlots && slots_[static_cast<size_t>(slot)] == control)
        Set(slot, nullptr);
}

void ControlTable::Forget(const Control* control) {
    for (int slot = 0; slot < kSlots; ++slot)
        Release(slot, control);
}

void ControlTable::Clear() {
    for (int slot = 0; slot < kSlots; ++slot)
        Set(slot, nullptr);
}

bool ControlTable::Holds(const Control* control) const {
    // A null argument would match an empty slot, so callers pass real controls.
    return std::find(slots_.begin(), slots_.end(), control) != slots_.end();
}

void ControlTable::Attach(Control* control) {
    if (std::find(control->tables_.begin(), control->tables_.end(), this) == control->tables_.end())
        control->tables_.push_back(this);
}

void ControlTable::DetachUnlessHeld(Control* control) {
    // A control in slots 3 and 5 lists the table once; clearing slot 3 keeps that entry because
    // slot 5 still needs it.
    if (!Holds(control))
        std::erase(control->tables_, this);
}

SlotBinding::SlotBinding(ControlTable& table, int slot, Control* control)
    : table_(table), slot_(slot), control_(control) {
    table_.Set(slot_, control_);
}

SlotBinding::~SlotBinding() {
    // If another control has taken the slot meanwhile, Release leaves it there.
    table_.Release(slot_, control_);
}

ControlTable& Controls() {
    static ControlTable table;
    return table;
}

} // namespace plotwright::control
