#include "editor/files/script_reader.h"

#include "editor/files/map_scenario.h"
#include "editor/files/mission_export.h"
#include "editor/files/mission_save.h"
#include "editor/files/page_text.h"
#include "editor/files/script_parser.h"
#include "editor/model/scanners.h"
#include "editor/model/scenario.h"
#include "editor/model/scramble.h"
#include "editor/model/text_file.h"
#include "platform/host_path.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace plotwright::model;

namespace plotwright::files {

namespace {

constexpr std::string_view kScriptLine = "#SCRIPT";
constexpr std::string_view kScriptWord = "SCRIPT";
constexpr std::string_view kEnd = "#END";
// Longest page text the reader keeps.

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Offset just past the line that holds `at` (past its line break, CR LF
// counting as one).
size_t PastLine(std::string_view text, size_t at) {
    while (at < text.size() && !IsLineBreak(text[at]))
        ++at;
    if (at < text.size() && text[at] == '\r')
        ++at;
    if (at < text.size() && text[at] == '\n')
        ++at;
    return at;
}

// Where the script block starts: after the first line that is exactly
// "#SCRIPT", or, when there is none, after the line of the first "SCRIPT".
std::optional<size_t> ScriptBlockStart(std::string_view text) {
    size_t line = 0;
    while (line < text.size()) {
        size_t end = line;
        while (end < text.size() && !IsLineBreak(text[end]))
            ++end;
        if (text.substr(line, end - line) == kScriptLine)
            return PastLine(text, line);
        line = PastLine(text, line);
    }
    const size_t word = text.find(kScriptWord);
    if (word == std::string_view::npos)
        return std::nullopt;
    return PastLine(text, word);
}

// The lines of a name section go to the texts in order; lines beyond the
// texts are read and ignored. A missing section changes nothing.
void ReadNames(TextFile& file, std::string_view key, TextList& texts) {
    if (file.SeekKey(key) != 0)
        return;
    std::string line;
    for (int n = 0;; ++n) {
        const int result = file.NextLine(line);
        if (result != TextFile::kHashLine && result != TextFile::kPlainLine)
            return;
        if (n < texts.Count())
            texts[n] = line;
    }
}

void ReadTriggerNames(TextFile& file, Scenario& scenario) {
    if (file.SeekKey("#TRIGGERS") != 0)
        return;
    std::string line;
    for (int n = 0;; ++n) {
        const int result = file.NextLine(line);
        if (result != TextFile::kHashLine && result != TextFile::kPlainLine)
            return;
        if (CommandBlock* trigger = scenario.Trigger(n))
            trigger->text = line;
    }
}

// The file name part of a picture path, without directory and extension.
std::string PictureBaseName(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    const size_t dot = path.find_last_of('.');
    if (dot != std::string_view::npos)
        path = path.substr(0, dot);
    return std::string(path);
}

void ReadObjectives(Scenario& scenario, std::string_view text) {
    const size_t first = text.find("{A}");
    if (first == std::string_view::npos)
        return;
    const size_t page = text.find("#PAGE");
    if (page != std::string_view::npos && page < first)
        return;
    const std::string_view part =
        text.substr(first, page == std::string_view::npos ? std::string_view::npos : page - first);
    TextList& objectives = scenario.GetGroup(kObjectivesGroup);
    int next = 0;
    size_t line = 0;
    while (line < part.size()) {
        size_t end = line;
        while (end < part.size() && !IsLineBreak(part[end]))
            ++end;
        const std::string_view content = part.substr(line, end - line);
        // "{", a letter, "}", then the text; "{B}~text~" repeats it for the game.
        if (content.size() >= 3 && content[0] == '{' &&
            (content.size() == 3 || content[3] != '~')) {
            if (next < objectives.Count())
                objectives[next] = std::string(content.substr(3));
            ++next;
        }
        while (end < part.size() && IsLineBreak(part[end]))
            ++end;
        line = end;
    }
}

void ReadPages(std::string_view text, PageList& pages) {
    size_t at = text.find("#PAGE");
    while (at != std::string_view::npos) {
        size_t i = at + 5;
        auto isDigit = [&](size_t k) {
            return k < text.size() && text[k] >= '0' && text[k] <= '9';
        };
        while (isDigit(i))
            ++i;
        if (i < text.size() && text[i] == ' ')
            ++i;
        const size_t pathStart = i;
        while (i < text.size() && text[i] != ' ' && !IsLineBreak(text[i]))
            ++i;
        PageRecord page;
        page.picture = PictureBaseName(text.substr(pathStart, i - pathStart)) + ".gp";
        const std::string rest(text.substr(i, std::min<size_t>(text.size() - i, 32)));
        page.value = TextToInt(rest.c_str());
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i < text.size() && text[i] == '-' && isDigit(i + 1))
            ++i;
        while (i < text.size() && (isDigit(i) || text[i] == ' ' || IsLineBreak(text[i])))
            ++i;
        const size_t textEnd = std::min(text.find('#', i), text.size());
        // The lines are joined as the writer joined them.
        page.text = JoinLines(text.substr(i, textEnd - i));
        if (page.text.size() > kMaxPageText)
            page.text.resize(kMaxPageText);
        pages.push_back(std::move(page));
        at = text.find("#PAGE", at + 5);
    }
}

} // namespace

// Found with memchr: a large mission's script is megabytes.
size_t NextLineEnd(std::string_view script, size_t from, size_t to) {
    const char* const base = script.data();
    while (from < to) {
        const auto* newline = static_cast<const char*>(std::memchr(base + from, '\n', to - from));
        const size_t newlineAt = newline ? static_cast<size_t>(newline - base) : to;
        const auto* ret =
            static_cast<const char*>(std::memchr(base + from, '\r', newlineAt - from));
        if (!ret)
            return newlineAt;
        const size_t retAt = static_cast<size_t>(ret - base);
        if (retAt + 1 >= script.size() || script[retAt + 1] != '\n')
            return retAt;
        from = retAt + 1; // a "\r\n": the line ends at its "\n"
    }
    return to;
}

ScriptLocation LocateInScript(std::string_view script, int offset) {
    ScriptLocation where;
    where.offset = std::clamp(offset, 0, static_cast<int>(script.size()));
    const size_t to = static_cast<size_t>(where.offset);
    size_t lineStart = 0;
    for (size_t end; lineStart < to && (end = NextLineEnd(script, lineStart, to)) < to;) {
        ++where.line;
        lineStart = end + 1;
    }
    where.column = where.offset - static_cast<int>(lineStart) + 1;
    return where;
}

std::vector<ScriptLocation> LocateAllInScript(std::string_view script,
                                              const std::vector<int>& offsets) {
    std::vector<ScriptLocation> located;
    located.reserve(offsets.size());
    if (!std::is_sorted(offsets.begin(), offsets.end())) {
        std::vector<int> lineStarts = {0};
        for (size_t i = 0, end; (end = NextLineEnd(script, i, script.size())) < script.size();
             i = end + 1)
            lineStarts.push_back(static_cast<int>(end + 1));
        for (const int offset : offsets) {
            const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - 1;
            located.push_back(
                {offset, static_cast<int>(line - lineStarts.begin()) + 1, offset - *line + 1});
        }
        return located;
    }
    int line = 1;
    size_t lineStart = 0;
    size_t i = 0;
    for (const int offset : offsets) {
        const size_t to = std::min(static_cast<size_t>(std::max(offset, 0)), script.size());
        for (size_t end; i < to && (end = NextLineEnd(script, i, to)) < to; i = end + 1) {
            ++line;
            lineStart = end + 1;
        }
        i = std::max(i, to);
        located.push_back({offset, line, offset - static_cast<int>(lineStart) + 1});
    }
    return located;
}

ScriptPlaces::ScriptPlaces(std::vector<std::pair<const model::Command*, int>> offsets,
                           std::string_view script)
    : offsets_(std::move(offsets)), script_(script) {}

const std::unordered_map<const model::Command*, ScriptLocation>& ScriptPlaces::Located() const {
    if (located_)
        return *located_;
    std::vector<int> offsets;
    offsets.reserve(offsets_.size());
    for (const auto& [command, offset] : offsets_)
        offsets.push_back(offset);
    const std::vector<ScriptLocation> located = LocateAllInScript(script_, offsets);
    auto& places = located_.emplace();
    places.reserve(offsets_.size());
    for (size_t i = 0; i < offsets_.size(); ++i)
        places.emplace(offsets_[i].first, located[i]); // a command's first place stays
    return places;
}

std::optional<ScriptLocation> ScriptPlaces::Find(const model::Command* command) const {
    const auto& located = Located();
    const auto found = located.find(command);
    if (found == located.end())
        return std::nullopt;
    return found->second;
}

std::string PlacedErrorText(std::string_view file, const ScriptError& error) {
    const ScriptLocation& where = error.Where();
    return std::string(file) + ":" + std::to_string(where.line) + ":" +
           std::to_string(where.column) + ": " + error.what();
}

bool OpenMission(Scenario& scenario, std::string_view mapPath, bool skipMissionFiles,
                 MissionState& state) {
    scenario.SetExportable(false);
    scenario.ResetObjects();
    const bool loaded = LoadMap(scenario, mapPath);
    scenario.SetExportable(false);
    if (loaded && !skipMissionFiles) {
        FinishInterruptedSave(scenario);
        LoadMission(scenario, state);
    }
    // The values just read are in this map's numbering; a validation before
    // the editor next loses activation must not renumber them from the zero
    // the reset left.
    if (loaded)
        scenario.RecordGroupCounts();
    scenario.SetExportable(loaded);
    return loaded;
}

int LoadMission(Scenario& scenario, MissionState& state) {
    // The files the export writes, by the names it gives them.
    const MissionFileNames names = BuildMissionFileNames(scenario);
    auto read = [](const std::string& file) { return ReadWholeFile(platform::HostPath(file)); };
    scenario.Paths().picture = names.picture;

    state.scriptText.clear();
    state.scriptFile = MissionScriptPath(scenario.MissionName());
    state.dropped.clear();
    MissionTexts texts;
    if (std::optional<std::string> script = read(names.script)) {
        ScrambleBuffer(reinterpret_cast<unsigned char*>(script->data()), script->size());
        texts.script = std::move(*script);
    }
    const std::optional<std::string> add = read(names.addFile);
    if (!add)
        return 0;
    texts.title =
        add->substr(0, std::min(add->find_first_of(std::string_view("\r\n\0", 3)), add->size()));
    texts.description = read(names.descriptionFile);
    texts.pages = read(names.pagesFile);
    ReadMissionTexts(scenario, std::move(texts), state);
    return 1;
}

void ReadMissionTexts(Scenario& scenario, MissionTexts texts, MissionState& state) {
    scenario.SetTitle(std::move(texts.title));
    if (texts.description)
        scenario.SetDescription(std::move(*texts.description));
    state.pages.clear();
    if (texts.pages)
        ReadPagesFile(scenario, *texts.pages, state.pages);
    state.scriptText = std::move(texts.script);
    ReadScriptUncomposed(scenario, state);
    FixDynGroupNames(scenario);
    // A trigger-number argument names a trigger that may stand later in the
    // script: its text is right only once every trigger has been read.
    scenario.UpdateTexts();
}

void ParseScript(Scenario& scenario, MissionState& state) {
    ReadScriptUncomposed(scenario, state);
    if (state.scriptBlockFound)
        scenario.UpdateTexts();
}

void ReadScriptUncomposed(Scenario& scenario, MissionState& state) {
    state.dropped.clear();
    state.places = ScriptPlaces();
    state.scriptBlockFound = false;
    if (state.scriptText.empty())
        return;
    scenario.Triggers().Clear();
    // The script is read as a C text: a NUL byte ends it.
    const std::string_view text(state.scriptText.c_str());
    const std::optional<size_t> blockStart = ScriptBlockStart(text);
    if (!blockStart)
        return;
    state.scriptBlockFound = true;
    // A script cut off inside its block would read as fewer triggers, and the
    // next save would lose the rest.
    const size_t blockEnd = text.find(kEnd, *blockStart);
    Check(blockEnd != std::string_view::npos,
          (state.scriptFile.empty() ? "" : state.scriptFile + ": ") +
              "the mission script ends before #END");

    TextFile names;
    names.OpenFromMemory(text);
    ReadNames(names, "#DYNGROUPS", scenario.DynGroups());
    ReadNames(names, "#SWITCHES", scenario.GetGroup(kSwitchesGroup));
    ReadNames(names, "#TIMERS", scenario.GetGroup(kTimersGroup));
    ReadNames(names, "#PLAYERS", scenario.GetGroup(kPlayersGroup));

    ScriptParser parser(scenario, state.pages, text);
    parser.KeepLoneAlways(state.ownScript);
    try {
        parser.ParseTriggers(static_cast<int>(*blockStart), static_cast<int>(blockEnd));
    } catch (const ScriptError&) {
        state.dropped = parser.Dropped();
        state.places = parser.Places();
        // The triggers read before the error stay, with their texts.
        scenario.UpdateTexts();
        throw;
    } catch (const EditorError& error) {
        state.dropped = parser.Dropped();
        state.places = parser.Places();
        scenario.UpdateTexts();
        // A failure inside the model (a ninth argument, an unterminated
        // quote ...) is placed where the parser stood.
        throw ScriptError(error.what(), LocateInScript(text, parser.Position()));
    }
    state.dropped = parser.Dropped();
    state.places = parser.Places();
    ReadTriggerNames(names, scenario);
}

void ReadPagesFile(Scenario& scenario, std::string_view text, PageList& pages) {
    pages.clear();
    // The pages file is read as a C text: a NUL byte ends it.
    text = text.substr(0, text.find('\0'));
    ReadObjectives(scenario, text);
    ReadPages(text, pages);
}

} // namespace plotwright::files
