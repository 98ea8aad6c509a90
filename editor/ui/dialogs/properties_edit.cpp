/*
 * Edits a mission's title, description and picture. The texts come from the editor's exchange
 * texts and go back on OK, while a picture choice is reported to the editor as soon as it is made.
 * The pictures themselves live in pictures_, and ShowPicture copies the one to display into the
 * area. The mission's picture file is written separately, by WriteMissionPicture.
 */
#include "editor/ui/dialogs/properties_edit.h"

#include "editor/control/control_table.h"
#include "editor/editing/control_slots.h"
#include "editor/editing/scen_editor.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/skin_bitmaps.h"
#include "editor/skin/skin_resources.h"
#include "editor/ui/dialog_layouts.h"
#include "editor/ui/file_dialogs.h"
#include "editor/ui/ui_support.h"
#include "platform/host_path.h"

#include <QPainter>

#include <system_error>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

constexpr const char* kDefaultPicture = "\\Data\\ScEd_default.bmp";
constexpr const char* kUserPictures = "\\Data\\UserPictures";

// Counts bytes and only ever shortens: with length 3, "abcde" becomes "abc" and "ab" stays as it
// is.
std::string Cut(std::string text, size_t length) {
    if (text.size() > length)
        text.resize(length);
    return text;
}

} // namespace

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
    EnsureBitmapSet(BitmapSet::Dialog);
}

void PictureArea::SetImage(QImage image) {
    image_ = std::move(image);
    update();
}

void PictureArea::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    if (image_.isNull())
        TileBitmap(dc, SkinBitmap(skinbmp::kBackground), rect());
    else
        dc.drawImage(rect(), image_);
}

CPropertiesEdit::CPropertiesEdit(ControlTable& table, QWidget* parent)
    : EditingDialog(kLayoutProperties, table, parent),
      area_(ReplaceControl(kIdPictureArea, new PictureArea)),
      title_(Widgets().As<CoolEdit>(kIdTitleEdit)),
      description_(Widgets().As<CoolEdit>(kIdDescriptionEdit)) {
    // The size a mission picture is stretched to, so it is shown pixel for pixel.
    area_->resize(400, 224);
    if (CoolButton* load = Widgets().As<CoolButton>(kIdLoadPicture))
        connect(load, &CoolButton::clicked, this,
                [this] { RunGuarded([this] { ChoosePicture(); }); });
    if (CoolButton* standard = Widgets().As<CoolButton>(kIdSetDefault))
        connect(standard, &CoolButton::clicked, this,
                [this] { RunGuarded([this] { SetDefaultPicture(); }); });
    Bind(kSlotPropertiesDialog, this);
}

// Both relative names start with their own backslash, so they are appended directly to the
// directory. Without an editor they are looked up from the current directory.
std::filesystem::path CPropertiesEdit::GameFile(const std::string& relative) const {
    const ScenEditor* editor = Editor();
    const std::string directory = editor ? editor->GameDirectory() : std::string(".");
    return platform::HostPath(directory + relative);
}

std::filesystem::path CPropertiesEdit::DefaultPicturePath() const {
    return GameFile(kDefaultPicture);
}

std::filesystem::path CPropertiesEdit::UserPicturesFolder() const {
    return GameFile(kUserPictures);
}

void CPropertiesEdit::OnShown() {
    const std::pair<int, const char*> captions[] = {{kIdLoadPicture, "txtLoadPic"},
                                                    {kIdSetDefault, "txtByDefault"}};
    // A caption or button that the layout lacks is skipped. The title and description fields below
    // are used without such a test and must exist.
    for (const auto& [id, key] : captions)
        if (CoolButton* button = Widgets().As<CoolButton>(id))
            button->setText(ToQt(Txt(key)));
    const std::pair<int, const char*> labels[] = {{kIdTitleCaption, "txtMissTitle"},
                                                  {kIdPictureCaption, "txtMissPic"},
                                                  {kIdDescriptionCaption, "txtMissDescr"}};
    for (const auto& [id, key] : labels)
        if (CoolCaption* caption = Widgets().As<CoolCaption>(id))
            caption->SetWindowText(Txt(key));
    setFont(Gdi().captionFont);
    title_->setFont(Gdi().captionFont);
    description_->setFont(Gdi().captionFont);

    const ScenEditor* editor = Editor();
    title_->SetText(editor ? editor->ExchangeText() : std::string());
    description_->SetText(editor ? editor->ExchangeText2() : std::string());

    // Read at every showing, because it supplies both the fallback image and the palette for
    // writing.
    const bool hasDefault = pictures_.LoadDefault(DefaultPicturePath());
    // A picture still held from before wins. Otherwise the path recorded in the editor is tried,
    // and the default picture stands in when that path is empty or cannot be loaded. If the
    // default cannot be read either, there is no current picture and the area shows the background
    // texture.
    if (!pictures_.HasCurrent()) {
        const std::string recorded = editor ? editor->Paths().picture : std::string();
        if (recorded.empty() || !pictures_.LoadCurrent(platform::HostPath(recorded))) {
            if (hasDefault)
                pictures_.LoadCurrent(DefaultPicturePath());
        }
    }
    ShowPicture();
    title_->Editor()->setFocus();
}

void CPropertiesEdit::ShowPicture() {
    QImage image = pictures_.CurrentImage();
    if (image.isNull())
        image = pictures_.DefaultImage();
    area_->SetImage(std::move(image));
}

bool CPropertiesEdit::LoadPicture(const std::filesystem::path& hostPath) {
    std::string problem;
    if (!pictures_.LoadCurrent(hostPath, &problem)) {
        platform::MessageBoxRequest box;
        box.caption = kPlotwrightCaption;
        box.text = "Cannot load picture \"" + platform::GamePathFromHost(hostPath) + "\"";
        box.icon = platform::BoxIcon::Warning;
        platform::ShowMessageBox(box);
        return false;
    }
    // Reported only after the load succeeded. On failure the earlier picture, the recorded choice
    // and the display all stay as they were.
    NoteChoice(hostPath.string());
    ShowPicture();
    return true;
}

// The choice is a host path as text, or empty for no picture. ApplyChoice reads the same form,
// unlike Paths().picture, which goes through HostPath first.
void CPropertiesEdit::NoteChoice(std::string picture) {
    if (ScenEditor* editor = Editor())
        editor->SetPictureChoice(std::move(picture));
}

// A choice that is empty or cannot be loaded ends with no current picture, so an earlier one does
// not remain by mistake. The area is not repainted here; that waits for the next ShowPicture, for
// example from OnShown.
void CPropertiesEdit::ApplyChoice(const std::string& picture) {
    if (picture.empty() || !pictures_.LoadCurrent(picture))
        pictures_.ClearCurrent();
}

void CPropertiesEdit::ChoosePicture() {
    FileDialogRequest request{FileDialogMode::Open, "bmp", "Bitmap Files (*.bmp)|*.bmp||",
                              UserPicturesFolder()};
    const std::optional<std::filesystem::path> chosen = RunFileDialog(this, request);
    // No path comes back when the user chose nothing, and the present picture then stays.
    if (chosen)
        LoadPicture(*chosen);
}

// Makes the default picture the current one, which differs from having none: Write then writes it
// over the mission's file, whereas after ClearPicture it copies the default only if that file is
// missing.
void CPropertiesEdit::SetDefaultPicture() {
    if (pictures_.LoadCurrent(DefaultPicturePath())) {
        NoteChoice(DefaultPicturePath().string());
        ShowPicture();
    }
}

void CPropertiesEdit::WriteMissionPicture() {
    const ScenEditor* editor = Editor();
    // Without a recorded picture path there is no target to write to.
    if (!editor || editor->Paths().picture.empty())
        return;
    // A picture file that cannot be written is not reported.
    pictures_.Write(platform::HostPath(editor->Paths().picture), DefaultPicturePath());
}

void CPropertiesEdit::ClearPicture() {
    pictures_.ClearCurrent();
    NoteChoice({});
}

// Only the texts are handed over here, cut to their limits; the editor has known the picture
// choice since NoteChoice. They are set before the base class completes the OK.
void CPropertiesEdit::OnOk() {
    if (ScenEditor* editor = Editor()) {
        editor->SetExchangeText(Cut(title_->WindowText(), kMaxTitle));
        editor->SetExchangeText2(Cut(description_->WindowText(), kMaxDescription));
    }
    EditingDialog::OnOk();
}

} // namespace plotwright::ui
