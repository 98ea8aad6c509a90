#pragma once
// The briefing pictures of the page dialog, listed at start-up from the game
// directory's Missions\Pictures folder and read once, and the previews of
// their frames.

#include "editor/model/text_node.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plotwright::files {
class PictureList;
} // namespace plotwright::files

namespace plotwright::ui {

class PagePictures {
public:
    // Fills width x height pixels of three bytes (blue, green, red) with the
    // background texture, from texture position (x0, y0).
    using Background =
        std::function<void(unsigned char* buffer, int width, int height, int x0, int y0)>;

    PagePictures();
    ~PagePictures();
    PagePictures(const PagePictures&) = delete;
    PagePictures& operator=(const PagePictures&) = delete;

    // Reads the folder of the game directory (a game path): List, then Open.
    void Read(const std::string& gameDirectory, const Background& background);
    // Lists the folder's pictures. Throws "Cannot find Vantorra pictures
    // directory." when there is none, and "List is overfilled." for too many.
    void List(const std::string& gameDirectory);
    // Reads the pictures listed, the first time; a picture that cannot be
    // decoded never throws.
    void Open(const Background& background);
    bool IsRead() const;

    int Count() const;
    const std::string& FileName(int picture) const;
    bool Opened(int picture) const;
    int FrameCount(int picture) const;
    // The picture a page's picture file name names, or -1.
    int FindPagePicture(std::string_view pageFile) const;
    // One item per picture, one child per frame ("1", "2", ...).
    model::TextTree BuildTree() const;

    // The preview of a frame (-1: frame 0) in an area of that size: the area
    // filled with the background, the frame centred, shrunk when larger. A
    // frame that failed or has no size, or a picture without palette, is a
    // black area. A null image for no picture or one that was not opened.
    QImage Preview(int picture, int frame, int width, int height,
                   const Background& background) const;

private:
    std::unique_ptr<files::PictureList> list_;
};

} // namespace plotwright::ui
