#pragma once
// What the main window tests share: a temporary copy of the sample game
// directory as the current directory, the real main window started in it,
// and a driver that answers the modal windows (dialogs, file dialogs, message
// boxes) the window opens, one by one, as they are shown.

#include "editor/editing/scen_editor.h"
#include "editor/model/command_block.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/scen_edit_dlg.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;
using namespace plotwright::ui;

namespace wintest {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TestOutputDir;
using testsupport::WriteFile;

inline QApplication& App() {
    return testsupport::TestApp();
}

// Answers the modal windows in the order they are expected. Each expectation
// names the window class it waits for; the action runs once the window is
// shown (its event loop is running). A modal window that nobody expected is
// recorded and closed, so a test fails instead of hanging.
class ModalDriver : public QObject {
public:
    ModalDriver() { App().installEventFilter(this); }
    ~ModalDriver() override { App().removeEventFilter(this); }

    template <class T> void Expect(std::function<void(T&)> action) {
        expected_.push_back({typeid(T).name(),
                             [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; },
                             [action](QWidget* w) { action(*dynamic_cast<T*>(w)); }});
    }

    bool AllHandled() const { return expected_.empty(); }
    const std::vector<std::string>& Unexpected() const { return unexpected_; }
    int Handled() const { return handled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->isModal()) {
                ++shows_;
                QTimer::singleShot(0, this, [this, shown = QPointer<QWidget>(widget)] {
                    if (shown)
                        Handle(shown);
                });
            }
        }
        return false;
    }

private:
    struct Expectation {
        std::string name;
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };

    void Handle(QWidget* widget) {
        if (!widget->isVisible())
            return;
        if (!expected_.empty() && expected_.front().matches(widget)) {
            Expectation next = expected_.front();
            expected_.pop_front();
            ++handled_;
            next.act(widget);
            // An action that failed before it closed its window must not
            // leave the test waiting for ever.
            QTimer::singleShot(kStuckMs, this,
                               [this, stuck = QPointer<QWidget>(widget), shows = shows_] {
                                   if (stuck && stuck->isVisible() && shows == shows_) {
                                       unexpected_.push_back("still open: " + Describe(stuck));
                                       Close(stuck);
                                   }
                               });
            return;
        }
        unexpected_.push_back(Describe(widget));
        Close(widget);
    }

    static std::string Describe(QWidget* widget) {
        return widget->metaObject()->className() + std::string(" (") +
               widget->windowTitle().toStdString() + ")";
    }

    static void Close(QWidget* widget) {
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->done(QDialog::Rejected);
        else
            widget->close();
    }

    static constexpr int kStuckMs = 20000;

    std::deque<Expectation> expected_;
    std::vector<std::string> unexpected_;
    int handled_ = 0;
    int shows_ = 0; // modal windows shown so far
};

// The main window started in a temporary copy of gamedata/ (the current
// directory while the test runs). The application comes first, so that the
// game folder's runtime folder and registry are the ones the test uses.
class MainWindowTest : public testsupport::WithApp, public ::testing::Test {
protected:
    void SetUp() override {
        App();
        previous_ = fs::current_path();
        folder_.CopySample({"Data", "Maps", "Missions", "drive_c"});
        // Each test starts with the saved missions it makes itself, unless it
        // asks for the ones the sample directory ships.
        if (KeepShippedMissions())
            folder_.CopySample({"UserMissions"});
        fs::create_directories(game_ / "UserMissions");
        fs::current_path(game_);
        StartWindow();
    }

    void TearDown() override {
        EXPECT_TRUE(driver.AllHandled()) << "a dialog the test expected did not appear";
        EXPECT_TRUE(driver.Unexpected().empty())
            << "unexpected dialog: " << (driver.Unexpected().empty() ? "" : driver.Unexpected()[0]);
        window.reset();
        fs::current_path(previous_);
    }

    virtual bool KeepShippedMissions() const { return false; }

    void StartWindow() {
        window = std::make_unique<CScenEditDlg>();
        window->Initialise();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }

    ScenEditor& Editor() { return *window->Editor(); }
    CoolTreeCtrl& Tree() { return *window->Tree(); }

    // Runs a command as the menu does and lets queued work finish.
    void Command(int command) {
        window->RunCommand(command);
        QCoreApplication::processEvents();
    }
    // A key press on the scenario tree, as the user gives it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&Tree(), static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }

    // Selects the tree item at a path as a click does.
    void SelectInTree(std::initializer_list<int> levels) {
        SelectionPath path;
        int k = 0;
        for (int level : levels)
            path.level[static_cast<size_t>(k++)] = level;
        TreeItem* item = Tree().View().ItemAt(path);
        ASSERT_NE(item, nullptr);
        Tree().View().SelectByUser(item);
        QCoreApplication::processEvents();
    }

    std::vector<std::string> TriggerNames() {
        std::vector<std::string> names;
        for (const auto& trigger : Editor().Triggers())
            names.push_back(static_cast<CommandBlock&>(*trigger).Name());
        return names;
    }

    // A copy of gamedata/, the current directory while the test runs.
    const testsupport::GameFolder folder_{"window_test"};
    const fs::path root_ = folder_.Root();
    const fs::path game_ = folder_.Game();
    fs::path previous_;
    ModalDriver driver;
    std::unique_ptr<CScenEditDlg> window;
};

// A file dialog answered with a file.
inline void ChooseFile(QFileDialog& dialog, const fs::path& file) {
    dialog.selectFile(QString::fromStdString(file.string()));
    QMetaObject::invokeMethod(&dialog, "accept");
}

// The tree item (any depth) whose text is `text`, or nullptr.
inline TreeItem* FindItem(const TreeView::Items& items, const std::string& text) {
    for (const auto& item : items) {
        if (item->text == text)
            return item.get();
        if (TreeItem* found = FindItem(item->children, text))
            return found;
    }
    return nullptr;
}

} // namespace wintest
