/*
 * Prints a message box to standard error first, then asks the installed presenter or falls back to
 * the request's default button. The one presenter is shared by the whole process.
 */
#include "platform/message_box.h"

#include "platform/cp1251.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Built on first use, so a presenter can be installed even while other files' statics are being
// initialised.
MessageBoxPresenter& Presenter() {
    static MessageBoxPresenter presenter;
    return presenter;
}

} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    Presenter() = std::move(presenter);
}

bool DialogsSuppressed() {
    return std::getenv("VANTORRA_NO_DIALOGS") != nullptr;
}

BoxResult ShowMessageBox(const MessageBoxRequest& request) {
    std::string line = Cp1251ToUtf8(request.caption) + ": " + Cp1251ToUtf8(request.text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    if (DialogsSuppressed() || !Presenter())
        return request.defaultResult;
    return Presenter()(request);
}

void ShowMessage(const std::string& caption, const std::string& text, BoxIcon icon) {
    ShowMessageBox({caption, text, BoxButtons::Ok, icon, BoxResult::Ok});
}

} // namespace platform
