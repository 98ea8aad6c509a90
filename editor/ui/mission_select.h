#pragma once
// CMissionSelect: chooses one of the saved missions, listed by the add files
// in the game directory's UserMissions folder. The list is read anew at every
// run. It leaves the editor's accepted flag alone: the caller reads the end
// code and ChosenMission.

#include "editor/ui/layout_dialog.h"

#include <string>
#include <vector>

namespace plotwright::skin {
class CoolListBox;
} // namespace plotwright::skin

namespace plotwright::ui {

class CMissionSelect : public LayoutDialog {
    Q_OBJECT
public:
    // Longest title or map path read from an add file.
    static constexpr size_t kMaxLine = 127;
    // Most missions listed.
    static constexpr int kMaxMissions = 256;

    // `gameDirectory` is the game path of the game directory; empty: the
    // editor's game directory at run time.
    explicit CMissionSelect(control::ControlTable& table, QWidget* parent = nullptr);

    // Re-reads the missions of the game directory into the list.
    void ReadMissions(const std::string& gameDirectory);

    skin::CoolListBox* List() const { return list_; }
    // Titles and map paths of the listed missions, index by index.
    const std::vector<std::string>& Titles() const { return titles_; }
    const std::vector<std::string>& MapPaths() const { return mapPaths_; }
    // The map path of the mission chosen by the last OK; empty for none.
    const std::string& ChosenMission() const { return chosen_; }

protected:
    void PrepareRun() override;
    void OnShown() override;
    void OnOk() override;
    bool KeepsAcceptedFlag() const override { return false; }

private:
    skin::CoolListBox* list_;
    std::vector<std::string> titles_;
    std::vector<std::string> mapPaths_;
    std::string chosen_;
};

} // namespace plotwright::ui
