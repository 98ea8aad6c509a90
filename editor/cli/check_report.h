#pragma once
// What `plotwright-cli check` found, and its two forms: one line a finding
// ("FILE:LINE:COL: error: TEXT") or one JSON array of objects.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace plotwright::cli {

struct CheckFinding {
    std::string file; // the game path of the file, UTF-8
    std::optional<int> line, column;
    bool error = false;                 // else a warning
    std::optional<std::string> trigger; // its name, UTF-8
    std::string text;                   // UTF-8
};

// "FILE:LINE:COL: error: TEXT" (or "FILE: warning: TEXT" without a place), a line each.
void WriteFindingLines(std::ostream& out, const std::vector<CheckFinding>& findings);

// [{"file": ..., "line": ..., "column": ..., "severity": "error", "trigger": ..., "text": ...}]
void WriteFindingsJson(std::ostream& out, const std::vector<CheckFinding>& findings);

} // namespace plotwright::cli
