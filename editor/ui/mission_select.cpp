/*
 * Lists the saved missions and hands back the map path of the chosen one. ReadMissions fills two
 * vectors in step, title and map path at the same index, and the list box shows the titles in that
 * order, so the selected row indexes the map paths directly. PrepareRun rereads the folder, and
 * OnOk turns the selection into the end code.
 */
#include "editor/ui/mission_select.h"

#include "editor/editing/scen_editor.h"
#include "editor/model/check.h"
#include "editor/skin/cool_list_box.h"
#include "editor/ui/dialog_layouts.h"
#include "platform/host_path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

namespace {

// One line of an add file: at most 127 characters, cut at the first CR or LF.
std::string ReadAddLine(std::istream& in) {
    std::string line;
    char c;
    while (in.get(c)) {
        if (c == '\n')
            break;
        // CR LF counts as one line end; an LF left behind would make the next call return an empty
        // line.
        if (c == '\r') {
            if (in.peek() == '\n')
                in.get();
            break;
        }
        line.push_back(c);
    }
    // Cut only after the whole line is read: a title of 200 characters gives its first 127, and
    // the next call still starts at the map path's line.
    if (line.size() > CMissionSelect::kMaxLine)
        line.resize(CMissionSelect::kMaxLine);
    return line;
}

bool IsAddFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".add";
}

} // namespace

CMissionSelect::CMissionSelect(ControlTable& table, QWidget* parent)
    : LayoutDialog(kLayoutMissionSelect, table, parent), list_(Widgets().As<CoolListBox>(1052)) {
    connect(list_, &CoolListBox::ItemDoubleClicked, this, [this](int) { accept(); });
}

void CMissionSelect::ReadMissions(const std::string& gameDirectory) {
    titles_.clear();
    mapPaths_.clear();
    const std::string folder =
        gameDirectory.empty() ? std::string("UserMissions") : gameDirectory + "\\UserMissions";
    const std::filesystem::path host = platform::HostPath(folder);

    std::vector<std::filesystem::path> files;
    // With an error code a missing folder gives an empty list, not an exception.
    std::error_code error;
    for (std::filesystem::directory_iterator it(host, error), end; !error && it != end;
         it.increment(error)) {
        if (IsAddFile(it->path()) && it->is_regular_file(error))
            files.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same list at each run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            continue;
        Check(static_cast<int>(titles_.size()) < kMaxMissions, "List is overfilled.");
        titles_.push_back(ReadAddLine(in));
        mapPaths_.push_back(ReadAddLine(in));
    }
    list_->SetItems(titles_);
    list_->SelectIndex(titles_.empty() ? -1 : 0);
}

void CMissionSelect::PrepareRun() {
    chosen_.clear();
    ScenEditor* editor = Editor();
    ReadMissions(editor ? editor->GameDirectory() : std::string());
}

void CMissionSelect::OnShown() {
    list_->setFocus();
}

// A selected mission whose map path line is empty ends the dialog as Cancel too.
void CMissionSelect::OnOk() {
    const int index = list_->GetSelectedIndex();
    chosen_ = index >= 0 && index < static_cast<int>(mapPaths_.size())
                  ? mapPaths_[static_cast<size_t>(index)]
                  : std::string();
    // Without a mission there is nothing to open or delete.
    EndDialog(chosen_.empty() ? kIdCancel : kIdOk);
}

} // namespace plotwright::ui
