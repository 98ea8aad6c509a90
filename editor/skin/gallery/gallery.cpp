/*
 * Shows the skin's controls side by side in one dialog with sample content. The constructor
 * creates them at fixed places and prepares a template with a command for the preview; FillSamples
 * then gives them their data, and paintEvent frames three of them. The preview works on the
 * dialog's own command and template through pointers, so later changes to either show at its next
 * paint.
 */
#include "editor/skin/gallery/gallery.h"

#include "editor/skin/cool_button.h"
#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_list_box.h"
#include "editor/skin/cool_separator.h"
#include "editor/skin/cool_smart_ctrl.h"
#include "editor/skin/cool_tree_ctrl.h"

#include <QPainter>

#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::control;

namespace plotwright::skin {

namespace {

// Panels framed inside the gallery, as the editor frames its main tree.
const QRect kTreePanel(40, 70, 400, 470);
const QRect kListPanel(450, 70, 410, 250);
const QRect kPreviewPanel(450, 330, 410, 210);

TextTree SampleTree() {
    TextTree tree;
    // The tree strips the two-character marks: &b is bold, &w white, &c orange, and &y the colour
    // that unmarked text has anyway.
    const char* names[] = {"&bDefend the northern ford", "&bReinforcements arrive",
                           "&bThe bridge is lost", "&bVictory"};
    for (int t = 0; t < 4; ++t) {
        TextNode* trigger = AddNode(tree, names[t]);
        TextNode* conditions = trigger->Add("&wCONDITION");
        conditions->Add(t == 0 ? "&yAlways." : "&yTimer <Siege clock> has run out.");
        if (t == 1)
            conditions->Add("&yPlayer <Ardhan League> holds zone <Ford of Kessa>.");
        TextNode* actions = trigger->Add("&wACTION");
        actions->Add("Move <Northern Guard> to <Ford of Kessa>.");
        actions->Add("Show briefing page <2>.");
        // The second trigger alone gets an if block, which takes the tree to five levels: trigger,
        // ACTION, the If line, IF, and its condition. ELSE stays without children and so is drawn
        // without a box.
        if (t == 1) {
            TextNode* ifBlock = actions->Add("If player <Ardhan League> has lost <Old Mill>.");
            ifBlock->Add("&wIF")->Add("&yZone <Old Mill> is empty.");
            ifBlock->Add("&wTHEN")->Add("Set switch <Mill burned>.");
            ifBlock->Add("&wELSE");
        }
        actions->Add("&cDisable upgrade <Iron ploughs> for <Ardhan League>.");
    }
    return tree;
}

} // namespace

GalleryDialog::GalleryDialog(QWidget* parent) : CoolDialog(0, parent) {
    resize(900, 720);
    SetText("Vantorra Skin Gallery");

    tree = new CoolTreeCtrl(this);
    // The insets leave room for the frame painted on kTreePanel. The tree becomes 338 by 382
    // pixels at (72, 126), enough for 23 rows.
    tree->setGeometry(kTreePanel.adjusted(32, 56, -30, -32));

    list = new CoolListBox(this);
    list->setGeometry(kListPanel.left() + 60, kListPanel.top() + 40, kListPanel.width() - 120,
                      kListPanel.height() - 72);

    players = new CoolListBox(this);
    players->setGeometry(40, 545, 250, 18 * 3 + 52);

    caption = new CoolCaption("Mission objectives and their briefing pages", this);
    caption->setGeometry(310, 548, 460, 22);

    edit = new CoolEdit(this);
    edit->setGeometry(310, 602, 280, 20);

    separator = new CoolSeparator(this);
    separator->setGeometry(300, 574, 300, 19);

    preview = new CoolSmartCtrl(this);
    preview->setGeometry(kPreviewPanel.adjusted(40, 50, -40, -30));

    okButton = new CoolButton("&OK", this);
    cancelButton = new CoolButton("Cancel", this);
    applyButton = new CoolButton("Apply", this);
    applyButton->setEnabled(false);
    // This relies on the resize above: the OK and Cancel buttons stand on the bottom edge of the
    // 720 pixel high dialog.
    const int buttonTop = height() - CoolButton::kFaceHeight;
    okButton->setGeometry(560, buttonTop, 100, CoolButton::kFaceHeight);
    cancelButton->setGeometry(670, buttonTop, 100, CoolButton::kFaceHeight);
    applyButton->setGeometry(760, 580, 100, CoolButton::kFaceHeight);
    connect(okButton, &CoolButton::clicked, this, &CoolDialog::accept);
    connect(cancelButton, &CoolButton::clicked, this, &CoolDialog::reject);

    moveTemplate_.sentence = "move <1 units> to <2 zone>, then hold <3 turns> turns";
    moveTemplate_.AddArgGroup("groups");
    moveTemplate_.AddArgGroup("zones");
    moveTemplate_.AddArgChInteger(1, 99);
    moveTemplate_.SetArgDefText(0, "units");
    moveTemplate_.SetArgDefText(1, "zone");
    moveTemplate_.SetArgDefText(2, "turns");
    // The sentence must be in place before this call, and the slots are marked as filled after it,
    // once they have been parsed.
    moveTemplate_.ParseSlots();
    moveTemplate_.slot[0].filled = true;
    // The middle slot stays unfilled, so the preview shows both slot colours and its AllFilled is
    // false. It reads "Move Northern Guard to zone, then hold 12 turns."
    moveTemplate_.slot[2].filled = true;
    moveCommand_.SetFunction(&moveTemplate_);
    moveCommand_.argumentText[0] = "Northern Guard";
    moveCommand_.argumentText[2] = "12";
}

// The controls are children of the dialog, so Qt deletes them with it.
GalleryDialog::~GalleryDialog() = default;

// Call this with the dialog on screen. The tree's view has no items before its first show, and the
// [0] accesses below need a first trigger.
void GalleryDialog::FillSamples() {
    tree->SetTree(SampleTree());
    SelectionPath path;
    // Levels count from zero and -1 marks the unused ones: the second trigger, its ACTION node,
    // and there the third child, the If line.
    path.level = {1, 1, 2, -1, -1, -1, -1, -1};
    tree->SetSelectionPath(path);
    tree->View().SetExpanded(tree->View().TopLevel()[0].get(), true);
    // This opens the first trigger's CONDITION node; its row appears because the trigger was
    // opened just before.
    tree->View().SetExpanded(tree->View().TopLevel()[0]->children[0].get(), true);
    // The view was changed directly, past the widget, so the repaint has to be requested here.
    tree->update();

    const std::vector<std::string> items = {"&lScouts of the Ardhan League",
                                            "Northern Guard",
                                            "&3Ferrymen of Kessa",
                                            "Old Mill garrison",
                                            "&lRiver patrol",
                                            "&xName",
                                            "Bridge wardens",
                                            "Siege engineers",
                                            "Mounted archers",
                                            "Supply wagons",
                                            "Reserve column"};
    list->SetItems(items);
    list->SelectIndex(1);

    const std::vector<std::string> nations = {"Ardhan League", "Blue Coast", "Tessarine Isles"};
    players->DoAction(kListSwatchesOn);
    players->SetItems(nations);
    players->SelectIndex(0);

    edit->SetText("Hold the ford until dawn");
    preview->SetCommand(&moveCommand_);
}

void GalleryDialog::paintEvent(QPaintEvent* event) {
    // The base class paints first, so the frames lie over its background. Qt paints the child
    // controls afterwards, on top of both.
    CoolDialog::paintEvent(event);
    QPainter dc(this);
    DrawFrame(dc, kTreePanel, "Mission script", false);
    DrawFrame(dc, kListPanel, "Unit groups", false);
    DrawFrame(dc, kPreviewPanel, "New action", false);
}

} // namespace plotwright::skin
