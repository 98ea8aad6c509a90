/*
 * Lists the briefing pictures of a game directory, opens them and renders previews of their
 * frames. The work is passed on to a PictureList; List has to come before Open, as Read does it,
 * because Open works on the pictures listed. Opened and FrameCount accept an index outside the
 * list, and Preview relies on that.
 */
#include "editor/ui/dialogs/page_pictures.h"

// This file meets the picture files; it keeps their colour types out of the
// widgets' files.
#include "editor/files/picture_list.h"

#include <algorithm>

using namespace plotwright::model;
using namespace plotwright::files;

namespace plotwright::ui {

PagePictures::PagePictures() : list_(std::make_unique<PictureList>()) {}

PagePictures::~PagePictures() = default;

void PagePictures::Read(const std::string& gameDirectory, const Background& background) {
    List(gameDirectory);
    Open(background);
}

// The new list is filled aside and swapped in only when listing succeeds, so an exception leaves
// the former list in place. A successful call also drops what Open had read, and Open has to run
// again.
void PagePictures::List(const std::string& gameDirectory) {
    auto list = std::make_unique<PictureList>();
    list->List(gameDirectory);
    list_ = std::move(list);
}

void PagePictures::Open(const Background& background) {
    list_->Open(background);
}

bool PagePictures::IsRead() const {
    return list_->IsRead();
}

int PagePictures::Count() const {
    return list_->Count();
}

// The index is not checked here: it must lie between 0 and Count() - 1.
const std::string& PagePictures::FileName(int picture) const {
    return (*list_)[picture].fileName;
}

bool PagePictures::Opened(int picture) const {
    return picture >= 0 && picture < Count() && (*list_)[picture].opened;
}

int PagePictures::FrameCount(int picture) const {
    return picture >= 0 && picture < Count() ? (*list_)[picture].FrameCount() : 0;
}

int PagePictures::FindPagePicture(std::string_view pageFile) const {
    return list_->FindPagePicture(pageFile);
}

TextTree PagePictures::BuildTree() const {
    return list_->BuildTree();
}

QImage PagePictures::Preview(int picture, int frame, int width, int height,
                             const Background& background) const {
    // Opened also checks the index, so the list is not accessed below with a bad one.
    if (!Opened(picture) || width <= 0 || height <= 0)
        return {};
    const RgbImage area =
        ComposeGpPreview((*list_)[picture].picture, frame, width, height, background);
    if (area.Empty())
        return {};
    QImage out(area.width, area.height, QImage::Format_BGR888);
    // Rows are copied singly because QImage pads its lines: 5 pixels take 15 bytes in a line of
    // 16.
    for (int y = 0; y < area.height; ++y)
        std::copy_n(area.At(0, y), static_cast<size_t>(area.width) * 3, out.scanLine(y));
    return out;
}

} // namespace plotwright::ui
