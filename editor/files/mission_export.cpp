/*
 * Builds the mission files from the scenario in memory and saves them together with the map's new
 * script path. ExportMission checks the scenario and composes the script, whose triggers also
 * yield the briefing pages. The add and pages texts and the map patch follow, and only then is
 * everything staged in one transaction and committed. Script, add and pages text is composed with
 * LF and converted to CR LF afterwards. The other entry points derive file names from the mission
 * name, or look up and delete a mission by the base name of a path.
 */
#include "editor/files/mission_export.h"

#include "editor/files/map_scenario.h"
#include "editor/files/mission_save.h"
#include "editor/files/scenario_dump.h"
#include "editor/model/check.h"
#include "editor/model/scanners.h"
#include "editor/model/scenario.h"
#include "editor/model/scramble.h"
#include "editor/model/script_output.h"
#include "editor/model/text_file.h"
#include "platform/file_set_transaction.h"
#include "platform/host_path.h"

#include <filesystem>
#include <optional>
#include <system_error>

using namespace plotwright::model;

namespace plotwright::files {

namespace {

namespace fs = std::filesystem;

// "%" and 79 dashes.
const std::string kDashLine = "%" + std::string(79, '-');

// Room the script text is given up front; scripts of ordinary size fit.
constexpr size_t kScriptReserve = 262144;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The base name of a path as a mission name; empty when it names no mission.
std::string MissionNameOf(std::string_view path) {
    // SplitMapPath takes the last dot as the start of an extension, so ".." arrives as "." and
    // "..." as "..". Left in, they would point at the UserMissions folder itself or at its parent.
    std::string base = SplitMapPath(path).baseName;
    if (base == "." || base == "..")
        base.clear();
    return base;
}

std::string UserMissionsFolder(const Scenario& scenario) {
    return scenario.GameDirectory() + "\\UserMissions\\";
}

void AppendLine(std::string& out, std::string_view text) {
    out += text;
    out += '\n';
}

// A declaration block: its keyword line, one name a line, "#END" and an empty line.
template <typename Names>
void AppendBlock(std::string& out, std::string_view keywordLine, const Names& names) {
    // Added without a line end, so keywordLine has to bring its own "\n".
    out += keywordLine;
    for (const std::string& name : names)
        AppendLine(out, name);
    out += "#END\n\n";
}

void AppendBanner(std::string& out, std::string_view title) {
    AppendLine(out, kDashLine);
    AppendLine(out, title);
    AppendLine(out, kDashLine);
    out += '\n';
}

// Every unit type of the catalog as "%s(%s)", nation by nation, without the
// last entry of each nation (it collects the nation's upgrades without a unit).
std::vector<std::string> DeclaredUnitTypes(const NationCatalog& catalog) {
    std::vector<std::string> texts;
    // Comparing u + 1 with size(), rather than u with size() - 1, keeps the unsigned size from
    // wrapping for a nation without units. Of three units the first two are listed.
    for (const NationEntry& nation : catalog)
        for (size_t u = 0; u + 1 < nation.units.size(); ++u)
            texts.push_back(nation.units[u].name + "(" + nation.code + ")");
    return texts;
}

std::vector<std::string> FormationNames(const OrderList& orders) {
    std::vector<std::string> names;
    names.reserve(orders.size());
    for (const FormationRecord& formation : orders)
        names.push_back(formation.name);
    return names;
}

// The file of a game path as text in text mode: LF becomes CR LF.
std::string TextModeBytes(std::string_view text) {
    std::string bytes;
    AppendTextMode(bytes, text);
    return bytes;
}

// Stages the file at the game path. Something else than a file where it goes
// (a folder) is refused now, with `blocked`, so that the commit cannot fail
// half-way on it; a temporary that cannot be written fails with `failure`.
void Stage(platform::FileSetTransaction& save, const std::string& gamePath, std::string_view bytes,
           const std::string& failure, const std::string& blocked) {
    const fs::path path = platform::HostPath(gamePath);
    std::error_code ec;
    // Does not follow links, so a symbolic link is refused just like a folder, while a path where
    // nothing exists yet passes.
    const fs::file_status status = fs::symlink_status(path, ec);
    Check(!fs::exists(status) || fs::is_regular_file(status), blocked);
    try {
        save.StageReplacement(path, bytes);
    } catch (const std::system_error&) {
        throw EditorError(failure);
    }
}

void Stage(platform::FileSetTransaction& save, const std::string& gamePath, std::string_view bytes,
           const std::string& failure) {
    Stage(save, gamePath, bytes, failure, failure);
}

} // namespace

MissionFileNames BuildMissionFileNames(const Scenario& scenario) {
    const std::string& name = scenario.MissionName();
    MissionFileNames names;
    names.addFile = UserMissionsFolder(scenario) + name + ".add";
    names.mapFile = scenario.MapDirectory() + name + ".m3d";
    names.missionDirectory = UserMissionsFolder(scenario) + name + "\\";
    names.script = names.missionDirectory + name + ".cms";
    names.temporaryScript = names.script + ".tmp";
    names.pagesFile = names.missionDirectory + name + ".txt";
    names.stringFile = names.missionDirectory + name + ".str";
    names.descriptionFile = names.missionDirectory + name + ".dsc";
    names.picture = names.missionDirectory + name + ".bmp";
    return names;
}

// Compares byte by byte, case included. With the game directory "C:\Game", the map
// "C:\Game\Maps\Bay.m3d" gives "Maps\Bay.m3d", while a map on another drive keeps its full path.
std::string RelativeMapPath(std::string_view gameDirectory, std::string_view mapFile) {
    if (gameDirectory.empty() || mapFile.substr(0, gameDirectory.size()) != gameDirectory)
        return std::string(mapFile);
    std::string_view rest = mapFile.substr(gameDirectory.size());
    if (IsSeparator(gameDirectory.back()))
        return std::string(rest);
    // "C:\Game" is no prefix of "C:\Games\Bay.m3d".
    if (rest.empty() || !IsSeparator(rest.front()))
        return std::string(mapFile);
    return std::string(rest.substr(1));
}

std::string AddFileText(const Scenario& scenario) {
    const MissionFileNames names = BuildMissionFileNames(scenario);
    std::string text;
    AppendLine(text, scenario.Title());
    AppendLine(text, RelativeMapPath(scenario.GameDirectory(), names.mapFile));
    AppendLine(text, MissionScriptPath(scenario.MissionName()));
    return TextModeBytes(text);
}

MissionScript MissionScriptText(Scenario& scenario) {
    ScriptOutput out;
    // Bound to out.text, so what the triggers write through out and the lines added here form one
    // string in order.
    std::string& text = out.text;
    text.reserve(kScriptReserve);

    AppendLine(text, kDashLine);
    AppendLine(text, "% VT mission script file");
    AppendLine(text, "% generated by Scenario Editor");
    AppendLine(text, kDashLine);
    text += '\n';
    AppendBanner(text, "% \t\t\t--DECLARATIONS BLOCK:--");

    if (scenario.MapGroups().Count() > 0)
        AppendBlock(text, "UNITS\t\n", scenario.MapGroups());
    if (scenario.Zones().Count() > 0)
        AppendBlock(text, "#ZONES\n", scenario.Zones());
    if (scenario.DynGroups().Count() > 0)
        AppendBlock(text, "#DYNGROUPS\n", scenario.DynGroups());
    AppendBlock(text, "#FORMATIONS\n", FormationNames(scenario.Orders()));
    AppendBlock(text, "#UNITTYPES\n", DeclaredUnitTypes(scenario.UnitTypes()));

    text += "#SCRIPT\n";
    const CommandSeq& triggers = scenario.Triggers();
    for (int i = 0; i < triggers.Count(); ++i) {
        scenario.SetCurrentTrigger(i);
        triggers.GetUnchecked(i)->WriteScript(scenario, out);
        AppendLine(text, kDashLine);
    }
    text += "#END\n\n";
    AppendBanner(text, "% \t\t\t--AUXILIARY BLOCK:--");

    MissionScript script;
    // Leaves room for the added CRs and the auxiliary block: 160000 characters reserve 160000 +
    // 10000 + 4096 = 174096 bytes. This is capacity only; a longer result still grows.
    script.bytes.reserve(text.size() + text.size() / 16 + 4096);
    AppendTextMode(script.bytes, text);
    // Appends straight to the converted bytes, so this block does not go through the
    // AppendTextMode call above and has to come after it.
    WriteAuxiliaryBlock(scenario, script.bytes);
    script.pages = std::move(out.pages);
    return script;
}

std::string PagesFileText(const Scenario& scenario, const std::vector<PageRecord>& pages) {
    std::string text = "#BRIEFING faces 0\n";
    const TextList& objectives = scenario.GetGroup(kObjectivesGroup);
    for (int k = 0; k < objectives.Count(); ++k) {
        // Each objective takes two neighbouring letters: k = 0 gets A and B, k = 1 gets C and D.
        // An objective "Hold" at k = 1 gives the lines "{C}Hold" and "{D}~Hold~".
        const char plain = static_cast<char>('A' + 2 * k);
        const char marked = static_cast<char>('A' + 2 * k + 1);
        text += '{';
        text += plain;
        text += '}';
        AppendLine(text, objectives[k]);
        text += '{';
        text += marked;
        text += "}~";
        text += objectives[k];
        text += "~\n";
    }
    for (size_t n = 0; n < pages.size(); ++n) {
        const PageRecord& page = pages[n];
        text += "#PAGE";
        // The page number is the index in the list, and the script's ShowPageEx statements use the
        // same numbers, so the list must keep the order in which MissionScriptText returned it.
        text += IntToText(static_cast<int>(n));
        text += " Missions\\Pictures\\";
        // Cuts at the first dot, so "intro.v2.bmp" becomes "intro". Without a dot, find gives npos
        // and the whole name stays.
        text += page.picture.substr(0, page.picture.find('.'));
        text += ' ';
        AppendLine(text, IntToText(page.value));
        AppendLine(text, JoinLines(page.text));
    }
    return TextModeBytes(text);
}

void ExportMission(Scenario& scenario) {
    Check(!scenario.MissionName().empty(),
          "ExportMission - no map is open, so the mission has no name.");
    CheckWithText(scenario.Exportable(), "Cannot save mission ",
                  scenario.MissionName() + ": it was not opened whole.");
    // Refused before anything is written.
    CheckMissionScriptPathFits(scenario.MissionName());

    const MissionFileNames names = BuildMissionFileNames(scenario);
    // Every file's content is complete before the first file is touched.
    MissionScript script = MissionScriptText(scenario);
    // Scrambles in place once the script is complete. The page list is held apart from these bytes
    // and stays readable for PagesFileText.
    ScrambleBuffer(reinterpret_cast<unsigned char*>(script.bytes.data()), script.bytes.size());
    const std::string addFile = AddFileText(scenario);
    const std::string pagesFile = PagesFileText(scenario, script.pages);
    // Writes nothing yet. A map that cannot be opened or is corrupt throws here, before any
    // mission file is staged.
    const std::optional<MapScriptPathPatch> mapPatch = PrepareMissionMapPatch(scenario);

    FinishInterruptedSave(scenario);
    std::error_code ec;
    // Creates the last folder only and ignores errors; if the folder is still missing, staging the
    // script into it fails.
    fs::create_directory(platform::HostPath(names.missionDirectory), ec); // may exist

    // All files change together, or none does.
    platform::FileSetTransaction save(platform::HostPath(SaveJournalPath(scenario)));
    Stage(save, names.addFile, addFile, "Couldn't create .add file.");

    // Stored after the add file is staged and before the commit: a failure up to here keeps the
    // old paths, a later one leaves the new ones in the scenario.
    MissionPaths& paths = scenario.Paths();
    paths.addFile = names.addFile;
    paths.mapFile = names.mapFile;
    paths.script = names.script;
    paths.pagesFile = names.pagesFile;
    paths.stringFile = names.stringFile;
    paths.descriptionFile = names.descriptionFile;
    paths.picture = names.picture;

    Stage(save, names.script, script.bytes, "Couldn't create script temporary file.",
          "Couldn't write the mission script file " + names.script + ".");
    Stage(save, names.pagesFile, pagesFile, "Couldn't write mission pages file.");
    Stage(save, names.descriptionFile, scenario.Description(), "Can't write description file.");
    // Has to name the same file that PrepareMissionMapPatch read, since the offset holds for that
    // file alone. Without a ".DLL" chunk there is no patch and the map stays out of the
    // transaction.
    if (mapPatch)
        save.StagePatch(MapHostPath(scenario, names.mapFile), mapPatch->offset, mapPatch->field);
    try {
        save.Commit();
    } catch (const std::system_error& error) {
        throw EditorError("Couldn't save mission " + scenario.MissionName() + ": " + error.what());
    }
}

void DeleteMission(const Scenario& scenario, std::string_view fileOrPath) {
    if (fileOrPath.empty())
        return;
    const std::string base = MissionNameOf(fileOrPath);
    if (base.empty())
        return;
    // With ec, a missing add file or a failed removal passes silently.
    std::error_code ec;
    fs::remove(platform::HostPath(UserMissionsFolder(scenario) + base + ".add"), ec);
}

// Looks at the folder alone, so a mission whose add file was removed by DeleteMission still counts
// as existing. An empty base name has to return early, because the path would otherwise be the
// UserMissions folder itself.
bool MissionExists(const Scenario& scenario, std::string_view mapPath) {
    const std::string base = MissionNameOf(mapPath);
    if (base.empty())
        return false;
    std::error_code ec;
    return fs::is_directory(platform::HostPath(UserMissionsFolder(scenario) + base), ec);
}

} // namespace plotwright::files
