#pragma once
// The kinds of steps in the edit history, and their names as the menu shows
// them after its word ("Rückgängig: Delete action"): each from a Data\str
// key, with a built-in English text for a strings file without the key.

#include <string>

namespace plotwright::editing {

enum class StepKind {
    AddTrigger,
    AddCondition,
    AddAction,
    AddIfBlock,
    RenameTrigger,
    ModifyCondition,
    ModifyAction,
    DeleteTrigger,
    DeleteCondition,
    DeleteAction,
    DeleteIfBlock,
    CutTrigger,
    CutCondition,
    CutAction,
    CutIfBlock,
    PasteTrigger,
    PasteCondition,
    PasteAction,
    PasteIfBlock,
    DuplicateTrigger,
    DuplicateCondition,
    DuplicateAction,
    DuplicateIfBlock,
    MoveUp,
    MoveDown,
    RenameDynamicGroup,
    RenamePlayer,
    RenameObject,
    Properties,
    LoadDump,
    MapChanged,     // with the number of commands the re-read removed
    RestoreUnsaved, // the work a crash left in the recovery file
};

// The step's name; `count` goes into the name of MapChanged.
std::string StepName(StepKind kind, int count = 0);

} // namespace plotwright::editing
