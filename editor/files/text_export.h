#pragma once
// The plain-text listing of a scenario ("Export as text" of the main window and
// plotwright-cli listing): the title and description, then every trigger with
// its conditions and actions, one entry a line, indented by one tab a level.
//
//   <txtMissTitle>: title
//   <txtMissDescr>: description
//
//   <txtTrigger>: name
//   <txtCONDITION>:
//   - condition text            (or <txtALWAYS> when there is none)
//   <txtACTION>:
//   - action text
//   - <txtIF>
//   \t- condition text
//     <txtTHEN>
//   \t- action text
//     <txtELSE>                 (only when the ELSE list is not empty)
//   \t- action text
//
// A command whose first argument is a page shows its function's caption and the
// quoted page text; one whose first argument is an objective shows the caption
// and the quoted objective text. The texts are the commands' composed texts as
// they stand: callers recompose them (Scenario::UpdateTexts) after changes.

#include <filesystem>
#include <string>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::files {

// The listing as the bytes on disk (CR LF line ends).
std::string TextExportText(const model::Scenario& scenario);

// Writes the listing to path. False, and nothing written, when the file
// cannot be created or written.
bool WriteTextExport(const model::Scenario& scenario, const std::filesystem::path& path);

} // namespace plotwright::files
