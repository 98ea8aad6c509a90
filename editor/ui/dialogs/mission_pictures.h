#pragma once
// The pictures of the mission-properties dialog: the current mission picture
// (400 x 224, or none), the palette of the bitmap file last loaded, and the
// default palette (that of the default picture), which the mission picture
// file is written with.

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

namespace plotwright::ui {

class MissionPictures {
public:
    MissionPictures();
    ~MissionPictures();
    MissionPictures(const MissionPictures&) = delete;
    MissionPictures& operator=(const MissionPictures&) = delete;

    // Loads a bitmap file as the current picture, stretched to 400 x 224; its
    // palette becomes the picture palette. False (with the problem in *error)
    // when the file cannot be read as a bitmap; nothing changes then.
    bool LoadCurrent(const std::filesystem::path& hostPath, std::string* error = nullptr);
    // Reads the default picture: its palette becomes the default palette and
    // its image the one shown when there is no current picture. False when it
    // cannot be read; the default palette is then left as it was.
    bool LoadDefault(const std::filesystem::path& hostPath);

    bool HasCurrent() const;
    void ClearCurrent();
    // The current picture, or a null image.
    QImage CurrentImage() const;
    // The default picture as last read, or a null image.
    QImage DefaultImage() const;
    int PicturePaletteSize() const;
    int DefaultPaletteSize() const;

    // Writes the mission picture to `target`: the current picture as an 8-bit
    // bitmap in the colours of the default palette (read from `defaultPicture`
    // first when it is not known yet); without a current picture, the default
    // picture is copied there, but only when `target` does not exist yet. False
    // when nothing could be written.
    bool Write(const std::filesystem::path& target, const std::filesystem::path& defaultPicture);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace plotwright::ui
