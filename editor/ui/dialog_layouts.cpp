/*
 * Holds the editor's dialog layouts as constant data and finds them by id. Each dialog has an
 * array of controls, and kLayouts joins that array to a layout id, a caption and a client size.
 * The control arrays have static storage, so the spans in kLayouts and the pointers handed out by
 * FindDialogLayout stay valid while the program runs. A dialog's size stands apart from its
 * controls, so a change to one usually needs a matching change to the other.
 */
#include "editor/ui/dialog_layouts.h"

#include "editor/ui/command_ids.h"
#include "editor/ui/dialog_layout.h"

#include <array>
#include <string>

namespace plotwright::ui {

namespace {

using C = LayoutClass;

// The main window: the eight buttons down the left side, the scenario tree
// beside them (the window places both again whenever it is resized).
constexpr std::array kMainWindow{
    LayoutControl{kIdAddTrigger, C::Button, "_Add block", {7, 24, 80, 28}},
    LayoutControl{kIdAddCondition, C::Button, "_Add condition", {7, 57, 80, 28}},
    LayoutControl{kIdAddAction, C::Button, "_Add action", {7, 90, 80, 28}},
    LayoutControl{kIdModify, C::Button, "_Modify", {7, 123, 80, 28}},
    LayoutControl{kIdDuplicate, C::Button, "_Duplicate", {7, 156, 80, 28}},
    LayoutControl{kIdMoveUp, C::Button, "_Move Up", {7, 189, 80, 28}},
    LayoutControl{kIdMoveDown, C::Button, "_Move Down", {7, 222, 80, 28}},
    LayoutControl{kIdDelete, C::Button, "_Delete", {7, 255, 80, 28}},
    LayoutControl{kIdScenarioTree, C::Tree, "Tree1", {105, 35, 350, 255}},
};

// The single button is centred: 115 + 70 / 2 = 150, half the client width of 300. Its lower edge,
// 112 + 28 = 140, is exactly the client height, so moving it down needs a taller entry in
// kLayouts.
constexpr std::array kAbout{
    LayoutControl{1174, C::Caption, "Plotwright", {45, 38, 210, 12}},
    LayoutControl{1173, C::Caption, "Version", {45, 54, 60, 12}},
    LayoutControl{1171, C::Caption, "1.0", {105, 54, 150, 12}},
    LayoutControl{1172, C::Caption, "Copyright", {45, 70, 210, 12}},
    LayoutControl{kIdOk, C::Button, "OK", {115, 112, 70, 28}},
};

// The function tree ends at 40 + 150 = 190, ten units left of the command view and the separator,
// which share left edge and width. The button pair spans 140 to 300 and is centred on 220, half of
// 440.
constexpr std::array kComNew{
    LayoutControl{1097, C::Tree, "Tree1", {40, 38, 150, 180}},
    LayoutControl{1098, C::CommandView, "", {200, 38, 196, 150}},
    LayoutControl{1168, C::Separator, "", {200, 194, 196, 12}},
    LayoutControl{kIdOk, C::Button, "OK", {140, 242, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {230, 242, 70, 28}},
};

// The edit is multi-line and 36 units high, which is (468 + 4) / 8 = 59 pixels.
constexpr std::array kEnterString{
    LayoutControl{1047, C::MultiLineEdit, "", {42, 40, 156, 36}},
    LayoutControl{kIdOk, C::Button, "OK", {45, 102, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {125, 102, 70, 28}},
};

// Id 1052 is also kIdModify in the main window. That causes no clash because ids are looked up
// within one layout at a time; they need to be unique only there.
constexpr std::array kMissionSelect{
    LayoutControl{1052, C::ListBox, "", {40, 38, 180, 142}},
    LayoutControl{kIdOk, C::Button, "OK", {50, 202, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {140, 202, 70, 28}},
};

// ReadOnlyText keeps the report scrollable but unchangeable, and there is no kIdCancel, so a
// lookup of that id yields nullptr here.
constexpr std::array kSaveInfo{
    LayoutControl{1062, C::ReadOnlyText, "", {40, 38, 260, 142}},
    LayoutControl{kIdOk, C::Button, "OK", {135, 202, 70, 28}},
};

// The command view has the same id, 1098, as in kComNew, but is only 62 units high.
constexpr std::array kComEdit{
    LayoutControl{1098, C::CommandView, "", {40, 38, 240, 62}},
    LayoutControl{kIdOk, C::Button, "OK", {80, 122, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {170, 122, 70, 28}},
};

// The caption for the use count sits between list and buttons: the list ends at 38 + 128 = 166,
// the caption covers 170 to 182, and the buttons start at 202.
constexpr std::array kGroupSelect{
    LayoutControl{kIdObjectList, C::ListBox, "", {40, 38, 180, 128}},
    LayoutControl{kIdUseCount, C::Caption, "", {40, 170, 180, 12}},
    LayoutControl{kIdOk, C::Button, "OK", {50, 202, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {140, 202, 70, 28}},
};

// Like kGroupSelect with a rename button added. To make room the list is 12 units shorter, the
// caption moves up to 156, and OK and Cancel move down 20 units, which is why the client height is
// 250 instead of 230.
constexpr std::array kSelAdd{
    LayoutControl{kIdObjectList, C::ListBox, "", {40, 38, 180, 116}},
    LayoutControl{kIdUseCount, C::Caption, "", {40, 156, 180, 12}},
    LayoutControl{kIdRename, C::Button, "_Rename...", {85, 172, 90, 28}},
    LayoutControl{kIdOk, C::Button, "OK", {50, 222, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {140, 222, 70, 28}},
};

// The problems window: the list of problems.
constexpr std::array kProblems{
    LayoutControl{kIdProblemList, C::Tree, "", {15, 38, 400, 210}},
};

// The find window: the text to find, the choice between text and the kinds of
// objects, the objects of the chosen kind, and the matches.
constexpr std::array kFind{
    LayoutControl{kIdFindText, C::Edit, "", {15, 40, 330, 14}},
    LayoutControl{kIdFindKinds, C::ListBox, "", {15, 60, 110, 118}},
    LayoutControl{kIdFindObjects, C::Tree, "", {130, 60, 215, 118}},
    LayoutControl{kIdFindResults, C::Tree, "", {15, 184, 330, 130}},
};

// Uses the same client size and button positions as kEnterString, but a single-line edit.
constexpr std::array kNumInput{
    LayoutControl{kIdNumberEdit, C::Edit, "", {52, 46, 136, 14}},
    LayoutControl{kIdOk, C::Button, "OK", {45, 102, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {125, 102, 70, 28}},
};

// List and preview sit side by side with a gap of 8 units (164 to 172). The preview area is a
// Caption without text: it reserves a rectangle that LayoutRect can return in pixels.
constexpr std::array kFormation{
    LayoutControl{kIdObjectList, C::ListBox, "", {40, 38, 124, 160}},
    LayoutControl{kIdPreviewArea, C::Caption, "", {172, 38, 140, 160}},
    LayoutControl{kIdOk, C::Button, "OK", {91, 222, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {181, 222, 70, 28}},
};

// Same geometry as kUpgrades; only the tree's id differs, so code for one dialog cannot find its
// tree in the other.
constexpr std::array kUnitType{
    LayoutControl{kIdUnitTypeTree, C::Tree, "Tree1", {40, 38, 200, 172}},
    LayoutControl{kIdOk, C::Button, "OK", {55, 232, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {155, 232, 70, 28}},
};

constexpr std::array kUpgrades{
    LayoutControl{kIdUpgradeTree, C::Tree, "Tree1", {40, 38, 200, 172}},
    LayoutControl{kIdOk, C::Button, "OK", {55, 232, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {155, 232, 70, 28}},
};

// The textless Caption reserves 160 x 150 units, which become 240 x 244 pixels.
constexpr std::array kDirection{
    LayoutControl{kIdPreviewArea, C::Caption, "", {40, 38, 160, 150}},
    LayoutControl{kIdOk, C::Button, "OK", {45, 210, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {125, 210, 70, 28}},
};

// The two preset buttons together span the board's width: 40 to 144 and 152 to 256, with the board
// running from 40 to 256.
constexpr std::array kFriends{
    LayoutControl{kIdAllianceBoard, C::Caption, "", {40, 38, 216, 136}},
    LayoutControl{kIdTotalWar, C::Button, "_Total War", {40, 180, 104, 28}},
    LayoutControl{kIdAllFriends, C::Button, "_Total Friendship", {152, 180, 104, 28}},
    LayoutControl{kIdOk, C::Button, "OK", {63, 232, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {163, 232, 70, 28}},
};

// The picture area is 400 x 224 pixels (267 x 138 dialog units).
constexpr std::array kProperties{
    LayoutControl{kIdTitleCaption, C::Caption, "_Title:", {40, 36, 120, 10}},
    LayoutControl{kIdTitleEdit, C::Edit, "", {40, 48, 267, 14}},
    LayoutControl{kIdPictureCaption, C::Caption, "_Picture (map):", {40, 68, 120, 10}},
    LayoutControl{kIdPictureArea, C::Caption, "", {40, 80, 267, 138}},
    LayoutControl{kIdLoadPicture, C::Button, "_Load picture...", {40, 220, 126, 28}},
    LayoutControl{kIdSetDefault, C::Button, "_Set default", {181, 220, 126, 28}},
    LayoutControl{kIdDescriptionCaption, C::Caption, "_Description:", {40, 252, 120, 10}},
    LayoutControl{kIdDescriptionEdit, C::MultiLineEdit, "", {40, 264, 267, 44}},
    LayoutControl{kIdPropertiesSeparator, C::Separator, "", {40, 312, 267, 12}},
    LayoutControl{kIdOk, C::Button, "OK", {89, 330, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {189, 330, 70, 28}},
};

// kIdPictureCaption names a separator here but a caption in kProperties, so code that fetches it
// must ask for the type this layout makes.
constexpr std::array kEditPage{
    LayoutControl{kIdPictureTree, C::Tree, "Tree1", {40, 38, 110, 164}},
    LayoutControl{kIdPagePreview, C::Caption, "", {158, 38, 220, 164}},
    LayoutControl{kIdPageTextEdit, C::MultiLineEdit, "", {40, 208, 338, 52}},
    LayoutControl{kIdPictureCaption, C::Separator, "", {40, 264, 338, 12}},
    LayoutControl{kIdOk, C::Button, "OK", {129, 282, 70, 28}},
    LayoutControl{kIdCancel, C::Button, "Cancel", {219, 282, 70, 28}},
};

// The order of entries does not matter while ids stay unique; with a repeated id the earlier entry
// would hide the later one. Each entry views its control array through a span, so a row added to
// an array is picked up without changing a count here.
const std::array kLayouts{
    DialogLayout{kLayoutAbout, "About Plotwright", {300, 140}, kAbout},
    DialogLayout{kLayoutMainWindow, "Plotwright", {478, 311}, kMainWindow},
    DialogLayout{kLayoutComNew, "New command", {440, 270}, kComNew},
    DialogLayout{kLayoutEnterString, "Enter a name", {240, 130}, kEnterString},
    DialogLayout{kLayoutMissionSelect, "Select a mission", {260, 230}, kMissionSelect},
    DialogLayout{kLayoutSaveInfo, "Scenario saving", {340, 230}, kSaveInfo},
    DialogLayout{kLayoutComEdit, "Modify command", {320, 150}, kComEdit},
    DialogLayout{kLayoutGroupSelect, "Select", {260, 230}, kGroupSelect},
    DialogLayout{kLayoutSelAdd, "Select", {260, 250}, kSelAdd},
    DialogLayout{kLayoutNumInput, "Enter a number", {240, 130}, kNumInput},
    DialogLayout{kLayoutFormation, "Formation", {352, 250}, kFormation},
    DialogLayout{kLayoutUnitType, "Unit type", {280, 260}, kUnitType},
    DialogLayout{kLayoutUpgrades, "Upgrade", {280, 260}, kUpgrades},
    DialogLayout{kLayoutDirection, "Direction", {240, 238}, kDirection},
    DialogLayout{kLayoutFriends, "Alliances", {296, 260}, kFriends},
    DialogLayout{kLayoutProperties, "Mission properties", {347, 358}, kProperties},
    DialogLayout{kLayoutEditPage, "Briefing page", {418, 310}, kEditPage},
    DialogLayout{kLayoutProblems, "Problems", {430, 260}, kProblems},
    DialogLayout{kLayoutFind, "Find", {360, 326}, kFind},
};

} // namespace

std::span<const DialogLayout> AllDialogLayouts() {
    return kLayouts;
}

// Scans the table from the start, which is cheap for so few entries. Callers that cannot go on
// without a layout use GetDialogLayout, which turns nullptr into a failure.
const DialogLayout* FindDialogLayout(int id) {
    for (const DialogLayout& entry : kLayouts)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace plotwright::ui
