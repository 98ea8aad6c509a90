#pragma once
// Unsaved work kept for a crash: while a scenario is modified, the editor
// keeps a recovery file of it in the user's state folder
// ($XDG_STATE_HOME/vantorra/recovery, else ~/.local/state/vantorra/recovery),
// named after the mission and the game directory: NAME.HASH.dmp.
//
// The file is a scenario dump (its sections #TITLE ... #PLAYERS, so that it
// loads as one), followed by a section "#RECOVERY 1" that holds the whole
// mission: its map, title, description, picture choice, plain mission script
// and pages file, each as "key LENGTH:bytes". A scenario restored from it
// exports as the one it was written from.

#include "editor/files/script_reader.h"
#include "editor/model/scenario.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plotwright::editing {

std::filesystem::path RecoveryFolder();
// The recovery file of a mission of a game directory (game paths, 1251).
std::filesystem::path RecoveryFile(const std::string& gameDirectory,
                                   const std::string& missionName);

// Writes the recovery file of the scenario, replacing it atomically. Throws
// std::system_error naming it when it cannot be written.
void WriteRecoveryFile(model::Scenario& scenario, const std::string& picture,
                       const std::filesystem::path& file);

struct RecoveredWork {
    std::filesystem::path file;
    std::filesystem::file_time_type written;
    std::string map; // the map path the mission was opened or made on
    std::string missionName;
    std::string picture;
    files::MissionTexts texts;
};

// The work a recovery file holds; nothing when it is no recovery file.
std::optional<RecoveredWork> ReadRecoveryFile(const std::filesystem::path& file);

// The recovery files of the game directory's missions that are newer than the
// mission's own files, the newest first; with a mission name, only its own.
std::vector<RecoveredWork> FindRecoveredWork(const std::string& gameDirectory,
                                             const std::string& missionName = {});

// Reads the recovered mission into the scenario, whose map must be loaded.
void RestoreRecoveredWork(model::Scenario& scenario, const RecoveredWork& work,
                          files::MissionState& state);

// When the recovery file is written: after an edit, at most every 2 seconds.
class RecoveryWriter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{2000};

    // The file to keep (an empty path keeps none).
    void SetFile(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }
    // An edit was made.
    void NoteEdit() { pending_ = true; }
    // An edit waits to be written (or its file to be removed).
    bool Pending() const { return pending_ && !file_.empty(); }
    // Writes the file when an edit is pending and the last write is at least
    // kInterval ago; a scenario that is not modified (any more) has its file
    // removed instead. True when the file was written.
    bool WriteIfDue(model::Scenario& scenario, const std::string& picture, bool modified,
                    Clock::time_point now);
    // The work is saved or given up: the file goes.
    void Remove();

private:
    std::filesystem::path file_;
    bool pending_ = false;
    std::optional<Clock::time_point> lastWrite_;
};

} // namespace plotwright::editing
