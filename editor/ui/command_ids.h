#pragma once

namespace plotwright::ui {

// Command ids of the main window's menu (resource 102), its accelerator table
// (resource 102) and its buttons, and the control ids of its layout.

// Menu and accelerator commands.
inline constexpr int kCmdNew = 32779;
inline constexpr int kCmdOpen = 32780;
inline constexpr int kCmdClose = 57602;
inline constexpr int kCmdSave = 32773;
inline constexpr int kCmdExit = 32771;
inline constexpr int kCmdCut = 57635;
inline constexpr int kCmdCopy = 57634;
inline constexpr int kCmdPaste = 57637;
inline constexpr int kCmdDelete = 32787;
inline constexpr int kCmdModify = 32788;
inline constexpr int kCmdModifyLeft = 32806;
inline constexpr int kCmdModifyRight = 32805;
inline constexpr int kCmdMoveUp = 32790;
inline constexpr int kCmdMoveDown = 32791;
inline constexpr int kCmdAddTrigger = 32804;
inline constexpr int kCmdAddCondition = 32802;
inline constexpr int kCmdAddAction = 32803;
inline constexpr int kCmdProperties = 32782;
inline constexpr int kCmdPlay = 32776;
inline constexpr int kCmdMapEditor = 32777;
inline constexpr int kCmdAbout = 32772;
inline constexpr int kCmdDeleteMission = 32807;
inline constexpr int kCmdExportText = 32808;
inline constexpr int kCmdSaveDump = 32809;
inline constexpr int kCmdLoadDump = 32810;
inline constexpr int kCmdUndo = 32811;
inline constexpr int kCmdRedo = 32812;
inline constexpr int kCmdProblems = 32820;
inline constexpr int kCmdFind = 32821;
inline constexpr int kCmdFindNext = 32822;
inline constexpr int kCmdFindPrevious = 32823;
// The entries of the "Zuletzt geöffnet" submenu, one id each from the first
// (the ids the framework gives its list of recent files).
inline constexpr int kCmdRecentMission1 = 57616;

// Control ids of the main window's layout.
inline constexpr int kIdAddCondition = 1108;
inline constexpr int kIdAddTrigger = 1010;
inline constexpr int kIdAddAction = 1107;
inline constexpr int kIdDuplicate = 1053;
inline constexpr int kIdMoveUp = 1019;
inline constexpr int kIdModify = 1052;
inline constexpr int kIdMoveDown = 1020;
inline constexpr int kIdDelete = 1011;
inline constexpr int kIdScenarioTree = 1096;

} // namespace plotwright::ui
