#pragma once
// The skin gallery: one dialog with one of each skinned control and sample
// content, used by the skin-gallery program and by the rendering test.

#include "editor/model/template.h"
#include "editor/model/term_command.h"
#include "editor/skin/cool_dialog.h"

#include <memory>

namespace plotwright::skin {

class CoolButton;
class CoolCaption;
class CoolEdit;
class CoolListBox;
class CoolSeparator;
class CoolSmartCtrl;
class CoolTreeCtrl;

class GalleryDialog : public CoolDialog {
    Q_OBJECT
public:
    explicit GalleryDialog(QWidget* parent = nullptr);
    ~GalleryDialog() override;

    // Fills the controls with their sample content (after the first show, so
    // that the trees and lists have their windows).
    void FillSamples();

    CoolTreeCtrl* tree = nullptr;
    CoolListBox* list = nullptr;
    CoolListBox* players = nullptr;
    CoolEdit* edit = nullptr;
    CoolSmartCtrl* preview = nullptr;
    CoolCaption* caption = nullptr;
    CoolSeparator* separator = nullptr;
    CoolButton* okButton = nullptr;
    CoolButton* cancelButton = nullptr;
    CoolButton* applyButton = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    model::Template moveTemplate_;
    model::TermCommand moveCommand_;
};

} // namespace plotwright::skin
