/*
 * Holds the current mission picture and the default one, and writes the mission's bitmap file from
 * them. LoadCurrent and LoadDefault fill a shared state, the image getters turn it into Qt images,
 * and Write combines the current picture with the default palette.
 */
#include "editor/ui/dialogs/mission_pictures.h"

// This file meets the bitmap files; it keeps their colour types out of the
// widgets' files.
#include "editor/files/bmp_file.h"

#include <optional>

using namespace plotwright::files;

namespace plotwright::ui {

namespace {

// Copies row by row because QImage pads each line to a multiple of four bytes: a picture 3 pixels
// wide has 9 bytes of colour in a line of 12. One block copy would shift every row after the
// first. An empty image gives a null QImage, which callers test for.
QImage ToQImage(const RgbImage& image) {
    if (image.Empty())
        return {};
    QImage out(image.width, image.height, QImage::Format_BGR888);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.At(0, y), static_cast<size_t>(image.width) * 3, out.scanLine(y));
    return out;
}

} // namespace

struct MissionPictures::State {
    std::optional<RgbImage> current;
    ColorTable picturePalette;
    ColorTable defaultPalette;
    QImage defaultImage;
};

MissionPictures::MissionPictures() : state_(std::make_unique<State>()) {}

// Defined here, where State is complete; unique_ptr cannot delete a type that is only declared, as
// it is in the header.
MissionPictures::~MissionPictures() = default;

bool MissionPictures::LoadCurrent(const std::filesystem::path& hostPath, std::string* error) {
    std::optional<MissionPicture> loaded = LoadMissionPicture(hostPath, error);
    if (!loaded)
        return false;
    state_->current = std::move(loaded->image);
    state_->picturePalette = std::move(loaded->palette);
    return true;
}

bool MissionPictures::LoadDefault(const std::filesystem::path& hostPath) {
    std::optional<MissionPicture> loaded = LoadMissionPicture(hostPath);
    if (!loaded)
        return false;
    state_->defaultPalette = std::move(loaded->palette);
    state_->defaultImage = ToQImage(loaded->image);
    return true;
}

bool MissionPictures::HasCurrent() const {
    return state_->current.has_value();
}

void MissionPictures::ClearCurrent() {
    state_->current.reset();
}

QImage MissionPictures::CurrentImage() const {
    return state_->current ? ToQImage(*state_->current) : QImage();
}

QImage MissionPictures::DefaultImage() const {
    return state_->defaultImage;
}

int MissionPictures::PicturePaletteSize() const {
    return static_cast<int>(state_->picturePalette.size());
}

int MissionPictures::DefaultPaletteSize() const {
    return static_cast<int>(state_->defaultPalette.size());
}

bool MissionPictures::Write(const std::filesystem::path& target,
                            const std::filesystem::path& defaultPicture) {
    if (!state_->current)
        return CopyDefaultPictureIfMissing(defaultPicture, target);
    // Loaded only while the palette is empty, so a dialog that has already read the default
    // picture does not read it again. This load also replaces the image that DefaultImage returns.
    if (state_->defaultPalette.empty())
        LoadDefault(defaultPicture);
    return WriteMissionPicture(target, *state_->current, state_->defaultPalette);
}

} // namespace plotwright::ui
