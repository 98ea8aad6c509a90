#pragma once
// An edit field in the skin colours: light brown text on black, grey when
// disabled. A multi-line edit hands its text over with CR LF line ends.

#include "editor/control/control.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace plotwright::skin {

class CoolEdit : public QWidget, public control::Edit {
    Q_OBJECT
public:
    // The longest text the window holds and ReadFromWindow reads.
    static constexpr int kMaxLength = 16383;

    explicit CoolEdit(QWidget* parent = nullptr, bool multiLine = false);

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // Shows the stored text in the window (while the window exists).
    void Refresh() override;
    // Reads the window text, at most 16383 characters, into the stored text.
    void ReadFromWindow() override;

    bool WindowExists() const { return HasWindow(); }
    // The window text as it stands (1251, CR LF line ends).
    std::string WindowText() const;
    // Types into the window as the user would (for the owner's and tests' use).
    void SetWindowText(const std::string& text);
    QWidget* Editor() const;

signals:
    void TextEdited();

protected:
    bool HasWindow() const;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyColours();

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    bool windowBuilt_ = false;
    int controlId_ = 0;
};

} // namespace plotwright::skin
