#pragma once
// Message boxes. Every box is also written to standard error as one line
// "CAPTION: TEXT". With VANTORRA_NO_DIALOGS set no box is shown and the default
// button is the answer; a program without a presenter (no display) answers with
// the default button too. GUI programs install a presenter that shows a real box.

#include <functional>
#include <string>

namespace platform {

enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string caption; // Windows-1251
    std::string text;    // Windows-1251
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    BoxResult defaultResult = BoxResult::Ok; // the answer of the default button
};

using MessageBoxPresenter = std::function<BoxResult(const MessageBoxRequest&)>;

// Installs the function that shows real boxes (an empty one removes it).
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// True when VANTORRA_NO_DIALOGS is set: boxes are printed and answered by default.
bool DialogsSuppressed();

BoxResult ShowMessageBox(const MessageBoxRequest& request);

// Shorthand for an OK box.
void ShowMessage(const std::string& caption, const std::string& text, BoxIcon icon = BoxIcon::None);

} // namespace platform
