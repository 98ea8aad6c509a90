// The main window's side of the edit history and of the recovery of unsaved
// work: the Undo and Redo items of Editieren, a new history for every
// mission, the timer that has the recovery file written, and the question
// when a recovery file is found at start-up or when a mission is opened.

#include "editor/editing/recovery.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/scope_guard.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/dialogs/properties_edit.h"
#include "editor/ui/scen_edit_dlg.h"
#include "editor/ui/ui_support.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <QAction>
#include <QDateTime>
#include <QTimer>

using namespace plotwright::model;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

// How often the window lets the editor write its recovery file when an edit
// waits for it (the editor itself keeps to at most one write in two seconds).
constexpr int kRecoveryTickMs = 500;

// The item's word, as the strings file gives it or the menu's own (the
// strings file is 1251 and cannot spell the German words).
QString MenuWord(const char* key, const char* builtInUtf8) {
    const std::string& text = Txt(key);
    return text.empty() ? QString::fromUtf8(builtInUtf8) : ToQt(text);
}

std::string WhenWritten(const std::filesystem::file_time_type& written) {
    // The file clock's distance from now, on the system clock.
    const auto system = std::chrono::system_clock::now() -
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::filesystem::file_time_type::clock::now() - written);
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd hh:mm").toStdString();
}

} // namespace

void CScenEditDlg::StartHistory() {
    editor_->ResetHistory();
    editor_->SetLeftOut({});
    editor_->Recovery().SetFile(editor_->IsLoaded()
                                    ? RecoveryFile(editor_->GameDirectory(), editor_->MissionName())
                                    : std::filesystem::path());
}

void CScenEditDlg::StartRecoveryTimer() {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (editor_ && busy_ == 0)
            RunGuarded([this] { editor_->WriteRecoveryIfDue(); });
    });
    timer->start(kRecoveryTickMs);
}

void CScenEditDlg::UndoStep(bool redo) {
    if (redo)
        editor_->Redo();
    else
        editor_->Undo();
    Properties()->ApplyChoice(editor_->PictureChoice());
}

void CScenEditDlg::UpdateHistoryItems() {
    const ScenEditor& editor = *editor_;
    const auto item = [this](int command, bool possible, const std::string& step, QString word,
                             const char* keys) {
        QAction* action = MenuAction(command);
        if (!action)
            return;
        if (possible && !step.empty())
            word += ": " + ToQt(step);
        action->setText(word + keys);
        action->setEnabled(possible);
    };
    item(kCmdUndo, editor.CanUndo(), editor.UndoName(),
         MenuWord("txtUndo", "R\xC3\xBC"
                             "ckg\xC3\xA4ngig"),
         "\tCtrl+Z");
    item(kCmdRedo, editor.CanRedo(), editor.RedoName(), MenuWord("txtRedo", "Wiederholen"),
         "\tCtrl+Y");
}

void CScenEditDlg::OfferRecoveredWork() {
    recoveryOffered_ = true;
    const std::vector<RecoveredWork> found =
        FindRecoveredWork(editor_->GameDirectory(), editor_->MissionName());
    if (!found.empty())
        AskToRestore(found.front());
}

void CScenEditDlg::OfferRecoveredWorkAtStart() {
    if (recoveryOffered_ || editor_->IsLoaded())
        return;
    recoveryOffered_ = true;
    const std::vector<RecoveredWork> found = FindRecoveredWork(editor_->GameDirectory());
    if (!found.empty())
        AskToRestore(found.front());
}

void CScenEditDlg::AskToRestore(const RecoveredWork& work) {
    const std::string question = FillPlaces(
        TxtOr("txtRecoveryQuestion", "Unsaved changes of %s from %s were found. Restore them?"),
        {work.missionName, WhenWritten(work.written)});
    if (AskPlotwright(question, platform::BoxButtons::YesNo) != platform::BoxResult::Yes) {
        std::error_code ec;
        std::filesystem::remove(work.file, ec);
        return;
    }
    if (!editor_->IsLoaded() || editor_->MissionName() != work.missionName) {
        // The mission of the work first: its files when it was saved, else
        // a new mission on its map.
        std::error_code ec;
        const bool saved = std::filesystem::exists(platform::HostPath(editor_->GameDirectory() +
                                                                      "\\UserMissions\\" +
                                                                      work.missionName + ".add"),
                                                   ec);
        restoringWork_ = true;
        const ScopeExit restored([this] { restoringWork_ = false; });
        if (saved)
            OpenChosenMission(work.map);
        else
            NewOnMap(work.map);
        if (!editor_->IsLoaded())
            return;
    }
    editor_->RestoreUnsavedWork(work);
    Properties()->ApplyChoice(editor_->PictureChoice());
    UpdateControls();
}

} // namespace plotwright::ui
