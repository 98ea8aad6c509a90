#pragma once
// Scenario: the model of one mission: its triggers and every named thing a
// command can refer to, held as text groups, with the declared functions, the
// formations and the unit and upgrade catalogs of the game.

#include "editor/model/command_block.h"
#include "editor/model/command_seq.h"
#include "editor/model/function_catalogue.h"
#include "editor/model/name_index.h"
#include "editor/model/orders.h"
#include "editor/model/term_command.h"
#include "editor/model/text_group.h"
#include "editor/model/unit_catalog.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace plotwright::model {

// Names of the built-in object groups. Views, so that comparing a std::string
// with one compares the sizes first: against a const char*, the library measures
// the text and calls memcmp every time.
inline constexpr std::string_view kPlayersGroup = "players";
inline constexpr std::string_view kDynGroupsGroup = "dyngroups";
inline constexpr std::string_view kObjectivesGroup = "objectives";
inline constexpr std::string_view kSwitchesGroup = "switches";
inline constexpr std::string_view kTimersGroup = "timers";
inline constexpr std::string_view kZonesGroup = "zones";
inline constexpr std::string_view kMapGroupsGroup = "groups";
inline constexpr std::string_view kBlocksGroup = "blocks";
inline constexpr std::string_view kNationsGroup = "nations";

// The file paths of a mission, set by the script export.
struct MissionPaths {
    std::string addFile;
    std::string mapFile;
    std::string script;
    std::string pagesFile;
    std::string stringFile;
    std::string descriptionFile;
    std::string picture;
};

class Scenario {
public:
    // Loads the declarations, the formations and the catalogs of the game
    // directory (a host folder; empty for the current directory) and records
    // it. The string table must be loaded before. Throws the message text of
    // any failure.
    explicit Scenario(const std::filesystem::path& gameDirectory = {});
    virtual ~Scenario() = default;
    // Commands point into the catalogue: a scenario is neither copied nor moved.
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    // --- places and texts
    // The game directory as a game path (1251, backslashes, no trailing "\").
    const std::string& GameDirectory() const { return gameDirectory_; }
    // Drive and directory of the map last opened, with a trailing backslash.
    const std::string& MapDirectory() const { return mapDirectory_; }
    void SetMapDirectory(std::string directory) { mapDirectory_ = std::move(directory); }
    // Base name (no extension) of the map last opened.
    const std::string& MissionName() const { return missionName_; }
    void SetMissionName(std::string name) { missionName_ = std::move(name); }
    MissionPaths& Paths() { return paths_; }
    const MissionPaths& Paths() const { return paths_; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    // Whether the scenario holds a whole mission that may be saved: false from
    // the start of a mission's reading until it succeeds, so that a failed
    // open never saves a half-read or stale scenario over a mission.
    bool Exportable() const { return exportable_; }
    void SetExportable(bool exportable) { exportable_ = exportable; }
    const std::string& Description() const { return description_; }
    void SetDescription(std::string description) { description_ = std::move(description); }

    // --- text groups
    // The groups and their names are the declarations' and the built-in ones,
    // made with the scenario; only their texts change after that.
    TextGroupList& TextGroups() { return textGroups_; }
    const TextGroupList& TextGroups() const { return textGroups_; }
    // Index of the first group with that name, or -1.
    int FindGroupIndex(std::string_view name) const;
    // The group's texts; fails with "Unidentified text group." when there is none.
    TextList& GetGroup(std::string_view name);
    const TextList& GetGroup(std::string_view name) const;
    // The built-in groups, the same as GetGroup of their names.
    TextList& Zones() { return GroupAt(zonesGroup_); }
    const TextList& Zones() const { return GroupAt(zonesGroup_); }
    TextList& MapGroups() { return GroupAt(mapGroupsGroup_); }
    const TextList& MapGroups() const { return GroupAt(mapGroupsGroup_); }
    TextList& DynGroups() { return GroupAt(dynGroupsGroup_); }
    const TextList& DynGroups() const { return GroupAt(dynGroupsGroup_); }

    // --- what the game declares
    const FunctionCatalogue& Functions() const { return functions_; }
    FunctionCatalogue& Functions() { return functions_; }
    const OrderList& Orders() const { return orders_; }
    const NationCatalog& UnitTypes() const { return unitTypes_; }
    const NationCatalog& Upgrades() const { return upgrades_; }

    // --- the script
    CommandSeq& Triggers() { return triggers_; }
    const CommandSeq& Triggers() const { return triggers_; }
    // The trigger i, or nullptr.
    CommandBlock* Trigger(int i) const { return dynamic_cast<CommandBlock*>(triggers_.Get(i)); }
    // The trigger being written by the script writer.
    int CurrentTrigger() const { return currentTrigger_; }
    void SetCurrentTrigger(int index) { currentTrigger_ = index; }

    // --- object registry
    // Players become the nations; dynamic groups, objectives, switches and timers
    // get their default names; the recorded group count becomes 0 and every
    // trigger is deleted. Fails with "Constant group [nations] not found.".
    void ResetObjects();
    // Records the numbers of texts in "groups" and "zones" (when the editor
    // loses activation); the validity test renumbers by them.
    void RecordGroupCounts();
    int RecordedGroupCount() const { return recordedGroupCount_; }
    int RecordedZoneCount() const { return recordedZoneCount_; }
    // The first of base + "0", base + "1", ... that no text of the list equals.
    static std::string MakeUniqueName(const TextList& texts, const std::string& base);

    // --- argument texts
    // The text the scenario tree shows for argument i of a command.
    std::string GetArgumentString(const TermCommand& command, int i) const;
    // The text the mission script carries for object argument i of a command.
    std::string GetObjectString(const TermCommand& command, int i) const;
    // The value of a name met in a script: zone, dynamic group (behind the map
    // groups), map group, then unit type; -1 when nothing matches.
    int ResolveObjectName(std::string_view text) const;
    // The last unit type whose "%s(%s)" text equals text, packed; -1 for none.
    int FindUnitTypeByText(std::string_view text) const;
    // Binds a command read from a script (form, values and count set) to the
    // first template of that name, form, argument count and constants; composes
    // its text unless `composeText` is false (a reader that composes every
    // text once the whole script is read). Returns the template, or nullptr
    // (the command stays unbound).
    // Bit j of groupNumbered marks argument j as resolved into the "groups"
    // numbering (ResolveObjectName puts dynamic groups behind the map groups):
    // only such values of a "dyngroups" argument get the number of map groups
    // subtracted; every other value indexes the dynamic groups already.
    Template* BindCommand(TermCommand& command, std::string_view name, unsigned groupNumbered = ~0u,
                          bool composeText = true);

    // Recomposes the texts of every trigger.
    void UpdateTexts() {
        NoteWideChange();
        triggers_.UpdateTexts(*this);
    }
    // The validity test of every trigger against the current map objects
    // (after the map was read again); then records the group counts, as every
    // value is in the numbering of the current map from then on.
    void ValidateTriggers();

    // Counts the changes that may have reached any trigger in place: the
    // texts composed anew, the map's objects read again, an edit that does not
    // mark the triggers it changes (CommandBlock::MarkEdited). While the count
    // stays, a trigger with the same address and edit stamp is unchanged.
    std::uint64_t WideChanges() const { return wideChanges_; }
    void NoteWideChange() { ++wideChanges_; }

private:
    // The texts of the group at index; fails with "Unidentified text group."
    // for -1.
    TextList& GroupAt(int index);
    const TextList& GroupAt(int index) const;

    std::string gameDirectory_;
    std::string mapDirectory_;
    std::string missionName_;
    MissionPaths paths_;
    std::string title_;
    std::string description_;
    TextGroupList textGroups_;
    NameIndex groupNames_; // of textGroups_
    // Where the built-in groups that every command with a map object asks
    // for stand in textGroups_ (-1 for none).
    int zonesGroup_ = -1;
    int mapGroupsGroup_ = -1;
    int dynGroupsGroup_ = -1;
    OrderList orders_;
    NationCatalog unitTypes_;
    NationCatalog upgrades_;
    FunctionCatalogue functions_;
    int recordedGroupCount_ = 0;
    bool exportable_ = true;
    int recordedZoneCount_ = 0;
    int currentTrigger_ = 0;
    std::uint64_t wideChanges_ = 0;
    CommandSeq triggers_;
};

} // namespace plotwright::model
