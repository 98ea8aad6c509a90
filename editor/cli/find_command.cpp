// plotwright-cli find: the trigger names and composed command texts of the
// mission of a map that contain a text, letter case aside, a line each with
// its place in the plain script.

#include "editor/cli/cli_commands.h"
#include "editor/cli/command_options.h"
#include "editor/cli/open_mission.h"
#include "editor/cli/script_lines.h"
#include "editor/editing/find_text.h"
#include "platform/cp1251.h"

#include <ostream>

using namespace plotwright::editing;

namespace plotwright::cli {

namespace {

constexpr const char* kUsage = "usage: plotwright-cli find MAP TEXT";

int Find(const CliContext& context) {
    const CommandArguments arguments =
        ParseCommandArguments(context.arguments, {"find", {}, {}, 2}, kUsage);
    OpenedMission opened(context, arguments.operands[0]);
    opened.Open();
    const std::string script = platform::Cp1251ToUtf8(opened.ScriptGamePath());
    for (const TextMatch& match :
         FindText(opened.GetScenario(), platform::Utf8ToCp1251(arguments.operands[1])))
        *context.out << PlaceLine(opened.GetScenario(), opened.State().places, script, match.place,
                                  match.text)
                     << "\n";
    context.out->flush();
    return 0;
}

constexpr const char* kFindUsage =
    "find MAP TEXT      list the trigger names and command texts that contain TEXT\n"
    "                     (letter case aside), a line each with its place";

CliCommandRegistrar findReg("find", kFindUsage, Find);

} // namespace

} // namespace plotwright::cli
