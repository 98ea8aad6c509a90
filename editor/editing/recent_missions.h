#pragma once
// The missions opened or saved last, for the main window's "Zuletzt geöffnet"
// submenu: for each game directory the last kShown, newest first, each with
// its title and its map. The window keeps the list in its settings; an entry
// whose mission has gone is taken off when it is chosen.
//
// All texts are 1251, as the editor holds them. No Qt.

#include <cstddef>
#include <string>
#include <vector>

namespace plotwright::editing {

struct RecentMission {
    std::string gameDirectory; // game path of the game directory the mission lives in
    std::string title;         // the mission's title
    std::string map;           // the map as the editor opens it (relative to the game directory)
    bool operator==(const RecentMission&) const = default;
};

class RecentMissions {
public:
    // Entries shown for one game directory.
    static constexpr size_t kShown = 8;
    // Entries kept in all, over every game directory.
    static constexpr size_t kKept = 64;

    RecentMissions() = default;
    // The list as it was stored, newest first; what is beyond the limits goes.
    explicit RecentMissions(std::vector<RecentMission> entries);

    // Puts the mission first; an older entry of the same map in the same game
    // directory goes.
    void Add(const RecentMission& mission);
    void Remove(const std::string& gameDirectory, const std::string& map);

    // The entries of one game directory, newest first, at most kShown.
    std::vector<RecentMission> Of(const std::string& gameDirectory) const;
    const std::vector<RecentMission>& All() const { return entries_; }

private:
    void Trim();

    std::vector<RecentMission> entries_;
};

// True when the mission of map is on disk in the game directory: the map file
// and the mission's add file UserMissions\NAME.add (NAME: the map's base name).
bool MissionOnDisk(const std::string& gameDirectory, const std::string& map);

// The menu text of an entry: "TITLE (MAP)".
std::string RecentMissionLabel(const RecentMission& mission);

} // namespace plotwright::editing
