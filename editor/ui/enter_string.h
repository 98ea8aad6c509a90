#pragma once
// CEnterString: asks for a name (trigger names, new object names). OK asks the
// editor whether the text is valid (slot 22) and closes only when it is.

#include "editor/ui/layout_dialog.h"

namespace plotwright::skin {
class CoolEdit;
} // namespace plotwright::skin

namespace plotwright::ui {

class CEnterString : public LayoutDialog {
    Q_OBJECT
public:
    // Longest text taken from the edit.
    static constexpr size_t kMaxText = 1024;

    explicit CEnterString(control::ControlTable& table, QWidget* parent = nullptr);

    skin::CoolEdit* TextEdit() const { return edit_; }

protected:
    void OnOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    skin::CoolEdit* edit_;
};

} // namespace plotwright::ui
