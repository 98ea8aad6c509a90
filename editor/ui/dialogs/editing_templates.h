#pragma once
// The dialog templates of the editing dialogs: size and controls in dialog
// units. Areas that a dialog draws itself (previews, the direction control,
// the alliance board, the picture area) are listed as captions without text;
// the dialogs put their own drawing widgets over them.

#include "editor/ui/dialog_template.h"

// Template ids.
inline constexpr int kTemplateFormation = 291;
inline constexpr int kTemplateUnitType = 290;
inline constexpr int kTemplateGroupSelect = 137;
inline constexpr int kTemplateNumInput = 138;
inline constexpr int kTemplateEditPage = 139;
inline constexpr int kTemplateUpgrades = 141;
inline constexpr int kTemplateProperties = 144;
inline constexpr int kTemplateFriends = 158;
inline constexpr int kTemplateSelAdd = 159;
inline constexpr int kTemplateDirection = 162;

// Control ids.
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
inline constexpr int kIdAllFriends = 32816;  // CFriendsEdit
inline constexpr int kIdTotalWar = 32817;    // CFriendsEdit

// The template of that id among the editing dialogs; fails with "Dialog
// template N is missing." for any other.
const DialogTemplate& GetEditingTemplate(int id);
