/*
 * Plays a modal dialog by running the test's script, then turns the editor's accepted flag into
 * the end code.
 */
#include "tests/support/fake_dialog.h"

#include "editor/editing/scen_editor.h"

namespace testsupport {

int FakeDialog::RunModal(const std::string& caption) {
    text_ = caption;
    captions.push_back(caption);
    if (clearsAccepted_ && editor)
        editor->SetDialogAccepted(false);
    if (script)
        script();
    return editor && editor->DialogAccepted() ? 1 : 2;
}

} // namespace testsupport
