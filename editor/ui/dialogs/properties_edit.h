#pragma once
// CPropertiesEdit: the mission's title, description and picture. The title and
// description pass through the editor's two exchange texts; the picture is
// kept by the dialog for the life of the main window and written as the
// mission picture when the mission is saved.

#include "editor/ui/dialogs/editing_dialog.h"
#include "editor/ui/dialogs/mission_pictures.h"

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

namespace plotwright::skin {
class CoolEdit;
} // namespace plotwright::skin

namespace plotwright::ui {

// The 400 x 224 picture area.
class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent = nullptr);
    // The image shown (null: the skin's background).
    void SetImage(QImage image);
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class CPropertiesEdit : public EditingDialog {
    Q_OBJECT
public:
    // Longest title and description taken from the edits.
    static constexpr size_t kMaxTitle = 511;
    static constexpr size_t kMaxDescription = 1023;

    explicit CPropertiesEdit(control::ControlTable& table, QWidget* parent = nullptr);

    // The default picture and the folder of user pictures of the editor's
    // game directory (host paths).
    std::filesystem::path DefaultPicturePath() const;
    std::filesystem::path UserPicturesFolder() const;

    // Loads a bitmap file as the current picture and redraws the area. A file
    // that cannot be loaded shows "Cannot load picture" with its quoted path in
    // a warning box and keeps the current picture; false then.
    bool LoadPicture(const std::filesystem::path& hostPath);
    // "_Set default": the default picture becomes the current picture.
    void SetDefaultPicture();

    // The save sequence's step: writes the mission picture to the picture path
    // the export recorded.
    void WriteMissionPicture();
    // New and Close: the current picture is discarded.
    void ClearPicture();
    // Undo and redo: the picture becomes the one the editor's state chose (a
    // bitmap file, or none). What is chosen here goes to the editor as well.
    void ApplyChoice(const std::string& picture);

    MissionPictures& Pictures() { return pictures_; }
    PictureArea* Area() const { return area_; }
    skin::CoolEdit* TitleEdit() const { return title_; }
    skin::CoolEdit* DescriptionEdit() const { return description_; }

protected:
    void OnShown() override;
    void OnOk() override;
    QPoint PlacementOffset() const override { return {0, 20}; }

private:
    void ChoosePicture();
    void NoteChoice(std::string picture);
    void ShowPicture();
    std::filesystem::path GameFile(const std::string& relative) const;

    MissionPictures pictures_;
    PictureArea* area_;
    skin::CoolEdit* title_;
    skin::CoolEdit* description_;
};

} // namespace plotwright::ui
