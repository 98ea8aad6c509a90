#pragma once
// The program-wide table through which the editor logic finds its controls: 64
// control slots and the entry of the editor controller. Slot numbers are fixed
// by the dialogs that register themselves.

#include <array>

namespace plotwright::control {

class Control;
class ControlEvents;

class ControlTable {
public:
    static constexpr int kSlots = 64;

    // The control in `slot`, or none; a slot outside 0-63 fails with
    // "ControlTable::Get - slot is out of range.".
    Control* Get(int slot) const;
    // Stores a control (not owned) in `slot`; outside 0-63 fails with
    // "ControlTable::Set - slot is out of range.".
    void Set(int slot, Control* control);
    // Clears every slot that holds `control`.
    void Forget(const Control* control);
    // Clears all 64 control slots.
    void Clear();

    // The receiver of the controls' events: the editor's controller, or none.
    ControlEvents* Controller() const { return controller_; }
    void SetController(ControlEvents* controller) { controller_ = controller; }

private:
    std::array<Control*, kSlots> slots_{};
    ControlEvents* controller_ = nullptr;
};

// The program's one table; all slots are clear at start.
ControlTable& Controls();

} // namespace plotwright::control
