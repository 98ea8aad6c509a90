/*
 * Derives the journal path of a mission's save and cleans up after a save that was cut off.
 * FinishInterruptedSave first lets the platform layer complete the file set from the journal, then
 * deletes the temporaries left beside the mission's files. That order matters: a recovery that
 * fails throws before anything is removed.
 */
#include "editor/files/mission_save.h"

#include "editor/files/mission_export.h"
#include "editor/model/check.h"
#include "platform/file_set_transaction.h"
#include "platform/host_path.h"

#include <system_error>
#include <unistd.h>

using namespace plotwright::model;

namespace plotwright::files {

namespace {

namespace fs = std::filesystem;

// The last part of a game path.
std::string FileNameOf(const std::string& gamePath) {
    const std::size_t slash = gamePath.find_last_of("\\/");
    return slash == std::string::npos ? gamePath : gamePath.substr(slash + 1);
}

std::string FolderOf(const std::string& gamePath) {
    // Cuts at the last separator of either kind; a bare file name gives an empty folder.
    const std::size_t slash = gamePath.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : gamePath.substr(0, slash);
}

} // namespace

std::string SaveJournalPath(const Scenario& scenario) {
    return scenario.GameDirectory() + "\\UserMissions\\" + scenario.MissionName() + ".saving";
}

void FinishInterruptedSave(const Scenario& scenario) {
    // Without a name the journal path would end in just ".saving" and belong to no mission.
    if (scenario.MissionName().empty())
        return;
    const MissionFileNames names = BuildMissionFileNames(scenario);
    try {
        platform::RecoverFileSet(platform::HostPath(SaveJournalPath(scenario)));
    } catch (const std::system_error& error) {
        throw EditorError("The interrupted save of mission " + scenario.MissionName() +
                          " cannot be finished: " + error.what());
    }
    // What earlier versions left when cut off: the plain replacements'
    // temporaries and the unscrambled script.
    const std::vector<std::string> replaced = {
        FileNameOf(names.addFile), FileNameOf(names.script), FileNameOf(names.pagesFile),
        FileNameOf(names.descriptionFile), FileNameOf(SaveJournalPath(scenario))};
    // Temporaries are looked for both in the add file's folder and in the mission's directory, by
    // the names of the files they were to replace.
    platform::RemoveStaleTemporaries(platform::HostPath(FolderOf(names.addFile)), replaced);
    platform::RemoveStaleTemporaries(platform::HostPath(names.missionDirectory), replaced);
    const fs::path oldTemporary = platform::HostPath(names.temporaryScript);
    if (platform::IsStaleFile(oldTemporary))
        unlink(oldTemporary.c_str());
}

} // namespace plotwright::files
