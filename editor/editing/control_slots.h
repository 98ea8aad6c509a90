#pragma once

namespace plotwright::editing {

// The ControlTable slots of the editor: every dialog registers itself and its
// main data control under these numbers, the main window registers its tree,
// and controls report their events to the ScenEditor with the same numbers.

inline constexpr int kSlotComNewPreview = 1;      // CComNew: command preview (clickable arguments)
inline constexpr int kSlotUnitTypeDialog = 3;     // CUnitType
inline constexpr int kSlotFormationDialog = 4;    // CFormation
inline constexpr int kSlotUpgradesDialog = 8;     // CUpgradesEdit
inline constexpr int kSlotFormationList = 9;      // CFormation: formation list
inline constexpr int kSlotUnitTypeTree = 10;      // CUnitType: unit-type tree
inline constexpr int kSlotUpgradeTree = 11;       // CUpgradesEdit: upgrade tree
inline constexpr int kSlotGroupSelectList = 14;   // CGroupSelect: object list
inline constexpr int kSlotGroupSelectDialog = 15; // CGroupSelect
inline constexpr int kSlotScenarioTree = 18;      // CScenEditDlg: scenario tree
inline constexpr int kSlotPropertiesDialog = 20;  // CPropertiesEdit
inline constexpr int kSlotEnterStringDialog = 21; // CEnterString
inline constexpr int kSlotEnterStringEdit = 22;   // CEnterString: the text field
inline constexpr int kSlotFunctionTree = 23;      // CComNew: function tree
inline constexpr int kSlotComNewDialog = 24;      // CComNew
inline constexpr int kSlotNumInputEdit = 25;      // CNumInput: the number field
inline constexpr int kSlotNumInputDialog = 26;    // CNumInput
inline constexpr int kSlotComEditText = 30;       // CComEdit: command text (clickable arguments)
inline constexpr int kSlotComEditDialog = 31;     // CComEdit
inline constexpr int kSlotFriendsDialog = 32;     // CFriendsEdit
inline constexpr int kSlotEditPageDialog = 36;    // CEditPage
inline constexpr int kSlotPageTextEdit = 39;      // CEditPage: the page text field
inline constexpr int kSlotSelAddDialog = 43;      // CSelAdd; also its Rename button's event
inline constexpr int kSlotSelAddList = 44;        // CSelAdd: object list; also "may rename"
inline constexpr int kSlotDirectionDialog = 60;   // CDirection

} // namespace plotwright::editing
