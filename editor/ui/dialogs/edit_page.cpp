/*
 * Lets the user pick a picture frame and edit the text of a briefing page. The chosen indices live
 * in picture_ and frame_: OnShown sets them from the exchange data, SelectionChanged updates them
 * from the tree, and DrawPreview and OnOk read them. The pictures must be read before OnShown can
 * look one up by name, so it calls ReadListedPictures first.
 */
#include "editor/ui/dialogs/edit_page.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/page_text.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/ui_support.h"

#include <QKeyEvent>
#include <QPainter>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

void PagePreview::SetImage(QImage image) {
    image_ = std::move(image);
    update();
}

void PagePreview::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter dc(this);
    dc.drawImage(0, 0, image_);
}

CEditPage::CEditPage(ControlTable& table, PagePictures& pictures, QWidget* parent)
    : EditingDialog(kLayoutEditPage, table, parent), pictures_(pictures),
      tree_(Widgets().As<CoolTreeCtrl>(kIdPictureTree)),
      text_(Widgets().As<CoolEdit>(kIdPageTextEdit)),
      preview_(ReplaceControl(kIdPagePreview, new PagePreview)) {
    EnsureBitmapSet(BitmapSet::Texture);
    connect(tree_, &CoolTreeCtrl::SelectionChanged, this, [this] { SelectionChanged(); });
    // The pages file holds a text on one line: Enter adds no line break.
    text_->Editor()->installEventFilter(this);
    Bind(kSlotEditPageDialog, this);
    Bind(kSlotPageTextEdit, text_);
}

// The tree gets its items only from the call that does the reading; later calls return at once and
// keep the tree as it is.
void CEditPage::ReadListedPictures() {
    if (pictures_.IsRead())
        return;
    pictures_.Open(FillTextureRgb);
    tree_->SetTree(pictures_.BuildTree());
}

void CEditPage::OnShown() {
    ReadListedPictures();
    text_->setFont(Gdi().itemFont);
    const ScenEditor* editor = Editor();
    const int value = editor ? editor->ExchangeValue() : -1;
    // Also taken without an editor, as the value then defaults to -1. That is why the other branch
    // can use the editor pointer without a test.
    if (value == -1) {
        frame_ = 0;
        picture_ = pictures_.Count() > 0 ? 0 : -1;
        text_->SetText({});
    } else {
        picture_ = pictures_.FindPagePicture(editor->ExchangeText());
        frame_ = value;
    }
    // Reached when no pictures are listed or the page's file name is not found. picture_ stays
    // negative, so OK acts as Cancel until something is selected in the tree.
    if (picture_ < 0) {
        preview_->SetImage({});
        WarnPlotwright(Txt("txtNoPicFile"));
        return;
    }
    SelectionPath path;
    path.level[0] = picture_;
    path.level[1] = frame_;
    tree_->SetSelectionPath(path);
    // Called directly, so the preview does not depend on the tree signalling a selection set by
    // code.
    DrawPreview();
    tree_->setFocus();
}

void CEditPage::SelectionChanged() {
    const std::optional<SelectionPath> path = tree_->GetSelectionPath();
    if (!path)
        return;
    picture_ = path->level[0];
    // Without a picture there is no frame either, so both indices become negative together.
    frame_ = path->level[0] < 0 ? -1 : path->level[1];
    tree_->update();
    DrawPreview();
}

void CEditPage::DrawPreview() {
    preview_->SetImage(
        pictures_.Preview(picture_, frame_, preview_->width(), preview_->height(), FillTextureRgb));
}

void CEditPage::OnOk() {
    ScenEditor* editor = Editor();
    if (picture_ < 0 || picture_ >= pictures_.Count()) {
        // No picture chosen: nothing to store.
        EndNotAccepted();
        return;
    }
    if (editor) {
        // A negative frame, with a picture chosen but no frame of it, is stored as 0: a stored -1
        // would be taken for a new page at the next showing.
        editor->SetExchangeValue(frame_ < 0 ? 0 : frame_);
        editor->SetExchangeText(pictures_.FileName(picture_));
    }
    // Comes before GetText so that the check below judges the text as it stands in the window.
    text_->ReadFromWindow();
    // Said before it happens: what the pages file will change of the text.
    const std::string losses =
        files::DescribePageTextLosses(files::PageTextLossesOf(text_->GetText()));
    // Text that loses nothing skips the question, and any answer but OK returns before the base
    // class can end the dialog.
    if (!losses.empty() &&
        platform::ShowMessageBox({kPlotwrightCaption, losses, platform::BoxButtons::OkCancel,
                                  platform::BoxIcon::Warning, platform::BoxResult::Ok}) !=
            platform::BoxResult::Ok)
        return; // the dialog stays open for the text to be changed
    EditingDialog::OnOk();
}

bool CEditPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_->Editor() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the one on the keypad. Returning true consumes the
        // press before the edit sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return EditingDialog::eventFilter(watched, event);
}

} // namespace plotwright::ui
