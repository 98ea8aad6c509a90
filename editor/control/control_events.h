#pragma once
// How controls talk back to the editor logic: a control raises an event (a
// click on an argument, a changed selection) or asks a question (is this text
// valid?) with its slot number and one data word, and gets one answer word.
// The ControlTable holds the one receiver, the editor's controller.

#include <string>

namespace plotwright::model {
struct FormationRecord;
} // namespace plotwright::model

namespace plotwright::control {

// The data word a control hands over: an index or a text.
struct ControlEvent {
    int index = 0;
    std::string text;
};

// The answer word.
struct ControlAnswer {
    int value = 0;                                     // 1 / 0 answers
    std::string text;                                  // a complaint, empty when valid
    const model::FormationRecord* formation = nullptr; // a formation asked for by index
};

class ControlEvents {
public:
    virtual ControlAnswer OnControlEvent(int slot, const ControlEvent& data) = 0;

protected:
    ~ControlEvents() = default;
};

} // namespace plotwright::control
