/*
 * Turns a StepKind into its display text by a linear search of one constant table. The row found
 * supplies a string table key and an English fallback, and the count is put into whichever of the
 * two texts is used. The result is not cached, so the string table is asked again on each call.
 */
#include "editor/editing/edit_steps.h"

#include "editor/model/string_table.h"

#include <array>
#include <string_view>

using namespace plotwright::model;

namespace plotwright::editing {

namespace {

// The views own no text, so they must point at storage that outlives the table, as string literals
// do.
struct StepText {
    StepKind kind;
    // Written out rather than built from the kind's name, as the two can differ:
    // RenameDynamicGroup goes with txtStepRenameDynGroup.
    std::string_view key;
    std::string_view english;
};

// Rows are found by kind and not by position, so their order is free, but a new StepKind needs a
// row here to have a name.
constexpr std::array kStepTexts{
    StepText{StepKind::AddTrigger, "txtStepAddTrigger", "Add trigger"},
    StepText{StepKind::AddCondition, "txtStepAddCondition", "Add condition"},
    StepText{StepKind::AddAction, "txtStepAddAction", "Add action"},
    StepText{StepKind::AddIfBlock, "txtStepAddIfBlock", "Add IF block"},
    StepText{StepKind::RenameTrigger, "txtStepRenameTrigger", "Rename trigger"},
    StepText{StepKind::ModifyCondition, "txtStepModifyCondition", "Modify condition"},
    StepText{StepKind::ModifyAction, "txtStepModifyAction", "Modify action"},
    StepText{StepKind::DeleteTrigger, "txtStepDeleteTrigger", "Delete trigger"},
    StepText{StepKind::DeleteCondition, "txtStepDeleteCondition", "Delete condition"},
    StepText{StepKind::DeleteAction, "txtStepDeleteAction", "Delete action"},
    StepText{StepKind::DeleteIfBlock, "txtStepDeleteIfBlock", "Delete IF block"},
    StepText{StepKind::CutTrigger, "txtStepCutTrigger", "Cut trigger"},
    StepText{StepKind::CutCondition, "txtStepCutCondition", "Cut condition"},
    StepText{StepKind::CutAction, "txtStepCutAction", "Cut action"},
    StepText{StepKind::CutIfBlock, "txtStepCutIfBlock", "Cut IF block"},
    StepText{StepKind::PasteTrigger, "txtStepPasteTrigger", "Paste trigger"},
    StepText{StepKind::PasteCondition, "txtStepPasteCondition", "Paste condition"},
    StepText{StepKind::PasteAction, "txtStepPasteAction", "Paste action"},
    StepText{StepKind::PasteIfBlock, "txtStepPasteIfBlock", "Paste IF block"},
    StepText{StepKind::DuplicateTrigger, "txtStepDuplicateTrigger", "Duplicate trigger"},
    StepText{StepKind::DuplicateCondition, "txtStepDuplicateCondition", "Duplicate condition"},
    StepText{StepKind::DuplicateAction, "txtStepDuplicateAction", "Duplicate action"},
    StepText{StepKind::DuplicateIfBlock, "txtStepDuplicateIfBlock", "Duplicate IF block"},
    StepText{StepKind::MoveUp, "txtStepMoveUp", "Move up"},
    StepText{StepKind::MoveDown, "txtStepMoveDown", "Move down"},
    StepText{StepKind::RenameDynamicGroup, "txtStepRenameDynGroup", "Rename dynamic group"},
    StepText{StepKind::RenamePlayer, "txtStepRenamePlayer", "Rename player"},
    StepText{StepKind::RenameObject, "txtStepRenameObject", "Rename object"},
    StepText{StepKind::Properties, "txtStepProperties", "Mission properties"},
    StepText{StepKind::LoadDump, "txtStepLoadDump", "Load scenario dump"},
    StepText{StepKind::MapChanged, "txtStepMapChanged", "Map changed: %s commands removed"},
    StepText{StepKind::RestoreUnsaved, "txtStepRestoreUnsaved", "Restore unsaved changes"},
};

} // namespace

std::string StepName(StepKind kind, int count) {
    // For MapChanged with count 3 the English text becomes "Map changed: 3 commands removed"; the
    // other English texts have no "%s" for the number to go into.
    for (const StepText& text : kStepTexts)
        if (text.kind == kind)
            return FillPlaces(TxtOr(text.key, text.english), {std::to_string(count)});
    // Reached for a kind without a row.
    return {};
}

} // namespace plotwright::editing
