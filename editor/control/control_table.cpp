#include "editor/control/control_table.h"

#include "editor/model/check.h"

using namespace plotwright::model;

namespace plotwright::control {

Control* ControlTable::Get(int slot) const {
    Check(slot >= 0 && slot < kSlots, "ControlTable::Get - slot is out of range.");
    return slots_[static_cast<size_t>(slot)];
}

void ControlTable::Set(int slot, Control* control) {
    Check(slot >= 0 && slot < kSlots, "ControlTable::Set - slot is out of range.");
    slots_[static_cast<size_t>(slot)] = control;
}

void ControlTable::Forget(const Control* control) {
    for (auto& entry : slots_)
        if (entry == control)
            entry = nullptr;
}

void ControlTable::Clear() {
    slots_.fill(nullptr);
}

ControlTable& Controls() {
    static ControlTable table;
    return table;
}

} // namespace plotwright::control
