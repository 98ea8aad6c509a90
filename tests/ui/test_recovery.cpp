// The recovery of unsaved work: the real main window (offscreen) edits the
// sample mission in a process of its own and is killed with SIGKILL once its
// recovery file is there; started again, the editor asks once whether to
// restore the work. Yes restores a scenario whose export equals the one before
// the kill; No removes the file. (The first editor is this program started
// again with "--edit-and-wait".)

#include "editor/editing/edit_steps.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/mission_export.h"
#include "editor/model/scope_guard.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/command_ids.h"
#include "editor/ui/scen_edit_dlg.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"
#include "tests/support/qt_app.h"
#include "tests/support/wait_until.h"

#include <QTest>

#include <filesystem>
#include <gtest/gtest.h>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;
using namespace plotwright::ui;
using namespace testsupport;

namespace fs = std::filesystem;

namespace {

// Everything a save would write of the editor's scenario.
std::string ExportText(ScenEditor& editor) {
    const plotwright::files::MissionScript script = plotwright::files::MissionScriptText(editor);
    return plotwright::files::AddFileText(editor) + "\n--\n" + script.bytes + "\n--\n" +
           plotwright::files::PagesFileText(editor, script.pages) + "\n--\n" + editor.Description();
}

std::unique_ptr<CScenEditDlg> StartEditor() {
    TestApp();
    auto window = std::make_unique<CScenEditDlg>();
    window->Initialise();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    return window;
}

// The first editor, in a process of its own: open the sample mission, delete
// its first trigger, wait for the recovery file, write down the export a save
// would make, then wait to be killed.
int EditAndWait(const std::string& game, const fs::path& expectedFile) {
    std::unique_ptr<CScenEditDlg> window = StartEditor();
    window->OpenStartMission("Thornvale", game);
    CoolTreeCtrl& tree = *window->Tree();
    SelectionPath firstTrigger;
    firstTrigger.level[0] = 0;
    TreeItem* item = tree.View().ItemAt(firstTrigger);
    if (!window->Editor()->IsLoaded() || !item)
        return 3;
    tree.View().SelectByUser(item);
    QCoreApplication::processEvents();
    window->RunCommand(kCmdDelete);
    // A busy machine may take a while; the test waits up to a minute for this.
    for (int i = 0; i < 2000 && !fs::exists(window->Editor()->Recovery().File()); ++i)
        QTest::qWait(25);
    // Whole or not at all: the test kills this process as soon as the file is there.
    platform::WriteFileAtomically(expectedFile, ExportText(*window->Editor()));
    for (;;)
        QTest::qWait(1000);
}

constexpr std::string_view kEditAndWait = "--edit-and-wait";

class Recovery : public ::testing::TestWithParam<bool> {};

TEST_P(Recovery, WorkOfAKilledEditorIsOfferedAgain) {
    const bool restore = GetParam();
    const GameFolder folder("recovery");
    folder.CopyWholeSample();
    const fs::path previous = fs::current_path();
    fs::current_path(folder.Game());
    const ScopeExit back([&] { fs::current_path(previous); });
    const fs::path expectedFile = folder.Root() / "expected.txt";
    const fs::path recoveryDir = folder.State() / "vantorra" / "recovery";

    ChildProcess first(
        "/proc/self/exe", {std::string(kEditAndWait), folder.Game(), expectedFile.string()},
        {.environment = {}, .workingDirectory = {}, .stderrFile = folder.Root() / "first.err"});
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(expectedFile) || !first.Running(); },
                          std::chrono::seconds(60)));
    ASSERT_TRUE(fs::exists(expectedFile))
        << "the first editor made no recovery file; it ended with " << first.Kill();
    first.Kill();
    ASSERT_TRUE(fs::exists(recoveryDir) && !fs::is_empty(recoveryDir));

    // Started again: the question comes once the window stands.
    TestApp(); // before the boxes are let through: it suppresses them
    ::unsetenv("VANTORRA_NO_DIALOGS");
    std::vector<std::string> asked;
    platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return restore ? platform::BoxResult::Yes : platform::BoxResult::No;
    });
    std::unique_ptr<CScenEditDlg> window = StartEditor();
    for (int i = 0; i < 400 && asked.empty(); ++i)
        QTest::qWait(25);
    QTest::qWait(200); // time for a second question, which must not come
    platform::SetMessageBoxPresenter({});
    ::setenv("VANTORRA_NO_DIALOGS", "1", 1);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Unsaved changes of Thornvale from "), std::string::npos) << asked[0];
    ScenEditor& editor = *window->Editor();
    if (restore) {
        ASSERT_TRUE(editor.IsLoaded());
        EXPECT_TRUE(editor.IsModified());
        EXPECT_TRUE(ExportText(editor) == ReadFile(expectedFile)) << "the restored export differs";
        EXPECT_EQ(editor.UndoName(), StepName(StepKind::RestoreUnsaved));
    } else {
        EXPECT_FALSE(editor.IsLoaded());
        EXPECT_TRUE(fs::is_empty(recoveryDir)) << "No removes the file";
    }
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(Answers, Recovery, ::testing::Values(true, false),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param ? "Yes" : "No");
                         });

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && argv[1] == kEditAndWait)
        return EditAndWait(argv[2], argv[3]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
