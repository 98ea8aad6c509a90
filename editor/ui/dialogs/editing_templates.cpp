/*
 * Holds the fixed control layouts of the editing dialogs and finds one by its id. Each control
 * array lists id, class, text and rectangle (left, top, width, height), and kTemplates joins it to
 * a template id, title and overall size. GetEditingTemplate searches that table, so an array
 * without an entry there cannot be found. Rectangles and sizes must be changed together, because
 * nothing here derives one from the other.
 */
#include "editor/ui/dialogs/editing_templates.h"

#include "editor/model/check.h"

#include <array>
#include <string>

namespace {

using C = TemplateClass;

// Element type and count are deduced from the rows, so a control can be added without updating a
// number, but each row has to name TemplateControl.
constexpr std::array kGroupSelect{
    TemplateControl{kIdObjectList, C::ListBox, "", {40, 38, 180, 142}},
    TemplateControl{kIdOk, C::Button, "OK", {50, 202, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {140, 202, 70, 28}},
};

// The kGroupSelect layout made 20 units taller, with the list 12 units shorter, which makes room
// for the rename button between the list and the bottom row.
constexpr std::array kSelAdd{
    TemplateControl{kIdObjectList, C::ListBox, "", {40, 38, 180, 130}},
    TemplateControl{kIdRename, C::Button, "_Rename...", {85, 172, 90, 28}},
    TemplateControl{kIdOk, C::Button, "OK", {50, 222, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {140, 222, 70, 28}},
};

// The edit is centred: 52 units on the left, 136 wide, and 240 - 188 = 52 on the right.
constexpr std::array kNumInput{
    TemplateControl{kIdNumberEdit, C::Edit, "", {52, 46, 136, 14}},
    TemplateControl{kIdOk, C::Button, "OK", {45, 102, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {125, 102, 70, 28}},
};

// At the scale noted for kProperties, 400 pixels to 267 units, the 140 unit preview is about 210
// pixels wide. FormationPreview then draws cells of (210 - 20) / 45 = 4 pixels, so narrowing the
// area soon shrinks the cells.
constexpr std::array kFormation{
    TemplateControl{kIdObjectList, C::ListBox, "", {40, 38, 124, 160}},
    TemplateControl{kIdPreviewArea, C::Caption, "", {172, 38, 140, 160}},
    TemplateControl{kIdOk, C::Button, "OK", {91, 222, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {181, 222, 70, 28}},
};

constexpr std::array kUnitType{
    TemplateControl{kIdUnitTypeTree, C::Tree, "Tree1", {40, 38, 200, 172}},
    TemplateControl{kIdOk, C::Button, "OK", {55, 232, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {155, 232, 70, 28}},
};

// Same geometry as kUnitType; only the tree's id differs.
constexpr std::array kUpgrades{
    TemplateControl{kIdUpgradeTree, C::Tree, "Tree1", {40, 38, 200, 172}},
    TemplateControl{kIdOk, C::Button, "OK", {55, 232, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {155, 232, 70, 28}},
};

// At the kProperties scale the area is about 240 by 243 pixels. The arrow reaches 100 pixels from
// the centre, so it fits at any angle, but a side below 200 pixels would cut it off.
constexpr std::array kDirection{
    TemplateControl{kIdPreviewArea, C::Caption, "", {40, 38, 160, 150}},
    TemplateControl{kIdOk, C::Button, "OK", {45, 210, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {125, 210, 70, 28}},
};

// The two preset buttons with the 8 unit gap between them span the board's width, from 40 to 256.
constexpr std::array kFriends{
    TemplateControl{kIdAllianceBoard, C::Caption, "", {40, 38, 216, 136}},
    TemplateControl{kIdTotalWar, C::Button, "_Total War", {40, 180, 104, 28}},
    TemplateControl{kIdAllFriends, C::Button, "_Total Friendship", {152, 180, 104, 28}},
    TemplateControl{kIdOk, C::Button, "OK", {63, 232, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {163, 232, 70, 28}},
};

// The picture area is 400 x 224 pixels (267 x 138 dialog units).
constexpr std::array kProperties{
    TemplateControl{kIdTitleCaption, C::Caption, "_Title:", {40, 36, 120, 10}},
    TemplateControl{kIdTitleEdit, C::Edit, "", {40, 48, 267, 14}},
    TemplateControl{kIdPictureCaption, C::Caption, "_Picture (map):", {40, 68, 120, 10}},
    TemplateControl{kIdPictureArea, C::Caption, "", {40, 80, 267, 138}},
    TemplateControl{kIdLoadPicture, C::Button, "_Load picture...", {40, 220, 126, 28}},
    TemplateControl{kIdSetDefault, C::Button, "_Set default", {181, 220, 126, 28}},
    TemplateControl{kIdDescriptionCaption, C::Caption, "_Description:", {40, 252, 120, 10}},
    TemplateControl{kIdDescriptionEdit, C::MultiLineEdit, "", {40, 264, 267, 44}},
    TemplateControl{kIdPropertiesSeparator, C::Separator, "", {40, 312, 267, 12}},
    TemplateControl{kIdOk, C::Button, "OK", {89, 330, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {189, 330, 70, 28}},
};

// The separator reuses the id that labels the picture in kProperties; the two are never in the
// same template.
constexpr std::array kEditPage{
    TemplateControl{kIdPictureTree, C::Tree, "Tree1", {40, 38, 110, 164}},
    TemplateControl{kIdPagePreview, C::Caption, "", {158, 38, 220, 164}},
    TemplateControl{kIdPageTextEdit, C::MultiLineEdit, "", {40, 208, 338, 52}},
    TemplateControl{kIdPictureCaption, C::Separator, "", {40, 264, 338, 12}},
    TemplateControl{kIdOk, C::Button, "OK", {129, 282, 70, 28}},
    TemplateControl{kIdCancel, C::Button, "Cancel", {219, 282, 70, 28}},
};

// In all ten entries the height equals the bottom of the OK/Cancel row, for example 202 + 28 = 230
// for kGroupSelect. Moving that row means changing the height here too.
const std::array kTemplates{
    DialogTemplate{kTemplateGroupSelect, "Select", {260, 230}, kGroupSelect},
    DialogTemplate{kTemplateSelAdd, "Select", {260, 250}, kSelAdd},
    DialogTemplate{kTemplateNumInput, "Enter a number", {240, 130}, kNumInput},
    DialogTemplate{kTemplateFormation, "Formation", {352, 250}, kFormation},
    DialogTemplate{kTemplateUnitType, "Unit type", {280, 260}, kUnitType},
    DialogTemplate{kTemplateUpgrades, "Upgrade", {280, 260}, kUpgrades},
    DialogTemplate{kTemplateDirection, "Direction", {240, 238}, kDirection},
    DialogTemplate{kTemplateFriends, "Alliances", {296, 260}, kFriends},
    DialogTemplate{kTemplateProperties, "Mission properties", {347, 358}, kProperties},
    DialogTemplate{kTemplateEditPage, "Briefing page", {418, 310}, kEditPage},
};

} // namespace

// The reference points into kTemplates, which lasts as long as the program, so callers may keep
// it. If an id were listed twice, the first entry would win.
const DialogTemplate& GetEditingTemplate(int id) {
    for (const DialogTemplate& entry : kTemplates)
        if (entry.id == id)
            return entry;
    throw EditorError("Dialog template " + std::to_string(id) + " is missing.");
}
