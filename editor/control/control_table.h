#pragma once
// The program-wide table through which the editor logic finds its controls: 64
// control slots and the entry of the editor controller. Slot numbers are fixed
// by the dialogs that register themselves.

#include <array>
#include <functional>

namespace plotwright::control {

class Control;
class ControlEvents;

class ControlTable {
public:
    static constexpr int kSlots = 64;

    ControlTable() = default;
    ControlTable(const ControlTable&) = delete;
    ControlTable& operator=(const ControlTable&) = delete;
    // The controls it still holds forget it.
    ~ControlTable();

    // The control in `slot`, or none; a slot outside 0-63 fails with
    // "ControlTable::Get - slot is out of range.". An empty slot first lets
    // the controls made on demand be made.
    Control* Get(int slot) const;
    // Stores a control (not owned) in `slot`; outside 0-63 fails with
    // "ControlTable::Set - slot is out of range.".
    void Set(int slot, Control* control);
    // Clears `slot` when it holds `control`.
    void Release(int slot, const Control* control);
    // Clears every slot that holds `control`.
    void Forget(const Control* control);
    // Clears all 64 control slots.
    void Clear();

    // Controls made when first needed: the first time an empty slot is asked
    // for, `make` runs, once, and may fill slots before the answer. One maker
    // at a time; `owner` names it, so that it can withdraw it.
    void MakeOnDemand(const void* owner, std::function<void()> make);
    void WithdrawOnDemand(const void* owner);

    // The receiver of the controls' events: the editor's controller, or none.
    ControlEvents* Controller() const { return controller_; }
    void SetController(ControlEvents* controller) { controller_ = controller; }

private:
    bool Holds(const Control* control) const;
    // Keeps the control's list of tables in step with the slots.
    void Attach(Control* control);
    void DetachUnlessHeld(Control* control);

    std::array<Control*, kSlots> slots_{};
    ControlEvents* controller_ = nullptr;
    mutable std::function<void()> onDemand_;
    mutable const void* onDemandOwner_ = nullptr;
};

// The program's one table; all slots are clear at start.
ControlTable& Controls();

// A control's place in a table for as long as the binding lives: the
// constructor stores the control in the slot, the destructor clears the slot
// again (when it still holds that control). A dialog keeps one binding per
// slot it registers, declared after the controls it binds.
class SlotBinding {
public:
    SlotBinding(ControlTable& table, int slot, Control* control);
    ~SlotBinding();
    SlotBinding(const SlotBinding&) = delete;
    SlotBinding& operator=(const SlotBinding&) = delete;

private:
    ControlTable& table_;
    int slot_;
    Control* control_;
};

} // namespace plotwright::control
