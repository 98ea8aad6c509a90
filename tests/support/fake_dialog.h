#pragma once
// A fake dialog for driving the editing layer without windows.

#include "editor/control/control.h"

#include <functional>
#include <string>
#include <vector>

namespace plotwright::editing {
class ScenEditor;
} // namespace plotwright::editing

namespace testsupport {

// A dialog that runs a script while it is "shown". Like the real dialogs it
// stores the caption and clears the editor's accepted flag when it starts
// (unless made with clearsAccepted false); the script accepts by calling
// AcceptDialog, as OK does. The end code is 1 when accepted, else 2.
class FakeDialog : public plotwright::control::Dialog {
public:
    explicit FakeDialog(bool clearsAccepted = true) : clearsAccepted_(clearsAccepted) {}

    int RunModal(const std::string& caption) override;
    int Runs() const { return static_cast<int>(captions.size()); }

    plotwright::editing::ScenEditor* editor = nullptr;
    std::function<void()> script;
    std::vector<std::string> captions;

private:
    bool clearsAccepted_;
};

} // namespace testsupport
