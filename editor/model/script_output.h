#pragma once
// What the script writer produces while it writes the commands of a mission:
// the script text and the briefing pages that its ShowPageEx statements number.

#include "editor/model/command.h"

#include <string>
#include <vector>

namespace plotwright::model {

struct ScriptOutput {
    // The script text with "\n" line ends; the export writes it in text mode.
    std::string text;
    // Page n is the page of the statement that was written as "ShowPageEx( n )".
    std::vector<PageRecord> pages;
};

} // namespace plotwright::model
