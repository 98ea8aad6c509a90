/*
 * Fills two information dialogs just before they appear: LayoutDialog's RunModal calls PrepareRun
 * on each run, which writes the texts into widgets found by their layout ids. The save report is
 * built from the paths the editor holds at that moment.
 */
#include "editor/ui/info_dialogs.h"

#include "editor/editing/scen_editor.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_caption.h"
#include "editor/skin/cool_edit.h"
#include "editor/ui/dialog_layouts.h"

using namespace plotwright::model;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::skin;

namespace plotwright::ui {

CSaveInfo::CSaveInfo(ControlTable& table, QWidget* parent)
    : LayoutDialog(kLayoutSaveInfo, table, parent), edit_(Widgets().As<CoolEdit>(1062)) {}

// Each path gets a line of its own, indented by two spaces and ended by CR LF; an empty path still
// gives a line.
std::string CSaveInfo::ReportText(const MissionPaths& paths) {
    std::string text = Txt("txtSaved") + ":\r\n";
    for (const std::string* path :
         {&paths.script, &paths.pagesFile, &paths.stringFile, &paths.addFile, &paths.mapFile,
          &paths.picture, &paths.descriptionFile})
        text += "  " + *path + "\r\n";
    return text + Txt("txtDistribute");
}

// With no editor in the control table the report keeps the text it had.
void CSaveInfo::PrepareRun() {
    if (ScenEditor* editor = Editor())
        edit_->SetText(ReportText(editor->Paths()));
}

CAboutDlg::CAboutDlg(ControlTable& table, QWidget* parent)
    : LayoutDialog(kLayoutAbout, table, parent) {}

void CAboutDlg::PrepareRun() {
    // The layout's own texts are replaced before they are seen.
    Widgets().As<CoolCaption>(1171)->SetWindowText(kVersion);
    Widgets().As<CoolCaption>(1174)->SetWindowText(Txt("txtScedTitle"));
    Widgets().As<CoolCaption>(1173)->SetWindowText(Txt("txtVerCaption"));
    Widgets().As<CoolCaption>(1172)->SetWindowText(Txt("txtCopyright"));
}

} // namespace plotwright::ui
