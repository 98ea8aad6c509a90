#pragma once
// The editor's command line:
//
//   plotwright [--game-dir DIR] [MISSION]
//
// --game-dir DIR (or --game-dir=DIR) names the game directory; MISSION is
// opened at start. "--" ends the options, so a MISSION may begin with "-".
// --help and --version are answered before anything else; an unknown option,
// a missing DIR or a second MISSION is refused (exit code 2).

#include "platform/program_info.h"

#include <optional>
#include <string>
#include <vector>

namespace plotwright::editing {

enum class EditorStart { Run, Help, Version, Refuse };

struct EditorArguments {
    EditorStart start = EditorStart::Run;
    std::optional<std::string> gameDirectory; // as given (a host path, UTF-8)
    std::optional<std::string> mission;       // as given
    std::string problem;                      // with Refuse: what was wrong
};

// args: the arguments after the program name.
EditorArguments ParseEditorArguments(const std::vector<std::string>& args);

// The editor's --help text.
const platform::ProgramUsage& EditorUsage();

} // namespace plotwright::editing
