// The plotwright-cli commands that open the mission of a map as the editor
// does (the map, then the mission files): listing, reexport and dump.

#include "editor/cli/cli_commands.h"
#include "editor/cli/open_mission.h"
#include "editor/files/mission_export.h"
#include "editor/files/scenario_dump.h"
#include "editor/files/text_export.h"
#include "editor/model/check.h"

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

constexpr const char* kListingUsage =
    "listing MAP [OUT]  write the plain-text listing of the mission of MAP";
constexpr const char* kReexportUsage =
    "reexport MAP       open the mission of MAP and export it again";
constexpr const char* kDumpUsage =
    "dump MAP OUT       save the scenario dump of the mission of MAP";
CliCommandRegistrar listingReg("listing", kListingUsage, Listing);
CliCommandRegistrar reexportReg("reexport", kReexportUsage, Reexport);
CliCommandRegistrar dumpReg("dump", kDumpUsage, Dump);

} // namespace

} // namespace plotwright::cli
