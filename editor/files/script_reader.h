#pragma once
// Reading a mission back: the map's zones and groups, then the mission files
// that the export wrote (add file, description, pages file and the scrambled
// mission script). The script is parsed back into triggers, IF blocks and
// commands, and into the texts of the dynamic groups, switches, timers,
// players and triggers.
//
// Every error is thrown as an EditorError carrying its message text; errors
// met while parsing the script are ScriptErrors, which also tell where in the
// unscrambled script the reader stood. An error ends the reading: the
// triggers parsed so far stay, the rest of the mission stays unread.

#include "editor/model/check.h"
#include "editor/model/command.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plotwright::model {
class Scenario;
} // namespace plotwright::model

namespace plotwright::files {

// The briefing pages of a mission in page number order.
using PageList = std::vector<model::PageRecord>;

// A place in the unscrambled script: a byte offset and the 1-based line and
// column (in bytes) of that offset. CR LF, a lone CR and a lone LF each end
// one line.
struct ScriptLocation {
    int offset = 0;
    int line = 1;
    int column = 1;
    bool operator==(const ScriptLocation&) const = default;
};

ScriptLocation LocateInScript(std::string_view script, int offset);
// The location of every offset, as LocateInScript gives it, in one pass over
// the script's lines when the offsets ascend.
std::vector<ScriptLocation> LocateAllInScript(std::string_view script,
                                              const std::vector<int>& offsets);
// Where the first line in [from, to) of `script` ends: its "\n", or a "\r"
// that no "\n" follows; `to` when none ends there.
size_t NextLineEnd(std::string_view script, size_t from, size_t to);

// A statement that the reader left out because an argument names no known
// object (a zone, group or upgrade the map or catalog does not have).
struct DroppedStatement {
    std::string name;     // the function name as the script spells it
    ScriptLocation where; // the statement's place in the unscrambled script
    int trigger = -1;     // the index the trigger it stood in was given
    std::string text;     // the statement as the script has it, up to its line's end
    // It was a condition, and the conditions of its trigger or IF block were
    // all left out: what was read has none, so it runs at once.
    bool emptiedConditions = false;
    int conditionList = -1; // which condition list of the script, counted from 0
};

// Where the reader found each trigger (its CONDITION keyword), IF block and
// single call of the script, by the command it became. Valid while those
// commands live: an edit that replaces a command leaves its entry behind.
// Lines and columns are counted when a place is first asked for, in the
// list's own copy of the script: a large mission has tens of thousands of
// places, and only plotwright-cli's reports ask for them.
class ScriptPlaces {
public:
    ScriptPlaces() = default;
    // Each command at its statement's offset in `script`.
    ScriptPlaces(std::vector<std::pair<const model::Command*, int>> offsets,
                 std::string_view script);

    // Where the command's statement stands; nullopt when none was noted.
    std::optional<ScriptLocation> Find(const model::Command* command) const;
    // The number of commands placed.
    size_t Count() const { return Located().size(); }

private:
    const std::unordered_map<const model::Command*, ScriptLocation>& Located() const;

    std::vector<std::pair<const model::Command*, int>> offsets_;
    std::string script_;
    // Made at the first question.
    mutable std::optional<std::unordered_map<const model::Command*, ScriptLocation>> located_;
};

// What the reader keeps of a mission besides the scenario itself.
struct MissionState {
    // The page list, rebuilt by every LoadMission from the pages file; the
    // ShowPageEx and AskQuestionEx commands get copies of its pages.
    PageList pages;
    // The unscrambled mission script; empty when there is none.
    std::string scriptText;
    // The script's game path, for messages ("UserMissions\NAME\NAME.cms").
    std::string scriptFile;
    // Whether the script has a script block ("#SCRIPT"); a script without one
    // is read as a mission without triggers.
    bool scriptBlockFound = false;
    // Set for a script this editor wrote itself (a recovery file): a lone
    // ALWAYS with a single blank before it is then the declared Always, as
    // the writer puts an empty condition list as " ALWAYS" after its blank.
    bool ownScript = false;
    // The statements the last ParseScript left out, in script order.
    std::vector<DroppedStatement> dropped;
    // Where the last ParseScript found the commands it made.
    ScriptPlaces places;
};

class ScriptError : public model::EditorError {
public:
    ScriptError(const std::string& message, ScriptLocation where)
        : model::EditorError(message), where_(where) {}
    const ScriptLocation& Where() const { return where_; }

private:
    ScriptLocation where_;
};

// A reader error placed as the command line prints it: "FILE:LINE:COL: message".
std::string PlacedErrorText(std::string_view file, const ScriptError& error);

// Clears the scenario (ResetObjects), reads the map at mapPath (LoadMap: a
// game path, relative paths taken from the game directory) and, when that
// succeeds and skipMissionFiles is false, the mission files (LoadMission).
// Returns whether the map was read: the caller's loaded flag. The caller
// clears its modified flag and refreshes its lists and tree.
bool OpenMission(model::Scenario& scenario, std::string_view mapPath, bool skipMissionFiles,
                 MissionState& state);

// Reads the mission files of the scenario's mission (game directory +
// "\UserMissions\" + mission name ...): the script text, the title from the
// add file, the description, the pages, then parses the script and fixes the
// dynamic group names. Records the mission picture path in the scenario.
// Returns 0 when the add file is missing (the script text is then released
// and nothing else is read), 1 otherwise.
int LoadMission(model::Scenario& scenario, MissionState& state);

// A mission's texts as its files hold them (the script unscrambled).
struct MissionTexts {
    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> pages;
    std::string script;
};

// Reads a mission from its texts into the scenario whose map is loaded, as
// LoadMission reads its files: title, description, pages, the script (parsed
// into state.scriptText's triggers), the dynamic group names fixed, every text
// composed. state.scriptFile names the script in messages.
void ReadMissionTexts(model::Scenario& scenario, MissionTexts texts, MissionState& state);

// Parses state.scriptText into the scenario: removes every trigger, reads the
// name sections and the triggers of the script block, then composes every
// text. Does nothing without a script text.
void ParseScript(model::Scenario& scenario, MissionState& state);
// The same without composing the texts of a script read whole (a reader that
// changes names afterwards composes them once, after that); the triggers read
// before an error are composed.
void ReadScriptUncomposed(model::Scenario& scenario, MissionState& state);

// Rebuilds the page list and the objective texts from the text of a pages
// file.
void ReadPagesFile(model::Scenario& scenario, std::string_view text, PageList& pages);

} // namespace plotwright::files
