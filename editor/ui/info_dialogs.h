#pragma once
// CSaveInfo reports the files a save wrote; CAboutDlg shows the editor's
// title, version and copyright. Neither changes the editor's flags.

#include "editor/ui/layout_dialog.h"

#include <string>

namespace plotwright::model {
struct MissionPaths;
} // namespace plotwright::model

namespace plotwright::skin {
class CoolEdit;
} // namespace plotwright::skin

namespace plotwright::ui {

class CSaveInfo : public LayoutDialog {
    Q_OBJECT
public:
    explicit CSaveInfo(control::ControlTable& table, QWidget* parent = nullptr);

    // The report: "txtSaved", the seven file paths of a save and "txtDistribute".
    static std::string ReportText(const model::MissionPaths& paths);

    skin::CoolEdit* Report() const { return edit_; }

protected:
    void PrepareRun() override;
    bool KeepsAcceptedFlag() const override { return false; }

private:
    skin::CoolEdit* edit_;
};

class CAboutDlg : public LayoutDialog {
    Q_OBJECT
public:
    // The editor's version text.
    static constexpr const char* kVersion = "1.01";

    explicit CAboutDlg(control::ControlTable& table, QWidget* parent = nullptr);

protected:
    void PrepareRun() override;
    bool KeepsAcceptedFlag() const override { return false; }
};

} // namespace plotwright::ui
