/*
 * Keeps a newest-first list of missions, at most kShown for one game directory and kKept in all,
 * and checks whether a mission is on disk. The constructor and Add both end in Trim, so the limits
 * hold after either. Two entries are the same mission when directory and map match byte for byte;
 * the title plays no part.
 */
#include "editor/editing/recent_missions.h"

#include "editor/files/map_scenario.h"
#include "editor/model/text_file.h"
#include "platform/host_path.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace plotwright::editing {

namespace {

bool IsAbsoluteGamePath(const std::string& path) {
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) ||
           (path.size() >= 2 && path[1] == ':');
}

// A relative map is looked up from the game directory; an absolute one, such as "C:\maps\a.m3d" or
// "\maps\a.m3d", ignores it.
std::filesystem::path MapFile(const std::string& gameDirectory, const std::string& map) {
    return IsAbsoluteGamePath(map) ? platform::HostPath(map)
                                   : model::GameFilePath(gameDirectory, map);
}

} // namespace

RecentMissions::RecentMissions(std::vector<RecentMission> entries) : entries_(std::move(entries)) {
    // A list written by hand may name an entry twice: the newer one counts.
    std::vector<RecentMission> unique;
    for (RecentMission& entry : entries_) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const RecentMission& kept) {
            return kept.gameDirectory == entry.gameDirectory && kept.map == entry.map;
        });
        if (!seen)
            unique.push_back(std::move(entry));
    }
    entries_ = std::move(unique);
    Trim();
}

void RecentMissions::Add(const RecentMission& mission) {
    // Removing first lets a reopened mission move to the front with its new title instead of
    // standing twice.
    Remove(mission.gameDirectory, mission.map);
    entries_.insert(entries_.begin(), mission);
    Trim();
}

void RecentMissions::Remove(const std::string& gameDirectory, const std::string& map) {
    std::erase_if(entries_, [&](const RecentMission& entry) {
        return entry.gameDirectory == gameDirectory && entry.map == map;
    });
}

std::vector<RecentMission> RecentMissions::Of(const std::string& gameDirectory) const {
    std::vector<RecentMission> shown;
    for (const RecentMission& entry : entries_)
        if (entry.gameDirectory == gameDirectory && shown.size() < kShown)
            shown.push_back(entry);
    return shown;
}

// Walks from the newest entry, so the oldest go: a directory's ninth entry is dropped even while
// fewer than 64 are kept in all.
void RecentMissions::Trim() {
    std::map<std::string, size_t> perDirectory;
    std::vector<RecentMission> kept;
    for (RecentMission& entry : entries_)
        if (++perDirectory[entry.gameDirectory] <= kShown && kept.size() < kKept)
            kept.push_back(std::move(entry));
    entries_ = std::move(kept);
}

bool MissionOnDisk(const std::string& gameDirectory, const std::string& map) {
    const std::string name = files::SplitMapPath(map).baseName;
    // Without a base name the second test would look for "UserMissions\.add".
    if (name.empty())
        return false;
    std::error_code ec;
    // With ec, a file system error counts as not on disk instead of throwing.
    return std::filesystem::is_regular_file(MapFile(gameDirectory, map), ec) &&
           std::filesystem::is_regular_file(
               model::GameFilePath(gameDirectory, "UserMissions\\" + name + ".add"), ec);
}

std::string RecentMissionLabel(const RecentMission& mission) {
    return mission.title + " (" + mission.map + ")";
}

} // namespace plotwright::editing
