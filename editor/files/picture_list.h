#pragma once
// The briefing pictures the page dialog offers: every "*.gp" file of the game
// directory's Missions\Pictures folder, listed at start-up and read once, in the
// order the folder lists them.

#include "editor/files/gp_picture.h"
#include "editor/model/bounded_list.h"
#include "editor/model/text_node.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plotwright::files {

// Pictures read (opened) at most; further files are listed but not read.
inline constexpr int kMaxOpenedPictures = 64;
inline constexpr const char* kPicturesFolder = "Missions\\Pictures\\";

struct PictureEntry {
    std::string fileName; // 1251, with its extension
    std::string label;    // the file name up to its first "."
    bool opened = false;  // the file was read
    std::string problem;  // why it was not, or the first frame that failed
    GpPicture picture;    // its frames when opened
    int FrameCount() const { return static_cast<int>(picture.frames.size()); }
};

class PictureList {
public:
    // Reads the folder of the game directory (a game path, 1251; empty for the
    // current directory): List, then Open.
    void Read(const std::string& gameDirectory, const GpBackground& background = {});
    // Lists the folder's pictures without reading them. Throws "Cannot find
    // Vantorra pictures directory." when the folder cannot be listed and "List
    // is overfilled." for more than 256 files.
    void List(const std::string& gameDirectory);
    // Reads the pictures listed, once; a file or frame that cannot be decoded
    // never throws. Until then every entry is listed but not opened.
    void Open(const GpBackground& background = {});
    bool IsRead() const { return read_; }

    int Count() const { return entries_.Count(); }
    const PictureEntry& operator[](int index) const { return entries_[index]; }

    // Index of the picture whose file name is the base name of `pageFile`
    // (its folder and extension dropped) plus ".gp": compared byte for byte,
    // then ignoring letter case. -1 when it is not in the list.
    int FindPagePicture(std::string_view pageFile) const;

    // Whether every opened picture decoded all its frames.
    bool AllDecoded() const;

    // One item per picture labelled with its label, one child per frame
    // labelled "1", "2", ... in frame order.
    model::TextTree BuildTree() const;

    // The palette read last (all black before any).
    const GpPalette& Palette() const { return palette_; }

private:
    model::BoundedList<PictureEntry> entries_;
    std::vector<std::filesystem::path> paths_; // of the entries, on the host
    bool read_ = true;                         // nothing listed, nothing to read
    GpPalette palette_{};
};

} // namespace plotwright::files
