// The plotwright-cli commands that open the mission of a map as the editor
// does (the map, then the mission files): listing, reexport, dump and check.

#include "editor/cli/cli_commands.h"
#include "editor/cli/open_mission.h"
#include "editor/files/mission_export.h"
#include "editor/files/page_text.h"
#include "editor/files/scenario_dump.h"
#include "editor/files/script_reader.h"
#include "editor/files/text_export.h"
#include "editor/model/check.h"
#include "editor/model/text_file.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <ostream>

using namespace plotwright::model;
using namespace plotwright::files;

namespace plotwright::cli {

namespace {

int Listing(const CliContext& context) {
    Check(context.arguments.size() == 1 || context.arguments.size() == 2,
          "usage: plotwright-cli listing MAP [OUT]");
    OpenedMission opened(context, context.arguments[0]);
    opened.Open();
    Scenario& scenario = opened.GetScenario();
    scenario.UpdateTexts();
    if (context.arguments.size() == 2) {
        const std::filesystem::path out = context.arguments[1];
        Check(WriteTextExport(scenario, out), "Cannot write the listing " + out.string() + ".");
    } else {
        // The same bytes as the file: Windows-1251 with CR LF line ends.
        const std::string text = TextExportText(scenario);
        context.out->write(text.data(), static_cast<std::streamsize>(text.size()));
        context.out->flush();
    }
    return 0;
}

int Reexport(const CliContext& context) {
    Check(context.arguments.size() == 1, "usage: plotwright-cli reexport MAP");
    OpenedMission opened(context, context.arguments[0]);
    // The opened mission's texts are composed: the open composes them last.
    opened.Open();
    ExportMission(opened.GetScenario());
    return 0;
}

int Dump(const CliContext& context) {
    Check(context.arguments.size() == 2, "usage: plotwright-cli dump MAP OUT");
    OpenedMission opened(context, context.arguments[0]);
    opened.Open();
    const std::filesystem::path out = context.arguments[1];
    Check(SaveDump(opened.GetScenario(), out) == kDumpDone,
          "Cannot write the dump " + out.string() + ".");
    return 0;
}

int CheckMission(const CliContext& context) {
    Check(context.arguments.size() == 1, "usage: plotwright-cli check MAP");
    OpenedMission opened(context, context.arguments[0]);
    const std::string script = platform::Cp1251ToUtf8(opened.ScriptGamePath());
    try {
        opened.Open();
    } catch (const ScriptError& error) {
        const ScriptLocation& where = error.Where();
        throw EditorError(platform::Utf8ToCp1251(script) + ":" + std::to_string(where.line) + ":" +
                          std::to_string(where.column) + ": " + error.what());
    }
    if (!opened.State().scriptText.empty() && !opened.State().scriptBlockFound)
        *context.out << script
                     << ": warning: no script block (\"#SCRIPT\") in the mission script; it "
                        "reads as a mission without triggers\n";
    for (const DroppedStatement& statement : opened.State().dropped)
        *context.out << script << ":" << statement.where.line << ":" << statement.where.column
                     << ": warning: " << platform::Cp1251ToUtf8(statement.name)
                     << " left out: an argument names no known object\n";
    // Page texts the pages file holds in a form its reader does not keep whole.
    const MissionFileNames names = BuildMissionFileNames(opened.GetScenario());
    if (const std::optional<std::string> pages =
            ReadWholeFile(platform::HostPath(names.pagesFile))) {
        const std::string pagesFile = "UserMissions\\" + opened.GetScenario().MissionName() + "\\" +
                                      opened.GetScenario().MissionName() + ".txt";
        const std::vector<PageTextLosses> losses = PagesFileLosses(*pages);
        for (size_t page = 0; page < losses.size(); ++page)
            if (losses[page].Any())
                *context.out << platform::Cp1251ToUtf8(pagesFile) << ": warning: page " << page
                             << ": " << platform::Cp1251ToUtf8(DescribePageTextLosses(losses[page]))
                             << "\n";
    }
    const int triggers = opened.GetScenario().Triggers().Count();
    *context.out << script << ": no errors, " << triggers
                 << (triggers == 1 ? " trigger" : " triggers") << "\n";
    return 0;
}

constexpr const char* kListingUsage =
    "listing MAP [OUT]  write the plain-text listing of the mission of MAP";
constexpr const char* kReexportUsage =
    "reexport MAP       open the mission of MAP and export it again";
constexpr const char* kDumpUsage =
    "dump MAP OUT       save the scenario dump of the mission of MAP";
constexpr const char* kCheckUsage = "check MAP          report the first error of the mission of "
                                    "MAP, with its line and column in the plain script";

CliCommandRegistrar listingReg("listing", kListingUsage, Listing);
CliCommandRegistrar reexportReg("reexport", kReexportUsage, Reexport);
CliCommandRegistrar dumpReg("dump", kDumpUsage, Dump);
CliCommandRegistrar checkReg("check", kCheckUsage, CheckMission);

} // namespace

} // namespace plotwright::cli
