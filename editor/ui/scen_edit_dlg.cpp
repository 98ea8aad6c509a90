/*
 * Runs the editor's main window: menu items, buttons, keys and double clicks in the tree feed
 * RunCommand, which executes one command under an error guard and then updates the enabled states.
 * Activation asks for the map to be reread; the request waits in pending flags while work is under
 * way, a modal dialog is open or the window is closing, and RunPendingRefresh carries it out. The
 * editing dialogs are made together at first need. Initialise must create the editor first, since
 * until then Execute and UpdateControls return at once.
 */
#include "editor/ui/scen_edit_dlg.h"

#include "editor/editing/control_slots.h"
#include "editor/editing/game_launcher.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/map_scenario.h"
#include "editor/files/mission_export.h"
#include "editor/files/scenario_dump.h"
#include "editor/files/script_reader.h"
#include "editor/files/text_export.h"
#include "editor/model/editor_trees.h"
#include "editor/model/scope_guard.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/command_dialogs.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/dialogs/direction_dialog.h"
#include "editor/ui/dialogs/edit_page.h"
#include "editor/ui/dialogs/formation_dialog.h"
#include "editor/ui/dialogs/friends_edit.h"
#include "editor/ui/dialogs/num_input.h"
#include "editor/ui/dialogs/object_select.h"
#include "editor/ui/dialogs/properties_edit.h"
#include "editor/ui/dialogs/tree_choosers.h"
#include "editor/ui/enter_string.h"
#include "editor/ui/file_dialogs.h"
#include "editor/ui/find_window.h"
#include "editor/ui/info_dialogs.h"
#include "editor/ui/mission_select.h"
#include "editor/ui/problems_window.h"
#include "editor/ui/ui_support.h"
#include "platform/host_path.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

// Menu resource 102. A null text is a separator; a null menu title ends the
// items of the menu before it.
struct MenuItem {
    const char* text; // UTF-8
    int command;
};
struct MenuDefinition {
    const char* title;
    std::vector<MenuItem> items;
};

// BuildMenu puts the last menu of this table into the corner bar, so a menu appended here would
// take that place. A key named after a tab is only displayed; Accelerators gives it its effect.
const std::vector<MenuDefinition>& MenuResource() {
    static const std::vector<MenuDefinition> menus = {
        {"&Datei",
         {{"Neu...\tCtrl+N", kCmdNew},
          {"Offnen...\tCtrl+O", kCmdOpen},
          {"Schlie\xC3\x9F"
           "en",
           kCmdClose},
          {nullptr, 0},
          {"Speichern\tCtrl+S", kCmdSave},
          {nullptr, 0},
          {"Beenden", kCmdExit}}},
        {"&Editieren",
         {{"R\xC3\xBC"
           "ckg\xC3\xA4ngig\tCtrl+Z",
           kCmdUndo},
          {"Wiederholen\tCtrl+Y", kCmdRedo},
          {nullptr, 0},
          {"Suchen...\tCtrl+Shift+F", kCmdFind},
          {nullptr, 0},
          {"Ausschneiden\tCtrl+X", kCmdCut},
          {"Kopieren\tCtrl+C", kCmdCopy},
          {"Einfugen\tCtrl+V", kCmdPaste},
          {"Loschen\tDel", kCmdDelete},
          {nullptr, 0},
          {"Einstellen\tDoppelklick", kCmdModify},
          {nullptr, 0},
          {"Nach oben\tCtrl+Oben", kCmdMoveUp},
          {"Nach unten\tCtrl+Unten", kCmdMoveDown}}},
        {"&Scenario",
         {{"Die Mission spielen...", kCmdPlay},
          {"Gehe zum Karten-Editor...", kCmdMapEditor},
          {nullptr, 0},
          {"Eigenschaften...\tCtrl+P", kCmdProperties},
          {"Probleme\tF8", kCmdProblems}}},
        // The fourth menu stands at the right end of the menu bar.
        {"&Hilfe", {{"Uber...", kCmdAbout}}},
    };
    return menus;
}

// The command each button gives. Duplicate has no menu item or key.
constexpr int kCmdDuplicate = kIdDuplicate;
// Each id must be a CoolButton of the main window's layout, because the constructor connects the
// widget it finds without testing for null.
const std::map<int, int>& ButtonCommands() {
    static const std::map<int, int> commands = {
        {kIdAddCondition, kCmdAddCondition},
        {kIdAddTrigger, kCmdAddTrigger},
        {kIdAddAction, kCmdAddAction},
        {kIdDuplicate, kCmdDuplicate},
        {kIdMoveUp, kCmdMoveUp},
        {kIdModify, kCmdModify},
        {kIdMoveDown, kCmdMoveDown},
        {kIdDelete, kCmdDelete},
    };
    return commands;
}

// The captions the buttons get when the window is shown.
const std::map<int, const char*>& ButtonCaptionKeys() {
    // showEvent uses buttons_[id] directly, so an id listed here must be in ButtonCommands as
    // well.
    static const std::map<int, const char*> keys = {
        {kIdAddCondition, "txtAddCondition"},
        {kIdAddTrigger, "txtNewTrigg"},
        {kIdAddAction, "txtAddAction"},
        {kIdDuplicate, "txtDuplicate"},
        {kIdMoveUp, "txtUp"},
        {kIdModify, "txtModify"},
        {kIdMoveDown, "txtDown"},
        {kIdDelete, "txtDel"},
    };
    return keys;
}

// Keys that HandleKeyPress lets through to the focused widget when no accelerator takes them, so
// that the tree can still be walked with the keyboard.
bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

const std::vector<Accelerator>& CScenEditDlg::Accelerators() {
    // Modifiers are compared exactly, which lets Ctrl+F and Ctrl+Shift+F give different commands.
    // Return and the keypad's Enter need an entry each, since Qt reports them as different keys.
    static const std::vector<Accelerator> table = {
        {Qt::Key_C, Qt::ControlModifier, kCmdCopy},
        {Qt::Key_D, Qt::ControlModifier, kCmdDeleteMission},
        {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, kCmdSaveDump},
        {Qt::Key_F, Qt::ControlModifier, kCmdExportText},
        {Qt::Key_N, Qt::ControlModifier, kCmdNew},
        {Qt::Key_O, Qt::ControlModifier, kCmdOpen},
        {Qt::Key_P, Qt::ControlModifier, kCmdProperties},
        {Qt::Key_S, Qt::ControlModifier, kCmdSave},
        {Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, kCmdLoadDump},
        {Qt::Key_V, Qt::ControlModifier, kCmdPaste},
        {Qt::Key_Delete, Qt::NoModifier, kCmdDelete},
        {Qt::Key_Down, Qt::ControlModifier, kCmdMoveDown},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, kCmdFind},
        {Qt::Key_F3, Qt::NoModifier, kCmdFindNext},
        {Qt::Key_F3, Qt::ShiftModifier, kCmdFindPrevious},
        {Qt::Key_F4, Qt::NoModifier, kCmdMapEditor},
        {Qt::Key_F8, Qt::NoModifier, kCmdProblems},
        {Qt::Key_F9, Qt::NoModifier, kCmdPlay},
        {Qt::Key_Insert, Qt::NoModifier, kCmdAddTrigger},
        {Qt::Key_Insert, Qt::ControlModifier, kCmdAddAction},
        {Qt::Key_Insert, Qt::ShiftModifier, kCmdAddCondition},
        {Qt::Key_Left, Qt::ControlModifier, kCmdModifyLeft},
        {Qt::Key_Return, Qt::NoModifier, kCmdModify},
        {Qt::Key_Enter, Qt::NoModifier, kCmdModify},
        {Qt::Key_Right, Qt::ControlModifier, kCmdModifyRight},
        {Qt::Key_Up, Qt::ControlModifier, kCmdMoveUp},
        {Qt::Key_X, Qt::ControlModifier, kCmdCut},
        {Qt::Key_Z, Qt::ControlModifier, kCmdUndo},
        {Qt::Key_Y, Qt::ControlModifier, kCmdRedo},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, kCmdRedo},
    };
    return table;
}

int CScenEditDlg::FindAccelerator(int key, Qt::KeyboardModifiers modifiers) {
    // Other modifier bits are dropped first: the keypad's Enter arrives with Qt's keypad modifier
    // and would otherwise miss its entry, which has none. The result 0 stands for no accelerator,
    // so no command in the table may have that number.
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    for (const Accelerator& entry : Accelerators())
        if (entry.key == key && entry.modifiers == relevant)
            return entry.command;
    return 0;
}

CScenEditDlg::CScenEditDlg(ControlTable& table, QWidget* parent)
    : CoolDialog(kLayoutMainWindow, parent), table_(table) {
    // An application window with its own caption, system menu and minimise and
    // maximise boxes; it paints its whole client area itself.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_NoSystemBackground, true);
    const DialogLayout& layout = GetDialogLayout(kLayoutMainWindow);
    SetCaption(layout.caption);

    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    // The menu bar keeps the application's font, the window and its controls
    // take the caption font. Both are set before anything is measured or
    // made, so that no font change has to go through the window later (each
    // one lays out the menu bar again in the new font).
    menuBar_->setFont(QApplication::font(menuBar_));
    setFont(Gdi().captionFont);
    BuildMenu();
    BuildRecentMenu();
    // Measured once the menus are in the bar, since its size hint depends on them.
    const int menuHeight = menuBar_->sizeHint().height();

    widgets_ = BuildLayoutWidgets(*this, layout);
    // The layout's coordinates leave no room for the menu bar, so the controls move down and the
    // window grows by its height: with a bar of 24 pixels a button at y 60 goes to y 84.
    for (const auto& [id, widget] : widgets_.All())
        widget->move(widget->x(), widget->y() + menuHeight);
    resize(width(), height() + menuHeight);
    menuBar_->setGeometry(0, 0, width(), menuHeight);

    for (const auto& [id, command] : ButtonCommands()) {
        CoolButton* button = widgets_.As<CoolButton>(id);
        buttons_[id] = button;
        connect(button, &CoolButton::clicked, this, [this, cmd = command] { RunCommand(cmd); });
    }
    tree_ = widgets_.As<CoolTreeCtrl>(kIdScenarioTree);
    treeBinding_ = std::make_unique<SlotBinding>(table_, kSlotScenarioTree, tree_);
    connect(tree_, &CoolTreeCtrl::SelectionChanged, this, [this] {
        // While busy_ is raised CanRefreshNow refuses, so no refresh rebuilds the tree in the
        // middle of a selection change. ScheduleRefresh below picks up a request held back
        // meanwhile.
        ++busy_;
        RunGuarded([this] {
            if (editor_)
                editor_->UpdateSelection();
        });
        --busy_;
        UpdateControls();
        ScheduleRefresh();
    });
    connect(tree_, &CoolTreeCtrl::ItemDoubleClicked, this, [this] { RunCommand(kCmdModify); });

    briefingPictures_ = std::make_unique<PagePictures>();
    // Lets the table have the dialogs made when it needs them. Dialogs withdraws this once it
    // makes them, and the destructor does so for a window that never did.
    table_.MakeOnDemand(this, [this] { Dialogs(); });

    // Installed on the application, the filter sees a key press before the focused child does;
    // eventFilter then picks out those meant for this window.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Coming back to the application asks for a validation after the map is reread,
                // which activating the window alone does not. States other than active count as
                // leaving.
                if (state == Qt::ApplicationActive)
                    Activated(true);
                else
                    Deactivated();
            });
    // A refresh refused because a modal dialog was open has to be asked for again once the last
    // one is gone.
    SetModalsClosedHandler([this] { ScheduleRefresh(); });
    StartRecoveryTimer();
    LayoutControls();
}

CScenEditDlg::~CScenEditDlg() {
    // The table's request, the handler and the filter all refer to this window, so they are
    // withdrawn while it is still whole.
    table_.WithdrawOnDemand(this);
    SetModalsClosedHandler({});
    qApp->removeEventFilter(this);
    // The editor goes first: it points into the control table.
    editor_.reset();
}

// The editing dialogs, made in this order.
struct CScenEditDlg::EditingDialogs {
    // Members are initialised in the order of their declarations below, whatever the order of this
    // list, so a change of order must be made there. The dialogs are children of the window too,
    // but they are owned here: deleting one takes it out of the window's children, so Qt does not
    // delete it again.
    EditingDialogs(ControlTable& table, CScenEditDlg* window, PagePictures& pictures)
        : comEdit(std::make_unique<CComEdit>(table, window)),
          comNew(std::make_unique<CComNew>(table, window)),
          groupSelect(std::make_unique<CGroupSelect>(table, window)),
          numInput(std::make_unique<CNumInput>(table, window)),
          editPage(std::make_unique<CEditPage>(table, pictures, window)),
          enterString(std::make_unique<CEnterString>(table, window)),
          properties(std::make_unique<CPropertiesEdit>(table, window)),
          missionSelect(std::make_unique<CMissionSelect>(table, window)),
          saveInfo(std::make_unique<CSaveInfo>(table, window)),
          unitType(std::make_unique<CUnitType>(table, window)),
          upgrades(std::make_unique<CUpgradesEdit>(table, window)),
          selAdd(std::make_unique<CSelAdd>(table, window)),
          formation(std::make_unique<CFormation>(table, window)),
          friends(std::make_unique<CFriendsEdit>(table, window)),
          direction(std::make_unique<CDirection>(table, window)),
          about(std::make_unique<CAboutDlg>(table, window)) {}

    std::unique_ptr<CComEdit> comEdit;
    std::unique_ptr<CComNew> comNew;
    std::unique_ptr<CGroupSelect> groupSelect;
    std::unique_ptr<CNumInput> numInput;
    std::unique_ptr<CEditPage> editPage;
    std::unique_ptr<CEnterString> enterString;
    std::unique_ptr<CPropertiesEdit> properties;
    std::unique_ptr<CMissionSelect> missionSelect;
    std::unique_ptr<CSaveInfo> saveInfo;
    std::unique_ptr<CUnitType> unitType;
    std::unique_ptr<CUpgradesEdit> upgrades;
    std::unique_ptr<CSelAdd> selAdd;
    std::unique_ptr<CFormation> formation;
    std::unique_ptr<CFriendsEdit> friends;
    std::unique_ptr<CDirection> direction;
    std::unique_ptr<CAboutDlg> about;
};

// Makes the whole set at the first call and returns the same set afterwards. It is const, with a
// cast for the parent pointer, so that the const accessors below can use it.
const CScenEditDlg::EditingDialogs& CScenEditDlg::Dialogs() const {
    if (!dialogs_) {
        // Withdrawn before the dialogs are made, so that a use of the table by their constructors
        // cannot come back here while dialogs_ is still null.
        table_.WithdrawOnDemand(this);
        // Children of the window; making them changes nothing else it shows.
        auto* window = const_cast<CScenEditDlg*>(this);
        dialogs_ = std::make_unique<EditingDialogs>(table_, window, *briefingPictures_);
    }
    return *dialogs_;
}

// Asking for one dialog makes them all if they do not exist yet, here and in the accessors below.
// The window keeps ownership of the returned pointer.
CComEdit* CScenEditDlg::ComEdit() const {
    return Dialogs().comEdit.get();
}

CComNew* CScenEditDlg::ComNew() const {
    return Dialogs().comNew.get();
}

CGroupSelect* CScenEditDlg::GroupSelect() const {
    return Dialogs().groupSelect.get();
}

CNumInput* CScenEditDlg::NumInput() const {
    return Dialogs().numInput.get();
}

CEditPage* CScenEditDlg::EditPage() const {
    return Dialogs().editPage.get();
}

CEnterString* CScenEditDlg::EnterString() const {
    return Dialogs().enterString.get();
}

CPropertiesEdit* CScenEditDlg::Properties() const {
    return Dialogs().properties.get();
}

CMissionSelect* CScenEditDlg::MissionSelect() const {
    return Dialogs().missionSelect.get();
}

CSaveInfo* CScenEditDlg::SaveInfo() const {
    return Dialogs().saveInfo.get();
}

CUnitType* CScenEditDlg::UnitType() const {
    return Dialogs().unitType.get();
}

CUpgradesEdit* CScenEditDlg::Upgrades() const {
    return Dialogs().upgrades.get();
}

CSelAdd* CScenEditDlg::SelAdd() const {
    return Dialogs().selAdd.get();
}

CFormation* CScenEditDlg::Formation() const {
    return Dialogs().formation.get();
}

CFriendsEdit* CScenEditDlg::Friends() const {
    return Dialogs().friends.get();
}

CDirection* CScenEditDlg::Direction() const {
    return Dialogs().direction.get();
}

CAboutDlg* CScenEditDlg::About() const {
    return Dialogs().about.get();
}

void CScenEditDlg::BuildMenu() {
    const auto& menus = MenuResource();
    for (size_t m = 0; m < menus.size(); ++m) {
        QMenuBar* bar = menuBar_;
        if (m + 1 == menus.size()) {
            // Right-aligned: a menu bar of its own in the corner.
            bar = new QMenuBar(menuBar_);
            bar->setNativeMenuBar(false);
            menuBar_->setCornerWidget(bar, Qt::TopRightCorner);
        }
        QMenu* menu = bar->addMenu(QString::fromUtf8(menus[m].title));
        for (const MenuItem& item : menus[m].items) {
            if (!item.text) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setData(item.command);
            // MenuAction finds the item by this number. If two items gave the same command, the
            // later one would replace the first here and UpdateControls would enable and grey only
            // that one.
            actions_[item.command] = action;
            connect(action, &QAction::triggered, this,
                    [this, cmd = item.command] { RunCommand(cmd); });
        }
    }
}

void CScenEditDlg::SetCaption(const std::string& caption) {
    captionBase_ = caption;
    ShowCaption();
}

CoolButton* CScenEditDlg::Button(int id) const {
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
}

QAction* CScenEditDlg::MenuAction(int command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

// The menu item decides where there is one, otherwise the button. A command with neither, such as
// kCmdFindNext, counts as enabled.
bool CScenEditDlg::CommandEnabled(int command) const {
    if (QAction* action = MenuAction(command))
        return action->isEnabled();
    for (const auto& [id, buttonCommand] : ButtonCommands())
        if (buttonCommand == command)
            return Button(id)->isEnabled();
    return true;
}

// Before Initialise there is no editor to ask, so the process's current directory stands in.
std::filesystem::path CScenEditDlg::GameFolder() const {
    return editor_ ? platform::HostPath(editor_->GameDirectory()) : std::filesystem::current_path();
}

// --- start-up

void CScenEditDlg::Initialise() {
    CreateSharedGdi();
    StringTable::Load();
    editor_ = std::make_unique<ScenEditor>(table_);
    editor_->RefreshTree();
    ReadBriefingPictures();
    // Set last: a start that throws part of the way leaves it false, and CanRefreshNow then
    // refuses to reread anything.
    initialised_ = true;
}

void CScenEditDlg::showEvent(QShowEvent* event) {
    // The main window keeps its rectangular shape: no window region.
    QDialog::showEvent(event);
    // What follows belongs to the first show only; a later show keeps the position, focus and
    // captions the window has.
    if (firstShown_)
        return;
    firstShown_ = true;
    // The window is centred only when RestoreWindowPosition returns false.
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && !RestoreWindowPosition()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    tree_->setFocus();
    // The captions come from the string table, which Initialise loads after the constructor has
    // made the buttons, so they cannot be set there.
    for (const auto& [id, key] : ButtonCaptionKeys())
        buttons_[id]->setText(ToQt(Txt(key)));
    UpdateControls();
    // PlaceForRun centres dialogs over the main window's handle, so this comes before the recovery
    // question can be put.
    SetMainWindowHandle(this);
    // Unsaved work a crash left, once the window stands.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { OfferRecoveredWorkAtStart(); }); });
}

// --- commands

void CScenEditDlg::RunCommand(int command) {
    // A counter and not a flag: when work is nested, a refresh stays blocked until the outermost
    // level has ended.
    ++busy_;
    // A command ends the quiet state that a failed map reread set, so the next activation of the
    // window tries again. Exit leaves the state alone, since the user may cancel it and stay.
    if (command != kCmdExit)
        quietActivation_ = false;
    RunGuarded([this, command] { Execute(command); });
    --busy_;
    // Exit hides the window through done, and then there are no states left to update.
    if (editor_ && !isHidden())
        UpdateControls();
    ScheduleRefresh();
}

// The enabled states are not relied on here: Insert has no menu item, so its key arrives even
// while the button is greyed. Commands that need a mission therefore test IsLoaded themselves or
// leave the test to the method they call.
void CScenEditDlg::Execute(int command) {
    if (!editor_)
        return;
    ScenEditor& editor = *editor_;
    switch (command) {
    case kCmdNew:
        NewScenario();
        break;
    case kCmdOpen:
        OpenMission();
        break;
    case kCmdClose:
        CloseScenario();
        break;
    case kCmdSave:
        if (editor.IsLoaded())
            SaveSequence(false);
        break;
    case kCmdExit:
        Exit();
        break;
    case kCmdCut:
        editor.CutItem();
        break;
    case kCmdUndo:
        UndoStep(false);
        break;
    case kCmdRedo:
        UndoStep(true);
        break;
    case kCmdCopy:
        editor.CopyItem();
        break;
    case kCmdPaste:
        editor.PasteItem();
        break;
    case kCmdDelete:
        editor.DeleteItem();
        break;
    // Ctrl+Left and Ctrl+Right have command numbers of their own but do the same as Enter.
    case kCmdModify:
    case kCmdModifyLeft:
    case kCmdModifyRight:
        editor.Modify();
        break;
    case kCmdDuplicate:
        editor.DuplicateItem();
        break;
    case kCmdMoveUp:
        editor.MoveItemUp();
        break;
    case kCmdMoveDown:
        editor.MoveItemDown();
        break;
    case kCmdAddTrigger:
        if (editor.IsLoaded())
            editor.AddTrigger();
        break;
    case kCmdAddCondition:
        if (editor.IsLoaded())
            editor.AddCondition();
        break;
    case kCmdAddAction:
        if (editor.IsLoaded())
            editor.AddAction();
        break;
    case kCmdProperties:
        if (editor.IsLoaded()) {
            EditProperties();
            SetCaption(kScenarioCaption);
        }
        break;
    case kCmdPlay:
        PlayMission();
        break;
    case kCmdMapEditor:
        GoToMapEditor();
        break;
    case kCmdAbout:
        About()->RunModal(About()->Text());
        break;
    case kCmdProblems:
        ShowProblemsWindow();
        break;
    case kCmdFind:
        ShowFindWindow();
        break;
    case kCmdFindNext:
    case kCmdFindPrevious:
        FindNextMatch(command == kCmdFindNext);
        break;
    case kCmdDeleteMission:
        DeleteSavedMission();
        break;
    case kCmdExportText:
        ExportText();
        break;
    case kCmdSaveDump:
        SaveScenarioDump();
        break;
    case kCmdLoadDump:
        LoadScenarioDump();
        break;
    default:
        // A number not listed above is taken for an entry of the recent missions:
        // kCmdRecentMission1 plus 2 opens index 2. A new command therefore needs its own case, or
        // it would end up here.
        OpenRecentMission(command - kCmdRecentMission1);
        break;
    }
}

// True means the caller may go on: there was nothing to save, the user declined, or the save
// succeeded. False means Cancel or a failed save, and the caller must then leave the open mission
// as it is. `closing` is only passed on to SaveSequence.
bool CScenEditDlg::AskToSave(bool withCancel, bool closing) {
    if (!editor_->IsLoaded() || !editor_->IsModified())
        return true;
    const platform::BoxResult answer =
        AskPlotwright(Txt("txtSaveScenario"),
                      withCancel ? platform::BoxButtons::YesNoCancel : platform::BoxButtons::YesNo);
    if (answer == platform::BoxResult::Cancel)
        return false;
    if (answer == platform::BoxResult::Yes)
        return SaveSequence(closing);
    return true;
}

bool CScenEditDlg::SaveSequence(bool closing) {
    try {
        // The export comes first, so the modified flag is cleared only after it returned without
        // an error. The catch covers the later steps too: a mission picture that cannot be written
        // marks the mission modified again and makes the save fail.
        ExportMission(*editor_);
        // What is on disk is now what the editor holds; what the reader
        // left out is gone from it.
        editor_->SetModified(false);
        editor_->SetLeftOut({});
        RememberRecentMission();
        WriteMissionPicture();
        // The picture may be dropped only after it has been written above, so closing does it here
        // and not before the save.
        if (closing)
            ClearPropertiesPicture();
    } catch (const std::exception& error) {
        // What is on disk is no longer what the editor holds.
        editor_->SetModified(true);
        ShowEditorError(error.what());
        return false;
    }
    // Outside the try block: an error in showing the report is not taken for a failed save.
    SaveInfo()->RunModal(Txt("txtScenarioSaved"));
    return true;
}

void CScenEditDlg::NewScenario() {
    // The box has no Cancel here, but declining to save loses nothing yet: the open mission is
    // replaced only in NewOnMap, so cancelling the file dialog or refusing to overwrite still
    // keeps it.
    if (!AskToSave(false, false))
        return;
    FileDialogRequest request{FileDialogMode::Open, "m3d", kMapFilter, GameFolder()};
    const std::optional<std::filesystem::path> chosen = RunFileDialog(this, request);
    if (!chosen)
        return;
    const std::string mapPath = platform::GamePathFromHost(*chosen);
    if (MissionExists(*editor_, mapPath) &&
        AskPlotwright(Txt("txtOverwriteMap"), platform::BoxButtons::YesNo) !=
            platform::BoxResult::Yes)
        return;
    NewOnMap(mapPath);
}

void CScenEditDlg::NewOnMap(const std::string& mapPath) {
    editor_->ResetSelection();
    // A map that cannot be loaded ends the work here, before the title, the description and the
    // loaded flag are touched.
    if (!LoadMap(*editor_, mapPath))
        return;
    editor_->SetTitle(editor_->MissionName());
    // A new mission has nothing of the one before: no description either.
    editor_->SetDescription({});
    editor_->SetLoaded(true);
    FillUpgradeTree();
    editor_->ResetObjects();
    editor_->RecordGroupCounts(); // what is made now is in this map's numbering
    SetCaption(kScenarioCaption);
    editor_->RefreshTree();
    UpdateControls();
    ClearPropertiesPicture();
    // Comes last, so that the finished new mission is the first state and undo cannot lead back
    // into its setting up.
    StartHistory();
}

void CScenEditDlg::OpenMission() {
    // The work of the mission open now is not dropped without the question.
    if (!AskToSave(true, false))
        return;
    if (MissionSelect()->RunModal(Txt("txtSelMission")) != kIdOk)
        return;
    OpenChosenMission(MissionSelect()->ChosenMission());
}

void CScenEditDlg::OpenChosenMission(const std::string& mapPath) {
    editor_->ResetSelection();
    editor_->SetTitle(editor_->MissionName());
    // The mission counts as loaded while it is being read; ForgetAfterFailedOpen takes that back
    // when the reading fails.
    editor_->SetLoaded(true);
    FillUpgradeTree();
    editor_->ResetObjects();
    bool opened = false;
    {
        // Covers both ways of failing, a false result and an exception, since `opened` becomes
        // true only when the call returns true. The inner block makes the guard run before the
        // test that follows it.
        const ScopeExit forgetUnlessOpened([&] {
            if (!opened)
                ForgetAfterFailedOpen();
        });
        try {
            opened = files::OpenMission(*editor_, mapPath, false, missionState_);
        } catch (const files::ScriptError& error) {
            // Adds the script file and the place in it to the message. Errors of other kinds pass
            // through unchanged to the guard around the command.
            throw model::EditorError(files::PlacedErrorText(missionState_.scriptFile, error));
        }
    }
    if (!opened)
        return;
    editor_->SetLoaded(true);
    // The opened mission is the history's first state, and the saved one.
    StartHistory();
    FillUpgradeTree();
    editor_->ResetSelection(TriggerList);
    SetCaption(kScenarioCaption);
    // Every trigger of the opened mission shows collapsed.
    tree_->SetSelectionPath(SelectionPath());
    tree_->View().DeleteAll();
    editor_->RefreshTree();
    NoteLeftOutStatements();
    UpdateControls();
    RememberRecentMission();
    // Opening a mission can itself be a part of restoring recovered work; the offer would then
    // come up again in the middle of it.
    if (!restoringWork_)
        OfferRecoveredWork();
}

void CScenEditDlg::ForgetAfterFailedOpen() {
    // As after Close: no half-read mission stays loaded.
    editor_->ResetObjects();
    editor_->SetLoaded(false);
    tree_->SetSelectionPath(SelectionPath());
    editor_->RefreshTree();
    // Starts the history anew on the emptied editor, so that undo does not bring back steps of the
    // mission that was open before.
    StartHistory();
}

void CScenEditDlg::CloseScenario() {
    if (!AskToSave(true, true))
        return;
    // Saved or not, the closed mission's picture must not become the next one's.
    ClearPropertiesPicture();
    editor_->ResetObjects();
    editor_->RefreshTree();
    editor_->SetLoaded(false);
    StartHistory();
}

void CScenEditDlg::Exit() {
    if (!AskToSave(true, false))
        return;
    // Saved, or given up: nothing is left to recover.
    editor_->Recovery().Remove();
    // Set before done: a close event that arrives from now on is accepted and does not start Exit
    // again, and pending refreshes are refused.
    closing_ = true;
    RememberWindowPosition();
    done(kIdOk);
}

void CScenEditDlg::DeleteSavedMission() {
    // The chooser ends with kIdOk only when it has a map path, so ChosenMission is not empty
    // below. Nothing is deleted before the second question is answered with Yes.
    if (MissionSelect()->RunModal(MissionSelect()->Text()) != kIdOk)
        return;
    if (AskPlotwright(Txt("txtDelScenario"), platform::BoxButtons::YesNo) !=
        platform::BoxResult::Yes)
        return;
    DeleteMission(*editor_, MissionSelect()->ChosenMission());
    SetCaption(kScenarioCaption);
    editor_->RefreshTree();
}

void CScenEditDlg::ExportText() {
    const std::optional<std::filesystem::path> chosen = RunFileDialog(this, kTextFileDialog);
    if (!chosen)
        return;
    editor_->UpdateTexts();
    WriteTextExport(*editor_, *chosen); // a file that cannot be made is not reported
}

void CScenEditDlg::SaveScenarioDump() {
    const std::optional<std::filesystem::path> chosen = RunFileDialog(this, kDumpSaveDialog);
    if (!chosen)
        return;
    if (SaveDump(*editor_, *chosen) != kDumpDone)
        WarnPlotwright("Cannot write the scenario dump " + platform::GamePathFromHost(*chosen) +
                       ".");
}

void CScenEditDlg::LoadScenarioDump() {
    const std::optional<std::filesystem::path> chosen = RunFileDialog(this, kDumpOpenDialog);
    if (!chosen)
        return;
    if (!editor_->LoadScenarioDump(*chosen)) {
        WarnPlotwright("Cannot read the scenario dump " + platform::GamePathFromHost(*chosen) +
                       ".");
        return;
    }
    // The dump renames triggers and objects: show the new names.
    editor_->RefreshTree();
}

void CScenEditDlg::FillUpgradeTree() {
    // Nothing is filled when the slot has no control. OpenChosenMission calls this before and
    // after reading the mission, so the chooser ends up with the upgrades as the reading left
    // them.
    if (Control* upgrades = table_.Get(kSlotUpgradeTree))
        upgrades->SetTree(BuildUpgradeChooser(editor_->Upgrades()));
}

// --- parts that come with the mission properties, the briefing pages and
// --- the game launcher

void CScenEditDlg::ReadBriefingPictures() {
    // Listed now, so that a missing folder stops the start; decoded once the
    // window has painted (AfterFirstPaint) or when the page dialog needs them.
    briefingPictures_->List(editor_->GameDirectory());
}

void CScenEditDlg::AfterFirstPaint() {
    // The icon's letter is a font of its own: drawn now, it keeps the first
    // paint from waiting for that font.
    EnsureApplicationIcon();
    // Kept for paintEvent, which draws it while the window is minimised; it is taken after the
    // application icon has been made sure of.
    icon_ = QGuiApplication::windowIcon();
    // The page dialog, made here with the other dialogs, decodes the pictures.
    RunGuarded([this] { EditPage()->ReadListedPictures(); });
}

void CScenEditDlg::WriteMissionPicture() {
    Properties()->WriteMissionPicture();
}

void CScenEditDlg::ClearPropertiesPicture() {
    Properties()->ClearPicture();
}

void CScenEditDlg::EditProperties() {
    editor_->EditProperties();
}

// The launches save as the save sequence does, without its report, since the
// game starts at once. A failed save ends the launch, and the command's guard
// shows its error, as it shows the launcher's own.
void CScenEditDlg::PlayMission() {
    // The callback exports the mission and writes its picture but, unlike SaveSequence, does not
    // itself clear the modified flag or remember the mission as recent.
    LaunchMission(*editor_, [this] {
        ExportMission(*editor_);
        WriteMissionPicture();
    });
}

void CScenEditDlg::GoToMapEditor() {
    LaunchMapEditor(*editor_, [this] {
        ExportMission(*editor_);
        WriteMissionPicture();
    });
}

// --- enabled states

void CScenEditDlg::UpdateControls() {
    if (!editor_)
        return;
    const ScenEditor& editor = *editor_;
    // Both helpers skip a number without a menu item or button, so the lists below may name such
    // commands: kCmdAddCondition, for one, has only a button, and enabling it as a command does
    // nothing.
    const auto enable = [this](int command, bool on) {
        if (QAction* action = MenuAction(command))
            action->setEnabled(on);
    };
    const auto enableButton = [this](int id, bool on) {
        if (CoolButton* button = Button(id))
            button->setEnabled(on);
    };
    const bool loaded = editor.IsLoaded();
    for (const int command : {kCmdClose, kCmdSave, kCmdPlay, kCmdProperties, kCmdExportText})
        enable(command, loaded);
    enableButton(kIdAddTrigger, loaded);

    const bool up = editor.CanMoveUp();
    enable(kCmdMoveUp, up);
    enableButton(kIdMoveUp, up);
    const bool down = editor.CanMoveDown();
    enable(kCmdMoveDown, down);
    enableButton(kIdMoveDown, down);

    const bool editable = editor.HasEditableItem();
    for (const int command : {kCmdModify, kCmdCut, kCmdCopy, kCmdDelete})
        enable(command, editable);
    for (const int id : {kIdDuplicate, kIdModify, kIdDelete})
        enableButton(id, editable);

    enable(kCmdPaste, editor.HasCurrentList());

    // A condition or an action needs a trigger to go into. Index -1 means none is selected, and
    // the count rules out an index kept from a list that has since become empty.
    const bool trigger = editor.SelectedTriggerIndex() != -1 && editor.Triggers().Count() > 0;
    enable(kCmdAddCondition, trigger);
    enable(kCmdAddAction, trigger);
    enableButton(kIdAddCondition, trigger);
    enableButton(kIdAddAction, trigger);
    UpdateHistoryItems();
    RefreshProblems();
}

// --- activation

void CScenEditDlg::Activated(bool application) {
    // After a failed reread, activations of the window alone are ignored; otherwise each return to
    // the window would start the same failing reread again. Coming back from another application
    // still tries.
    if (!application && quietActivation_)
        return;
    refreshPending_ = true;
    // The request is only ever added to here: an activation of the application is not lost when
    // one of the window follows before the refresh has run.
    validatePending_ = validatePending_ || application;
    if (CanRefreshNow())
        RunPendingRefresh();
}

// Reached by the window's and by the application's deactivation, so leaving the editor can record
// the counts twice in a row; without a mission there are none to record.
void CScenEditDlg::Deactivated() {
    if (editor_ && editor_->IsLoaded())
        editor_->RecordGroupCounts();
}

bool CScenEditDlg::CanRefreshNow() const {
    return initialised_ && editor_ && busy_ == 0 && OpenModalCount() == 0 && !closing_;
}

void CScenEditDlg::ScheduleRefresh() {
    // Put off to the event loop, so that the current call returns first. Several timers may be
    // queued; the first one that can run clears refreshPending_ and the others return at once.
    if (refreshPending_ && busy_ == 0)
        QTimer::singleShot(0, this, [this] { RunPendingRefresh(); });
}

void CScenEditDlg::RunPendingRefresh() {
    // Tested again because a command or a modal dialog may have started since the timer was set.
    // The request then stays pending for the next ScheduleRefresh.
    if (!refreshPending_ || !CanRefreshNow())
        return;
    // The flags are copied and cleared before the work, so an activation that arrives during it
    // leaves a new request and is not wiped out afterwards.
    const bool validate = validatePending_;
    refreshPending_ = false;
    validatePending_ = false;
    ++busy_;
    RunGuarded([this, validate] {
        ScenEditor& editor = *editor_;
        if (editor.IsLoaded()) {
            // The commands' values are numbered by the counts recorded when
            // the editor last lost activation, whichever activation comes first.
            if (!LoadMap(editor))
                quietActivation_ = true;
            else if (validate)
                editor.ValidateAfterMapReread();
        }
        for (Template& function : editor.Functions())
            function.MarkSlotsFilled();
        editor.RefreshTree();
    });
    --busy_;
    // The map or a briefing picture may have changed meanwhile.
    if (!editor_->IsLoaded() || !InputsAsChecked(*editor_, checkedInputs_)) {
        // Forgotten before UpdateControls refreshes the problems, so that an earlier check is not
        // taken for current when the files it was based on have changed. Without a mission there
        // is nothing the old check could apply to.
        checkedRevision_.reset();
        editor_->ForgetChecks();
    }
    UpdateControls();
}

// --- window events

bool CScenEditDlg::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Activated(false);
    else if (event->type() == QEvent::WindowDeactivate)
        Deactivated();
    return CoolDialog::event(event);
}

bool CScenEditDlg::eventFilter(QObject* watched, QEvent* event) {
    // The filter gets the events of the whole application. A dialog is a window of its own even as
    // a child of this one, so its widgets fail the window test and keep their keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The menu bar's own keyboard mode keeps its keys.
        if (widget->window() == this && widget != menuBar_ && !menuBar_->isAncestorOf(widget))
            return HandleKeyPress(*static_cast<QKeyEvent*>(event));
    }
    return CoolDialog::eventFilter(watched, event);
}

bool CScenEditDlg::HandleKeyPress(QKeyEvent& event) {
    // Alt combinations belong to the menu bar.
    if (event.modifiers() & Qt::AltModifier)
        return false;
    // A greyed button does not stop its key when the command has no menu item; Execute or the
    // editor then decides. The key is used up in each case, also when the greyed command is not
    // run.
    if (const int command = FindAccelerator(event.key(), event.modifiers())) {
        // A command whose menu item is greyed is not given by its key either.
        if (CommandEnabled(command) || !MenuAction(command))
            RunCommand(command);
        return true;
    }
    // Plain arrow and page keys go on to the focused widget; other keys without a command stop
    // here. Ctrl+Up never gets this far, because the accelerator above takes it first.
    return !IsNavigationKey(event.key());
}

void CScenEditDlg::keyPressEvent(QKeyEvent* event) {
    // Keys that reach the window itself are ignored (Escape does not close it).
    event->accept();
}

void CScenEditDlg::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The close box goes through Exit and its question.
    event->ignore();
    // Exit closes the window through done and not through this event, so the event stays ignored
    // whatever the user answers, and Cancel leaves the window open.
    RunCommand(kCmdExit);
}

// The area below the menu bar: a window of 800 by 600 with a bar of 24 pixels gives 800 by 576,
// starting at y 24.
QRect CScenEditDlg::ClientRect() const {
    const int menuHeight = menuBar_ ? menuBar_->height() : 0;
    return rect().adjusted(0, menuHeight, 0, 0);
}

// The frame around the tree: a tree at (100, 100) of 400 by 300 gives a panel at (68, 44) of 462
// by 388. The offsets belong with the margins in LayoutControls; a change to one needs a look at
// the other.
QRect CScenEditDlg::PanelRect() const {
    return tree_->geometry().adjusted(-32, -56, 30, 32);
}

void CScenEditDlg::LayoutControls() {
    // Size and move events can arrive before the constructor has found the tree; it calls this
    // itself at its end.
    if (!tree_)
        return;
    // Comes first, since ClientRect below reads the bar's current height.
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
    const QRect client = ClientRect();
    int buttonWidth = 0;
    // Only x is set, so the buttons keep the heights they got from the layout. The width kept is
    // that of the last one in the map, which takes them all to be equally wide.
    for (const auto& [id, button] : buttons_) {
        button->move(client.left() + 5, button->y());
        buttonWidth = button->width();
    }
    // QRect's right and bottom are the last pixels inside, hence the + 1 to get the edges. With
    // these margins PanelRect starts at the client's top and 6 pixels right of client.left() +
    // buttonWidth, just clear of the buttons.
    tree_->setGeometry(Ltrb(client.left() + buttonWidth + 38, client.top() + 56,
                            client.right() + 1 - 32, client.bottom() + 1 - 30));
    if (tree_->isVisible())
        tree_->repaint();
    update();
}

void CScenEditDlg::resizeEvent(QResizeEvent* event) {
    CoolDialog::resizeEvent(event);
    LayoutControls();
}

void CScenEditDlg::moveEvent(QMoveEvent* event) {
    CoolDialog::moveEvent(event);
    LayoutControls();
}

void CScenEditDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // A minimised window shows only its icon. Returning here leaves firstPainted_ unset, so
    // AfterFirstPaint waits for the first full picture.
    if (isMinimized()) {
        const QSize size(32, 32);
        icon_.paint(&dc, QRect(rect().center() - QPoint(16, 16), size));
        return;
    }
    const QRect client = ClientRect();
    TileBitmap(dc, SkinBitmap(skinbmp::kBackground), client);
    DrawFrame(dc, PanelRect(), Txt("txtMissionScript"), false);
    if (!firstPainted_) {
        // Set before the timer starts, so that a second paint in the meantime does not queue the
        // work again.
        firstPainted_ = true;
        // Runs once this first picture of the window has gone to the screen.
        QTimer::singleShot(0, this, [this] { AfterFirstPaint(); });
    }
}

} // namespace plotwright::ui
