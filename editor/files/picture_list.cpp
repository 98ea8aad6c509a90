/*
 * Collects the picture files of the game's pictures folder and decodes them in a second step. List
 * fills entries_ and paths_ side by side, so one index serves both, and clears read_; Open then
 * reads the files once and notes in the entries their frames or the reason for a failure. The
 * lookup by page file and the tree work on the entries, opened or not.
 */
#include "editor/files/picture_list.h"

#include "editor/model/check.h"
#include "editor/model/text_file.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <algorithm>

using namespace plotwright::model;

namespace plotwright::files {

namespace fs = std::filesystem;

namespace {

// "*.gp" as the Windows file search matches it: the extension in any case.
bool IsGpName(std::string_view name) {
    // The length test rules out a file called just ".gp".
    return name.size() > 3 && platform::EqualIgnoringCase1251(name.substr(name.size() - 3), ".gp");
}

} // namespace

void PictureList::Read(const std::string& gameDirectory, const GpBackground& background) {
    List(gameDirectory);
    Open(background);
}

void PictureList::List(const std::string& gameDirectory) {
    // Cleared before the folder is looked at, so a failed listing leaves an empty list instead of
    // the old one.
    entries_.Clear();
    paths_.clear();
    read_ = false;
    const fs::path folder = GameFilePath(gameDirectory, kPicturesFolder);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    Check(!ec && fs::is_directory(folder), "Cannot find Vantorra pictures directory.");
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // An error midway ends the listing and keeps the entries found so far.
        if (ec)
            break;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        PictureEntry entry;
        entry.fileName = platform::Utf8ToCp1251(it->path().filename().string());
        if (!IsGpName(entry.fileName))
            continue;
        entry.label = entry.fileName.substr(0, entry.fileName.find('.'));
        entries_.Add(std::move(entry));
        paths_.push_back(it->path());
    }
}

void PictureList::Open(const GpBackground& background) {
    if (read_)
        return;
    read_ = true;
    int opened = 0;
    for (int i = 0; i < entries_.Count(); ++i) {
        PictureEntry& entry = entries_[i];
        // Counts successes, not attempts: a file that cannot be read takes none of the places.
        if (opened >= kMaxOpenedPictures) {
            entry.problem = "more than " + std::to_string(kMaxOpenedPictures) + " pictures";
            continue;
        }
        std::string problem;
        std::optional<GpPicture> picture =
            ReadGpPicture(paths_[static_cast<size_t>(i)], palette_, background, &problem);
        if (!picture) {
            entry.problem = problem;
            continue;
        }
        entry.picture = std::move(*picture);
        // A picture with a bad frame still counts as opened; problem then names the first such
        // frame, counted from 1.
        entry.opened = true;
        ++opened;
        for (int f = 0; f < entry.FrameCount(); ++f)
            if (!entry.picture.frames[static_cast<size_t>(f)].decoded) {
                entry.problem = "frame " + std::to_string(f + 1) + ": " +
                                entry.picture.frames[static_cast<size_t>(f)].problem;
                break;
            }
    }
}

int PictureList::FindPagePicture(std::string_view pageFile) const {
    const size_t slash = pageFile.find_last_of("\\/:");
    std::string_view base = slash == std::string_view::npos ? pageFile : pageFile.substr(slash + 1);
    // Only the last extension goes: "a.b.bmp" looks for "a.b.gp", though a label stops at the
    // first dot.
    const size_t dot = base.rfind('.');
    if (dot != std::string_view::npos)
        base = base.substr(0, dot);
    const std::string wanted = std::string(base) + ".gp";
    // The exact spelling is tried over the whole list first, so it wins over an earlier entry that
    // differs only in case.
    for (int i = 0; i < Count(); ++i)
        if (entries_[i].fileName == wanted)
            return i;
    for (int i = 0; i < Count(); ++i)
        if (platform::EqualIgnoringCase1251(entries_[i].fileName, wanted))
            return i;
    return -1;
}

bool PictureList::AllDecoded() const {
    return std::all_of(entries_.begin(), entries_.end(), [](const PictureEntry& entry) {
        // Entries that were not opened pass, so an empty or unread list gives true.
        return !entry.opened || entry.picture.AllDecoded();
    });
}

TextTree PictureList::BuildTree() const {
    TextTree tree;
    for (const PictureEntry& entry : entries_) {
        TextNode* node = AddNode(tree, entry.label);
        for (int i = 0; i < entry.FrameCount(); ++i)
            node->Add(std::to_string(i + 1));
    }
    return tree;
}

} // namespace plotwright::files
