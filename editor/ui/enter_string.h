#pragma once
// CEnterString: asks for a name (trigger names, new object names). OK asks the
// editor whether the text is valid (slot 22) and closes only when it is.

#include "editor/ui/layout_dialog.h"

class CoolEdit;

class CEnterString : public LayoutDialog {
    Q_OBJECT
public:
    // Longest text taken from the edit.
    static constexpr size_t kMaxText = 1024;

    explicit CEnterString(ControlTable& table, QWidget* parent = nullptr);
    ~CEnterString() override;

    CoolEdit* TextEdit() const { return edit_; }

protected:
    void OnOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CoolEdit* edit_;
};
