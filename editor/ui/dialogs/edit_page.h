#pragma once
// CEditPage: one briefing page, a frame of one of the game's briefing pictures
// and the page text. The picture tree lists every picture with its frames; the
// preview shows the chosen frame. The picture's file name and the frame pass
// through the editor's exchange text and value (value -1: a new page); the
// page text is the edit's text (slot 39). OK without a picture chosen acts as
// Cancel.

#include "editor/ui/dialogs/editing_dialog.h"
#include "editor/ui/dialogs/page_pictures.h"

#include <QImage>
#include <QWidget>

#include <string>

namespace plotwright::skin {
class CoolEdit;
class CoolTreeCtrl;
} // namespace plotwright::skin

namespace plotwright::ui {

// The preview area of the page dialog.
class PagePreview : public QWidget {
    Q_OBJECT
public:
    explicit PagePreview(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetImage(QImage image);
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class CEditPage : public EditingDialog {
    Q_OBJECT
public:
    // The pictures are the window's, listed before the dialog is made.
    CEditPage(control::ControlTable& table, PagePictures& pictures, QWidget* parent = nullptr);

    // Reads the pictures listed and gives the tree its items, the first time;
    // called once the window has painted, or when the dialog is first shown.
    void ReadListedPictures();

    const PagePictures& Pictures() const { return pictures_; }
    skin::CoolTreeCtrl* Tree() const { return tree_; }
    skin::CoolEdit* TextEdit() const { return text_; }
    PagePreview* Preview() const { return preview_; }
    int PictureIndex() const { return picture_; }
    int FrameIndex() const { return frame_; }

protected:
    void OnShown() override;
    // A text the pages file cannot keep as it is is confirmed first (OK/Cancel).
    void OnOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectionChanged();
    void DrawPreview();

    PagePictures& pictures_;
    skin::CoolTreeCtrl* tree_;
    skin::CoolEdit* text_;
    PagePreview* preview_;
    int picture_ = -1;
    int frame_ = -1;
};

} // namespace plotwright::ui
