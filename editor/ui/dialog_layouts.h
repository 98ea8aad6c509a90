#pragma once
// The ids of the editor's dialog layouts and of the controls they share
// (dialog_layouts.cpp holds the layouts, dialog_layout.h what they are made of).

#include <span>

namespace plotwright::ui {

struct DialogLayout;

// Every layout of the editor, one per id.
std::span<const DialogLayout> AllDialogLayouts();

// Layout ids.
inline constexpr int kLayoutAbout = 100;
inline constexpr int kLayoutMainWindow = 102;
inline constexpr int kLayoutComNew = 131;
inline constexpr int kLayoutEnterString = 142;
inline constexpr int kLayoutMissionSelect = 146;
inline constexpr int kLayoutSaveInfo = 156;
inline constexpr int kLayoutComEdit = 163;
inline constexpr int kLayoutFormation = 291;
inline constexpr int kLayoutUnitType = 290;
inline constexpr int kLayoutGroupSelect = 137;
inline constexpr int kLayoutNumInput = 138;
inline constexpr int kLayoutEditPage = 139;
inline constexpr int kLayoutUpgrades = 141;
inline constexpr int kLayoutProperties = 144;
inline constexpr int kLayoutFriends = 158;
inline constexpr int kLayoutSelAdd = 159;
inline constexpr int kLayoutDirection = 162;
// The editor's own windows beside the main window.
inline constexpr int kLayoutProblems = 170;
inline constexpr int kLayoutFind = 171;

// Control ids.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdNumberEdit = 1018;      // CNumInput
inline constexpr int kIdPagePreview = 1022;     // CEditPage
inline constexpr int kIdTitleEdit = 1054;       // CPropertiesEdit
inline constexpr int kIdDescriptionEdit = 1055; // CPropertiesEdit
inline constexpr int kIdLoadPicture = 1056;     // CPropertiesEdit
inline constexpr int kIdPictureArea = 1057;     // CPropertiesEdit
inline constexpr int kIdSetDefault = 1058;      // CPropertiesEdit
inline constexpr int kIdPreviewArea = 1073;     // CFormation preview, CDirection control
inline constexpr int kIdObjectList = 1082;      // CGroupSelect, CSelAdd, CFormation
inline constexpr int kIdUpgradeTree = 1091;     // CUpgradesEdit
inline constexpr int kIdUnitTypeTree = 1092;    // CUnitType
inline constexpr int kIdPictureTree = 1155;     // CEditPage
inline constexpr int kIdRename = 1156;          // CSelAdd
inline constexpr int kIdAllianceBoard = 1160;   // CFriendsEdit
inline constexpr int kIdTitleCaption = 1167;    // CPropertiesEdit
inline constexpr int kIdPictureCaption = 1168;  // CPropertiesEdit; separator of CEditPage
inline constexpr int kIdDescriptionCaption = 1169;
inline constexpr int kIdPropertiesSeparator = 1170;
inline constexpr int kIdPageTextEdit = 1200; // CEditPage
inline constexpr int kIdUseCount = 1201;     // CGroupSelect, CSelAdd
inline constexpr int kIdProblemList = 1301;  // CProblemsWindow
inline constexpr int kIdFindText = 1311;     // CFindWindow
inline constexpr int kIdFindKinds = 1312;
inline constexpr int kIdFindObjects = 1313;
inline constexpr int kIdFindResults = 1314;
inline constexpr int kIdAllFriends = 32816; // CFriendsEdit
inline constexpr int kIdTotalWar = 32817;   // CFriendsEdit

} // namespace plotwright::ui
