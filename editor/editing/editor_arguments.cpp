/*
 * Scans the arguments once from left to right and returns early at the first one that decides the
 * outcome: help, version or a refusal. Options are recognised until "--" sets optionsEnded, and an
 * argument that is no option is the mission. Nothing is looked up on disk here; directory and
 * mission are handed on as typed.
 */
#include "editor/editing/editor_arguments.h"

namespace plotwright::editing {

namespace {

// Starts from a fresh result, so a refusal carries no directory or mission parsed before the bad
// argument.
EditorArguments Refused(std::string problem) {
    EditorArguments refused;
    refused.start = EditorStart::Refuse;
    refused.problem = std::move(problem);
    return refused;
}

} // namespace

EditorArguments ParseEditorArguments(const std::vector<std::string>& args) {
    EditorArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            return {EditorStart::Help, {}, {}, {}};
        } else if (!optionsEnded && arg == "--version") {
            return {EditorStart::Version, {}, {}, {}};
        } else if (!optionsEnded && arg == "--game-dir") {
            // The next argument is taken as DIR whatever it looks like, even with a leading "--".
            // When the option is repeated, the last one wins.
            if (i + 1 >= args.size() || args[i + 1].empty())
                return Refused("--game-dir needs the game directory");
            parsed.gameDirectory = args[++i];
        } else if (!optionsEnded && arg.rfind("--game-dir=", 0) == 0) {
            // 11 is the length of "--game-dir=", so "--game-dir=/games" leaves "/games".
            if (arg.size() == 11)
                return Refused("--game-dir needs the game directory");
            parsed.gameDirectory = arg.substr(11);
        } else if (!optionsEnded && platform::IsLongOption(arg)) {
            return Refused("unknown option " + arg);
        } else if (parsed.mission) {
            return Refused("one mission only: " + *parsed.mission + ", " + arg);
        } else {
            // After a first "--" even another "--" lands here, and an empty argument counts as the
            // mission too.
            parsed.mission = arg;
        }
    }
    return parsed;
}

const platform::ProgramUsage& EditorUsage() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const platform::ProgramUsage usage{
        "plotwright",
        "usage: plotwright [--game-dir DIR] [MISSION]\n"
        "The scenario editor of Vantorra: missions with triggers, conditions and\n"
        "actions on the maps of a game directory.\n"
        "\n"
        "  --game-dir DIR  the game directory, the folder that holds Data/str. Without\n"
        "                  it: the one used last, else the current directory when it\n"
        "                  holds Data/str, else a folder dialog that offers the\n"
        "                  installed sample game directory (copied to\n"
        "                  $XDG_DATA_HOME/vantorra/gamedata the first time it is chosen)\n"
        "  MISSION         the mission to open at start: its map (.m3d), its add file\n"
        "                  (.add) or its name (UserMissions/NAME.add)\n"
        "  --help          show this help and exit\n"
        "  --version       show the version and exit\n"};
    return usage;
}

} // namespace plotwright::editing
