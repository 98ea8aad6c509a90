// Argument editing: what a click on an argument place of the command being
// composed (CComNew) or modified (CComEdit) does. By the kind of the argument,
// and for special groups by the group's name, a dialog opens with the present
// value preselected; OK stores the answer in the edited command and its text
// is composed again. Cancel stores nothing and leaves the place's filled flag
// as it was; so does an OK that chose nothing (-1).
//
// Part of the ScenEditor: it runs the dialogs only through the control table.

#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/check.h"
#include "editor/model/editor_trees.h"
#include "editor/model/scanners.h"
#include "editor/model/scope_guard.h"
#include "editor/model/string_table.h"

#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::control;

namespace plotwright::editing {

namespace {

// The group names are matched by exact text, so a special group spelled any other way reaches the
// plain false at the end of the special branch in Run.
constexpr const char* kMissionsGroup = "missions";
constexpr const char* kPagesGroup = "pages";
constexpr const char* kDirectionGroup = "direction";
constexpr const char* kFriendsGroup = "friends";
constexpr const char* kFormationsGroup = "formations";
constexpr const char* kUnitTypesGroup = "unittypes";
constexpr const char* kUpgradesGroup = "upgrades";
// RenameObject cuts this ending off the name it offers for editing and puts it back on the answer
// while dynMode_ is set.
constexpr const char* kDynSuffix = "_Dyn";

std::vector<std::string> ToVector(const TextList& texts) {
    return std::vector<std::string>(texts.begin(), texts.end());
}

// A tree path packed one signed byte per level, level 0 in the lowest byte;
// levels beyond `levels` hold 255. Nothing when a level is -1 or above the
// highest index a byte can carry.
std::optional<int> PackPath(const SelectionPath& path, int levels) {
    // All bits start set so that levels not packed keep 255. Path 3, 5 with two levels goes
    // 0xFFFFFFFF, 0xFFFFFF03, 0xFFFF0503. The shifts below need `levels` to be at most 4.
    std::uint32_t packed = 0xFFFFFFFFu;
    for (int k = 0; k < levels; ++k) {
        const int index = path.level[static_cast<size_t>(k)];
        // The test must come before the cast: a negative index would turn into set bits in the
        // bytes of the other levels.
        if (index < 0 || index > kMaxPackedIndex)
            return std::nullopt;
        // The byte still holds 255 here, and OR alone could not lower it, so it is cleared first.
        packed &= ~(0xFFu << (8 * k));
        packed |= static_cast<std::uint32_t>(index) << (8 * k);
    }
    // With fewer than four levels the top byte stays 255, so the result is negative (0xFFFF0503 is
    // -64253). A negative value is therefore a normal tree choice and must not be read as "none".
    return static_cast<int>(packed);
}

} // namespace

// The branches of EditKeyWord, with the editor's private state at hand. Each
// returns true when it stored a value.
class ArgumentEditing {
public:
    // Indexes the template at once, so the caller must already have checked command.function and
    // the range of `argument`, as EditKeyWord does.
    ArgumentEditing(ScenEditor& editor, TermCommand& command, TemplateSlot& slot, int argument)
        : editor_(editor), command_(command), slot_(slot), argument_(argument),
          group_(command.function->group[static_cast<size_t>(argument)]) {}

    bool Run() {
        const int kind = command_.function->kind[static_cast<size_t>(argument_)];
        // The missions group is tested together with the kind, before the other kinds, so it gets
        // the object list whatever kind its argument has.
        if (kind == kArgGroup || group_ == kMissionsGroup)
            return Object();
        if (kind == kArgChInt)
            return Number();
        if (kind == kArgSpecial) {
            if (group_ == kPagesGroup)
                return Page();
            if (group_ == kDirectionGroup)
                return Direction();
            if (group_ == kFriendsGroup)
                return Alliance();
            if (group_ == kFormationsGroup)
                return Formation();
            if (group_ == kUnitTypesGroup)
                return UnitType();
            if (group_ == kUpgradesGroup)
                return Upgrade();
            return false; // a special group without an editor
        }
        throw EditorError("ScenEditor::EditKeyWord - unexpected argtype.");
    }

private:
    int& Value() { return command_.value[static_cast<size_t>(argument_)]; }
    Control& At(int slot) { return editor_.At(slot); }
    bool Run(int dialogSlot, const char* captionKey) {
        return editor_.RunDialog(dialogSlot, Txt(captionKey));
    }

    // The stored value is the chosen row of the list, so the order in which the items are put
    // together here gives the value its meaning.
    bool Object() {
        const int index = editor_.FindGroupIndex(group_);
        // The list control is shared by the groups, so swatches left on by an earlier edit of the
        // players group are switched off first.
        At(kSlotSelAddList).DoAction(kListSwatchesOff);
        // A group that is not found has a negative index; testing that first keeps it from
        // indexing TextGroups, and the plain selection dialog is used.
        const bool editable = index >= 0 && editor_.TextGroups()[index].editable;
        const int dialogSlot = editable ? kSlotSelAddDialog : kSlotGroupSelectDialog;
        Control& list = At(editable ? kSlotSelAddList : kSlotGroupSelectList);
        if (group_ == kDynGroupsGroup)
            editor_.dynMode_ = true;
        if (index >= 0) {
            const TextList& texts = editor_.TextGroups()[index].texts;
            std::vector<std::string> items = ToVector(texts);
            // Dynamic groups follow the map groups in one list: with 4 map groups, dynamic group 1
            // is row 5 and is stored as 5. MayRename and RenameObject rely on the same offset.
            if (group_ == kMapGroupsGroup) {
                const TextList& dynGroups = editor_.GetGroup(kDynGroupsGroup);
                items.insert(items.end(), dynGroups.begin(), dynGroups.end());
                editor_.dynMode_ = true;
            }
            if (group_ == kBlocksGroup) {
                const TextList names = editor_.TriggerNames();
                items.insert(items.end(), names.begin(), names.end());
            }
            if (group_ == kPlayersGroup)
                At(kSlotSelAddList).DoAction(kListSwatchesOn);
            // For map groups only the dynamic names go in here, as those are the only rows of that
            // list that MayRename accepts.
            editor_.nameCheckList_ =
                group_ == kMapGroupsGroup ? editor_.GetGroup(kDynGroupsGroup) : texts;
            list.SetItems(items);
        }
        // Preselecting comes after SetItems because the stored value is a row of the new items. An
        // unfilled place has no value worth showing.
        if (slot_.filled)
            list.SelectIndex(Value());
        if (!Run(dialogSlot, "txtSelect"))
            return false;
        const int chosen = list.GetSelectedIndex();
        if (chosen == -1)
            return false;
        slot_.filled = true;
        Value() = chosen;
        return true;
    }

    bool Number() {
        // The field shows the argument's kept text, not the number in Value().
        if (slot_.filled)
            At(kSlotNumInputEdit).SetText(command_.argumentText[static_cast<size_t>(argument_)]);
        if (!Run(kSlotNumInputDialog, "txtEnterInt"))
            return false;
        const std::string typed = At(kSlotNumInputEdit).GetText();
        // The check reads the same edit field again and finds the argument through argumentSlot_,
        // which EditKeyWord set before this ran. An empty answer means no objection.
        if (!editor_.CheckTypedNumber().empty())
            return false; // only a number the check accepts is stored
        slot_.filled = true;
        Value() = TextToInt(typed.c_str());
        return true;
    }

    // A filled place edits the command's own record, an unfilled one a prepared record that joins
    // the command only after an accepted OK. Either way the record's fields are written only after
    // the checks.
    bool Page() {
        std::unique_ptr<PageRecord> prepared;
        PageRecord* page = nullptr;
        if (slot_.filled) {
            // A filled place may lack its record; an empty one is made so that `page` is never
            // null below.
            if (!command_.page)
                command_.page = std::make_unique<PageRecord>();
            page = command_.page.get();
            editor_.SetExchangeValue(page->value);
            editor_.SetExchangeText(page->picture);
            At(kSlotPageTextEdit).SetText(page->text);
        } else {
            // The -1 makes the test after the dialog refuse an OK for which no picture value was
            // set.
            editor_.SetExchangeValue(-1);
            prepared = std::make_unique<PageRecord>();
            page = prepared.get();
        }
        if (!Run(kSlotEditPageDialog, "txtEdMessage"))
            return false;
        if (editor_.ExchangeValue() < 0 || editor_.ExchangeText().empty())
            return false; // no picture was chosen
        page->picture = editor_.ExchangeText();
        page->value = editor_.ExchangeValue();
        page->text = At(kSlotPageTextEdit).GetText();
        // The record is handed over only now, so a cancelled dialog drops it and leaves
        // command_.page as it was.
        if (prepared)
            command_.page = std::move(prepared);
        slot_.filled = true;
        return true;
    }

    bool Direction() {
        // The exchange value carries the number both ways: the present direction, or 0 for an
        // unfilled place, goes in, and the dialog's answer is read back from it.
        editor_.SetExchangeValue(slot_.filled ? Value() : 0);
        if (!Run(kSlotDirectionDialog, "txtSelectDirection"))
            return false;
        Value() = editor_.ExchangeValue();
        slot_.filled = true;
        return true;
    }

    bool Alliance() {
        // Values 1 and 2 are used directly instead of Value(), so the result does not depend on
        // which argument was clicked.
        editor_.SetExchangeValue(slot_.filled ? command_.value[1] : 0);
        editor_.SetExchangeValue2(slot_.filled ? command_.value[2] : 0);
        if (!Run(kSlotFriendsDialog, "txtAlliances"))
            return false;
        slot_.filled = true;
        // The two words of an alliance table are always values 1 and 2.
        command_.value[1] = editor_.ExchangeValue();
        command_.value[2] = editor_.ExchangeValue2();
        return true;
    }

    bool Formation() {
        std::vector<std::string> names;
        // Names are added in the order of Orders(), so a list row is also the formation's index
        // there.
        for (const FormationRecord& formation : editor_.Orders())
            names.push_back(formation.name);
        Control& list = At(kSlotFormationList);
        list.SetItems(names);
        if (slot_.filled)
            list.SelectIndex(Value());
        if (!Run(kSlotFormationDialog, "txtFormation"))
            return false;
        const int chosen = list.GetSelectedIndex();
        // The range is tested against Orders() as it is after the dialog, not against the names
        // gathered before it; the lower bound also covers -1.
        if (chosen < 0 || chosen >= static_cast<int>(editor_.Orders().size()))
            return false;
        slot_.filled = true;
        Value() = chosen;
        return true;
    }

    bool UnitType() {
        Control& tree = At(kSlotUnitTypeTree);
        // The tree is built again from the present unit types on each call, and must be in place
        // before the packed selection is applied to it.
        tree.SetTree(BuildUnitTypeChooser(editor_.UnitTypes()));
        if (slot_.filled)
            tree.SetPackedSelection(Value(), -1);
        if (!Run(kSlotUnitTypeDialog, "txtUnitType"))
            return false;
        return StorePath(tree.GetSelectionPath(), 2);
    }

    bool Upgrade() {
        Control& tree = At(kSlotUpgradeTree);
        if (slot_.filled)
            tree.SetPackedSelection(Value(), -1);
        if (!Run(kSlotUpgradesDialog, "txtSelUpgrade"))
            return false;
        // An upgrade needs three chosen levels: path 0, 2, 1 is stored as 0xFF010200.
        return StorePath(tree.GetSelectionPath(), 3);
    }

    // Stores a tree choice of `levels` levels; a choice that stops above them
    // or cannot be packed stores nothing.
    bool StorePath(const std::optional<SelectionPath>& path, int levels) {
        if (!path)
            return false;
        // Packing comes before any write, so an incomplete choice changes neither flag nor value.
        // Path 2, -1 with three levels fails at its second level.
        const std::optional<int> packed = PackPath(*path, levels);
        if (!packed)
            return false;
        slot_.filled = true;
        Value() = *packed;
        return true;
    }

    ScenEditor& editor_;
    TermCommand& command_;
    TemplateSlot& slot_;
    const int argument_;
    const std::string group_;
};

// Goes from the clicked place to its argument. The two numbers can differ: if place 0 shows
// argument 2, the filled flag is that of slot 0, while value, kind and group are taken at 2.
void ScenEditor::EditKeyWord(int displaySlot) {
    // Cleared ahead of the early returns, so a click that opens nothing also leaves no state of an
    // earlier edit behind.
    nameCheckList_.reset();
    dynMode_ = false;
    TermCommand* command = editedCommand_.get();
    if (!command || !command->function)
        return;
    Template& function = *command->function;
    if (displaySlot < 0 || displaySlot >= function.slotCount || displaySlot >= kMaxSlots)
        return;
    TemplateSlot& slot = function.slot[static_cast<size_t>(displaySlot)];
    const int argument = slot.argument;
    if (argument < 0 || argument >= function.argumentCount || argument >= kMaxArguments)
        return;
    // Set before the dialog runs because CheckTypedNumber, MayRename and RenameObject read these
    // two to learn which argument is being edited. They keep their values after the edit.
    argumentSlot_ = displaySlot;
    argumentGroup_ = function.group[static_cast<size_t>(argument)];
    bool stored = false;
    {
        // The guard also clears the dialog state when Run throws, and its block ends before the
        // command's text is composed.
        const ScopeExit endEditing([this] {
            nameCheckList_.reset();
            dynMode_ = false;
        });
        stored = ArgumentEditing(*this, *command, slot, argument).Run();
    }
    // The command may have been replaced while a dialog ran.
    if (stored && editedCommand_.get() == command)
        command->UpdateText(*this);
}

// An empty result means either that the number was accepted or that there is nothing to check: no
// command, a place out of range, or an argument that is not an integer.
std::string ScenEditor::CheckTypedNumber() {
    const TermCommand* command = editedCommand_.get();
    if (!command || !command->function || argumentSlot_ < 0 ||
        argumentSlot_ >= command->function->slotCount)
        return {};
    const Template& function = *command->function;
    const int argument = function.slot[static_cast<size_t>(argumentSlot_)].argument;
    if (argument < 0 || argument >= function.argumentCount ||
        function.kind[static_cast<size_t>(argument)] != kArgChInt)
        return {};
    return function.ValidateInteger(argumentSlot_, At(kSlotNumInputEdit).GetText());
}

// Gives 1 or 0 for a row of the list as Object fills it. With 4 map groups and 2 dynamic ones,
// rows 4 and 5 give 1, while 3 and 6 give 0.
int ScenEditor::MayRename(int index) const {
    const int group = FindGroupIndex(argumentGroup_);
    if (group < 0 || index < 0)
        return 0;
    if (argumentGroup_ == kMapGroupsGroup) {
        const int mapGroups = MapGroups().Count();
        return index >= mapGroups && index < mapGroups + DynGroups().Count() ? 1 : 0;
    }
    return index < TextGroups()[group].texts.Count() ? 1 : 0;
}

void ScenEditor::RenameObject(int index) {
    // Tested before the step is opened, so a refused row starts none. It also ensures that the
    // group lookup and the entry index below are valid.
    if (MayRename(index) == 0)
        return;
    // A step of its own, also inside the edit whose dialog renames.
    const EditStep step(*this,
                        argumentGroup_ == kPlayersGroup ? StepKind::RenamePlayer
                        : argumentGroup_ == kMapGroupsGroup || argumentGroup_ == kDynGroupsGroup
                            ? StepKind::RenameDynamicGroup
                            : StepKind::RenameObject,
                        kStepStandalone);
    const bool mapGroups = argumentGroup_ == kMapGroupsGroup;
    TextList& texts = mapGroups ? DynGroups() : TextGroups()[FindGroupIndex(argumentGroup_)].texts;
    // Turns the row of the joined list into an index among the dynamic groups: row 5 with 4 map
    // groups is entry 1.
    const int entry = mapGroups ? index - MapGroups().Count() : index;

    std::string proposed = texts[entry];
    const std::string suffix = kDynSuffix;
    // The length test comes first because the unsigned subtraction would wrap for a shorter name.
    // "Alpha_Dyn" is offered as "Alpha".
    if (proposed.size() >= suffix.size() &&
        proposed.compare(proposed.size() - suffix.size(), suffix.size(), suffix) == 0)
        proposed.resize(proposed.size() - suffix.size());

    nameCheckList_ = texts;
    At(kSlotEnterStringEdit).SetText(proposed);
    if (!RunDialog(kSlotEnterStringDialog, Txt("txtEnterString")))
        return;
    std::string name = At(kSlotEnterStringEdit).GetText();
    // In this mode "Red team" is stored as "Red_team_Dyn".
    if (dynMode_)
        name = SpacesToUnderscores(name) + suffix;
    // The entry is replaced at its place, so indices already stored in commands still point to the
    // same object.
    texts[entry] = name;
    nameCheckList_ = texts;

    // Rebuilt in the order Object uses, map groups before dynamic ones, so each row keeps its
    // meaning while the selection dialog is still open.
    std::vector<std::string> items = ToVector(mapGroups ? MapGroups() : texts);
    if (mapGroups)
        items.insert(items.end(), texts.begin(), texts.end());
    At(kSlotSelAddList).SetItems(items);
    // Every command that names the object shows its new name.
    UpdateTexts();
    // The command being edited is composed separately, after the general update.
    if (editedCommand_)
        editedCommand_->UpdateText(*this);
}

// Title and description travel through the two exchange texts; both are written back only after
// OK.
void ScenEditor::EditProperties() {
    const EditStep step(*this, StepKind::Properties);
    SetExchangeText(Title());
    SetExchangeText2(Description());
    if (!RunDialog(kSlotPropertiesDialog, Txt("txtMissProp")))
        return;
    SetDescription(ExchangeText2());
    std::string title = ExchangeText();
    // A title that is empty or only spaces and tabs is replaced by the default text. Other titles
    // are kept as typed, including leading blanks.
    if (title.find_first_not_of(" \t") == std::string::npos)
        title = Txt("txtMissTitle");
    SetTitle(title);
}

} // namespace plotwright::editing
