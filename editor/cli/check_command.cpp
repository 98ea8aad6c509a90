// plotwright-cli check: opens the mission of a map as the editor does and
// reports every problem of it, each with its place in the plain script, as
// lines or as JSON. A reader error ends the check at once with its place.

#include "editor/cli/check_report.h"
#include "editor/cli/cli_commands.h"
#include "editor/cli/command_options.h"
#include "editor/cli/open_mission.h"
#include "editor/cli/script_lines.h"
#include "editor/editing/problems.h"
#include "editor/files/mission_export.h"
#include "editor/files/page_text.h"
#include "editor/files/script_reader.h"
#include "editor/model/check.h"
#include "editor/model/text_file.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <algorithm>
#include <ostream>

using namespace plotwright::model;
using namespace plotwright::files;

namespace plotwright::cli {

namespace {

constexpr const char* kUsage = "usage: plotwright-cli check [--werror] [--json] MAP";

// Open reports a fault in the script as a ScriptError. This turns it into an EditorError whose
// text names the script and the place, which main then prints. The name goes back to Windows-1251
// here because EditorError texts stay in that encoding until main converts them.
void OpenOrFail(OpenedMission& opened, const std::string& script) {
    try {
        opened.Open();
    } catch (const ScriptError& error) {
        throw EditorError(PlacedErrorText(platform::Utf8ToCp1251(script), error));
    }
}

// Joins what the checker knows of a problem with where it stands in the script, and converts its
// text to UTF-8 for both output forms.
CheckFinding FindingOf(const Scenario& scenario, const ScriptPlaces& places,
                       const std::string& script, const editing::Problem& problem) {
    CheckFinding finding;
    finding.file = script;
    // A location the problem carries itself wins. Otherwise it is looked up from the problem's
    // place in the model, and that lookup may find nothing.
    const std::optional<ScriptLocation> location =
        problem.where ? problem.where : ScriptLocationOf(scenario, places, problem.place);
    // Line and column are set together or both stay empty, and WriteFindingLines prints a place
    // only when it has both.
    if (location) {
        finding.line = location->line;
        finding.column = location->column;
    }
    finding.error = problem.severity == editing::Severity::Error;
    finding.trigger = TriggerNameOf(scenario, problem.place);
    finding.text = platform::Cp1251ToUtf8(problem.text);
    return finding;
}

// Page texts the pages file holds in a form its reader does not keep whole.
void AddPageTextLosses(const Scenario& scenario, std::vector<CheckFinding>& findings) {
    // The file is read under the name the export gives it, so what is checked is the file on disk
    // and not the texts in the scenario.
    const MissionFileNames names = BuildMissionFileNames(scenario);
    const std::optional<std::string> pages = ReadWholeFile(platform::HostPath(names.pagesFile));
    // A pages file that cannot be read adds no finding and does not stop the check.
    if (!pages)
        return;
    // Findings carry game paths in UTF-8, so the name shown is put together here and the host path
    // stays out of the report.
    const std::string pagesFile = platform::Cp1251ToUtf8("UserMissions\\" + scenario.MissionName() +
                                                         "\\" + scenario.MissionName() + ".txt");
    const std::vector<PageTextLosses> losses = PagesFileLosses(*pages);
    // The index is the page number in the message and counts from 0: a loss in losses[2] reads
    // "page 2: ...". These findings are warnings and have no line, column or trigger.
    for (size_t page = 0; page < losses.size(); ++page)
        if (losses[page].Any())
            findings.push_back({pagesFile, std::nullopt, std::nullopt, false, std::nullopt,
                                "page " + std::to_string(page) + ": " +
                                    platform::Cp1251ToUtf8(DescribePageTextLosses(losses[page]))});
}

// Needs a mission that Open has already filled, since both the state and the scenario are read
// here. The order of the steps is the order of the report: the missing block, the problems of the
// model, then the page texts.
std::vector<CheckFinding> Findings(OpenedMission& opened, const std::string& script) {
    std::vector<CheckFinding> findings;
    const MissionState& state = opened.State();
    // An empty script text gets no warning; only a text that is there but lacks the block does.
    if (!state.scriptText.empty() && !state.scriptBlockFound)
        findings.push_back({script, std::nullopt, std::nullopt, false, std::nullopt,
                            "no script block (\"#SCRIPT\") in the mission script; it reads as a "
                            "mission without triggers"});
    const Scenario& scenario = opened.GetScenario();
    // What the state lists as dropped is handed over separately, next to the scenario itself.
    for (const editing::Problem& problem : editing::CheckProblems(scenario, state.dropped))
        findings.push_back(FindingOf(scenario, state.places, script, problem));
    AddPageTextLosses(scenario, findings);
    return findings;
}

// Only errors are counted, so a mission with two warnings and five triggers ends with "no errors,
// 5 triggers".
void WriteSummary(std::ostream& out, const std::string& script, int errors, int triggers) {
    out << script << ": ";
    if (errors == 0)
        out << "no errors";
    else
        out << errors << (errors == 1 ? " error" : " errors");
    out << ", " << triggers << (triggers == 1 ? " trigger" : " triggers") << "\n";
}

int CheckMission(const CliContext& context) {
    const CommandArguments arguments =
        ParseCommandArguments(context.arguments, {"check", {"--werror", "--json"}, {}, 1}, kUsage);
    OpenedMission opened(context, arguments.operands[0]);
    // The path depends only on the mission name, which the constructor sets, so it is known before
    // Open and can label an error that Open throws.
    const std::string script = platform::Cp1251ToUtf8(opened.ScriptGamePath());
    OpenOrFail(opened, script);
    const std::vector<CheckFinding> findings = Findings(opened, script);
    const int errors = static_cast<int>(std::count_if(
        findings.begin(), findings.end(), [](const CheckFinding& f) { return f.error; }));
    // A finding is either an error or a warning, so fewer errors than findings means at least one
    // warning: 3 errors in 5 findings give true, 0 in 0 give false.
    const bool warnings = static_cast<size_t>(errors) < findings.size();
    if (arguments.Has("--json")) {
        // No summary line follows here, because text after the array would make the output invalid
        // JSON.
        WriteFindingsJson(*context.out, findings);
    } else {
        WriteFindingLines(*context.out, findings);
        WriteSummary(*context.out, script, errors, opened.GetScenario().Triggers().Count());
    }
    context.out->flush();
    // An error gives 1 with or without --werror. With no errors and two warnings the code is 0, or
    // 1 under --werror.
    return errors > 0 || (warnings && arguments.Has("--werror")) ? 1 : 0;
}

// CliCommandUsages indents just the first line by two spaces, so the later lines carry their full
// indent of 21 themselves.
constexpr const char* kCheckUsage =
    "check [--werror] [--json] MAP\n"
    "                     report every problem of the mission of MAP, a line each with\n"
    "                     its place in the plain script (--json: as a JSON array); exit\n"
    "                     code 1 when there is an error (--werror: or a warning)";

CliCommandRegistrar checkReg("check", kCheckUsage, CheckMission);

} // namespace

} // namespace plotwright::cli
