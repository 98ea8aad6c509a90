#pragma once
// CScenEditDlg: the editor's main window. It shows the scenario as a tree and
// offers every command through its menu (resource 102), its accelerator table
// (resource 102) and eight buttons; it owns the ScenEditor and one instance of
// every editing dialog, made when first needed (after the first paint at the
// latest). After each command it brings the enabled state of its menu items
// and buttons up to date (UpdateControls).
//
// Errors: Initialise throws the text of a start-up failure (the application
// then ends with the error box). Once the window runs, an error raised by a
// command is shown in the error box and the editor goes on.

#include "editor/control/control_table.h"
#include "editor/editing/problems.h"
#include "editor/editing/recent_missions.h"
#include "editor/files/script_reader.h"
#include "editor/skin/cool_dialog.h"
#include "editor/ui/dialog_layout.h"

#include <QIcon>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;

namespace plotwright::editing {
class ScenEditor;
struct RecoveredWork;
} // namespace plotwright::editing

namespace plotwright::skin {
class CoolButton;
class CoolTreeCtrl;
} // namespace plotwright::skin

namespace plotwright::ui {

class CComEdit;
class CComNew;
class CGroupSelect;
class CNumInput;
class CEditPage;
class CEnterString;
class CPropertiesEdit;
class CMissionSelect;
class CSaveInfo;
class CUnitType;
class CUpgradesEdit;
class CSelAdd;
class CFormation;
class CFriendsEdit;
class CDirection;
class PagePictures;
class CAboutDlg;
class CProblemsWindow;
class CFindWindow;
class EditorSettings;

// One entry of the accelerator table: a key with its exact modifiers.
struct Accelerator {
    int key; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    int command;
};

class CScenEditDlg : public skin::CoolDialog {
    Q_OBJECT
public:
    // The window caption once a scenario has been made, opened or changed.
    static constexpr const char* kScenarioCaption = "Scenario Editor";

    explicit CScenEditDlg(control::ControlTable& table = control::Controls(),
                          QWidget* parent = nullptr);
    ~CScenEditDlg() override;

    // Start-up: the skin's shared drawing objects, the icon and accelerators,
    // the string table from "Data\str" of the current directory (the game
    // directory), the ScenEditor with the scenario's data files, the empty
    // scenario tree. Throws the message text of a failure.
    void Initialise();

    // Carries out a command of the menu, the accelerator table or a button.
    // An error it raises is shown; the editor goes on.
    void RunCommand(int command);
    // Enables or greys the menu items and buttons by the editor's state.
    void UpdateControls();

    // The accelerator of a key press, or 0.
    static int FindAccelerator(int key, Qt::KeyboardModifiers modifiers);
    static const std::vector<Accelerator>& Accelerators();

    // The activation refresh: re-reads the map of a loaded scenario, marks
    // every function's argument places filled and refills the tree; for the
    // application's activation it also removes the commands that no longer fit
    // the map. While a modal window is open or a command runs it waits until
    // they have finished.
    void Activated(bool application);
    // The window or the application lost activation: the group counts that the
    // commands' values are numbered by are recorded for the next re-read.
    void Deactivated();
    bool RefreshPending() const { return refreshPending_; }

    // --- parts, for the application and the tests
    editing::ScenEditor* Editor() const { return editor_.get(); }
    skin::CoolTreeCtrl* Tree() const { return tree_; }
    skin::CoolButton* Button(int id) const;
    QAction* MenuAction(int command) const;
    QMenuBar* Menu() const { return menuBar_; }
    // The editing dialogs: each is made, with the others, when first asked for.
    CComNew* ComNew() const;
    CComEdit* ComEdit() const;
    CEnterString* EnterString() const;
    CMissionSelect* MissionSelect() const;
    CSaveInfo* SaveInfo() const;
    CGroupSelect* GroupSelect() const;
    CNumInput* NumInput() const;
    CEditPage* EditPage() const;
    CPropertiesEdit* Properties() const;
    CUnitType* UnitType() const;
    CUpgradesEdit* Upgrades() const;
    CSelAdd* SelAdd() const;
    CFormation* Formation() const;
    CFriendsEdit* Friends() const;
    CDirection* Direction() const;
    CAboutDlg* About() const;
    bool DialogsMade() const { return dialogs_ != nullptr; }
    // The problems and find windows, made when first opened (nullptr before).
    CProblemsWindow* ProblemsWindow() const { return problemsWindow_.get(); }
    CFindWindow* FindWindow() const { return findWindow_.get(); }
    // The problems of the scenario as the window last looked.
    const std::vector<editing::Problem>& Problems() const { return problems_; }
    // The area below the menu bar.
    QRect ClientRect() const;
    // The framed panel around the tree.
    QRect PanelRect() const;
    // Whether the command's menu item, or else its button, is enabled.
    bool CommandEnabled(int command) const;
    // The game directory as a host folder.
    std::filesystem::path GameFolder() const;

    // --- what the window remembers (scen_edit_dlg_memory.cpp)
    // The settings that keep the window's position and the recent missions;
    // without them (nullptr) the window remembers nothing between runs. Set
    // after Initialise, before the window is shown.
    void SetSettings(EditorSettings* settings);
    // Opens the mission of the command line (plotwright MISSION); one that
    // cannot be found is reported in a warning box.
    void OpenStartMission(const std::string& argument, const std::filesystem::path& startFolder);
    // The "Zuletzt geöffnet" submenu of Datei.
    QMenu* RecentMenu() const { return recentMenu_; }
    const editing::RecentMissions& Recent() const { return recent_; }

    void accept() override {}
    // Escape does nothing in the main window.
    void reject() override {}

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct EditingDialogs;
    void BuildMenu();
    void LayoutControls();
    // The keyboard rule: true when the key press is consumed.
    bool HandleKeyPress(QKeyEvent& event);
    void Execute(int command);
    void ScheduleRefresh();
    void RunPendingRefresh();
    bool CanRefreshNow() const;
    void SetCaption(const std::string& caption);

    // Commands.
    void NewScenario();
    void OpenMission();
    void CloseScenario();
    void Exit();
    // The save-changes question; false when the command must stop (Cancel,
    // or a save that failed).
    bool AskToSave(bool withCancel, bool closing);
    // Export, picture, report. False (and the scenario modified) when the
    // export failed; the error has been shown.
    bool SaveSequence(bool closing);
    void DeleteSavedMission();
    void ExportText();
    void SaveScenarioDump();
    void LoadScenarioDump();
    // Scenario loaded: the upgrade chooser of CUpgradesEdit is filled.
    void FillUpgradeTree();
    void ForgetAfterFailedOpen();
    // Opens the mission of the map path as Open mission does after its dialog.
    void OpenChosenMission(const std::string& mapPath);
    // A new mission on the map (a game path), as New does after its questions.
    void NewOnMap(const std::string& mapPath);

    // The edit history and the recovery of unsaved work (scen_edit_dlg_history.cpp).
    // A new history, and the recovery file of the mission now loaded.
    void StartHistory();
    void StartRecoveryTimer();
    void UndoStep(bool redo);
    // The Undo and Redo items with the names of their steps.
    void UpdateHistoryItems();
    // A recovery file of the mission just opened, newer than its files, is
    // offered for restoring; at start-up, the newest of the game directory.
    void OfferRecoveredWork();
    void OfferRecoveredWorkAtStart();
    void AskToRestore(const editing::RecoveredWork& work);

    // Problems and find (scen_edit_dlg_problems.cpp).
    // Checks the scenario again when it has changed (or always, `force`): the
    // caption's error count and the problems and find windows follow.
    void RefreshProblems(bool force = false);
    void ShowProblemsWindow();
    void ShowFindWindow();
    // F3 and Shift+F3: the next (previous) match of the find window's query
    // from the tree's selection.
    void FindNextMatch(bool forward);
    // Selects a place's item in the tree.
    void GoToPlace(const editing::CommandPlace& place);
    // The caption with the error count of the last check.
    void ShowCaption();
    // After an open: the statements the reader left out go to the problems,
    // and one box says how many.
    void NoteLeftOutStatements();

    // The recent missions and the window's position (scen_edit_dlg_memory.cpp).
    void BuildRecentMenu();
    void FillRecentMenu();
    // Puts the loaded mission first in the recent list.
    void RememberRecentMission();
    // The entry `index` of the submenu: opened, or taken off when it has gone.
    void OpenRecentMission(int index);
    // Moves the window to its remembered position; false when there is none
    // that lies on a screen.
    bool RestoreWindowPosition();
    void RememberWindowPosition();

    // Steps handed to the mission properties and briefing page dialogs and to
    // the game launcher.
    void ReadBriefingPictures();
    // The start's work that the first painted window does not need.
    void AfterFirstPaint();
    const EditingDialogs& Dialogs() const;
    void WriteMissionPicture();
    void ClearPropertiesPicture();
    void EditProperties();
    void PlayMission();
    void GoToMapEditor();

    control::ControlTable& table_;
    QMenuBar* menuBar_ = nullptr;
    LayoutWidgets widgets_;
    std::map<int, skin::CoolButton*> buttons_;
    skin::CoolTreeCtrl* tree_ = nullptr;
    std::unique_ptr<control::SlotBinding> treeBinding_;
    // The briefing pictures, listed at start for the page dialog.
    std::unique_ptr<PagePictures> briefingPictures_;
    // The editing dialogs. They are not part of the first painted window: made
    // after it, or before when a command or a control slot asks for them.
    mutable std::unique_ptr<EditingDialogs> dialogs_;
    std::unique_ptr<CProblemsWindow> problemsWindow_;
    std::unique_ptr<CFindWindow> findWindow_;
    std::vector<editing::Problem> problems_;
    std::optional<std::uint64_t> checkedRevision_;
    editing::CheckInputs checkedInputs_; // what the check of checkedRevision_ read
    std::string captionBase_;
    int errorCount_ = 0;
    QIcon icon_;
    std::unique_ptr<editing::ScenEditor> editor_;
    std::map<int, QAction*> actions_;
    // The pages of the mission last opened.
    files::MissionState missionState_;
    EditorSettings* settings_ = nullptr;
    editing::RecentMissions recent_;
    QMenu* recentMenu_ = nullptr;

    bool initialised_ = false;
    bool firstShown_ = false;
    bool firstPainted_ = false;
    bool recoveryOffered_ = false; // the recovery question was asked (or had no file)
    bool restoringWork_ = false;
    bool closing_ = false;
    int busy_ = 0;
    bool refreshPending_ = false;
    bool validatePending_ = false;
    // Set when a refresh could not read the map again: the window's next
    // activations (the warning box closing) do not ask again.
    bool quietActivation_ = false;
};

} // namespace plotwright::ui
