/*
 * Writes unsaved mission work to a recovery file and later finds, reads and restores it. A file is
 * a scenario dump followed by length-prefixed fields, which ReadRecoveryFile takes back in the
 * order WriteRecoveryFile put them. FindRecoveredWork picks one game directory's files by the hash
 * in their names and returns those newer than the saved mission; RestoreRecoveredWork reads one
 * into a scenario. RecoveryWriter limits how often the file is written and deletes it when nothing
 * is modified.
 */
#include "editor/editing/recovery.h"

#include "editor/files/mission_export.h"
#include "editor/files/scenario_dump.h"
#include "editor/model/scope_guard.h"
#include "editor/model/text_file.h"
#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

using namespace plotwright::model;
using namespace plotwright::files;

namespace plotwright::editing {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSection = "#RECOVERY 1\r\n";
constexpr std::string_view kEnd = "#END\r\n";

// A name of the game directory that fits in a file name.
std::string DirectoryHash(const std::string& gameDirectory) {
    // The hash is part of names already on disk, so changing either constant would hide existing
    // files from FindRecoveredWork. It takes the bytes as they are: two spellings of one directory
    // give two hashes.
    std::uint64_t hash = 1469598103934665603ull; // 64-bit FNV-1a
    for (const unsigned char c : gameDirectory) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string Suffix(const std::string& gameDirectory) {
    return "." + DirectoryHash(gameDirectory) + ".dmp";
}

// The length goes first so that the bytes may hold line breaks or even "#END": the title "Nebel"
// becomes "title 5:Nebel" and a line end.
void AppendField(std::string& out, std::string_view key, std::string_view bytes) {
    out += key;
    out += ' ';
    out += std::to_string(bytes.size());
    out += ':';
    out += bytes;
    out += "\r\n";
}

// "key LENGTH:bytes\r\n" at `at`; false when the text holds no such field.
bool TakeField(std::string_view text, size_t& at, std::string_view key, std::string& out) {
    if (text.substr(at, key.size() + 1) != std::string(key) + " ")
        return false;
    // From here on a failed call leaves `at` moved, so the caller must give up at the first false.
    at += key.size() + 1;
    size_t length = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), length);
    if (error != std::errc() || end == text.data() + at || *end != ':')
        return false;
    at = static_cast<size_t>(end - text.data()) + 1;
    // The line end must follow the bytes: after "5:" at least 7 bytes must be left, so a field cut
    // short is refused.
    if (text.size() - at < length + 2 || text.substr(at + length, 2) != "\r\n")
        return false;
    out.assign(text.substr(at, length));
    at += length + 2;
    return true;
}

std::optional<fs::file_time_type> WriteTime(const fs::path& path) {
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    return ec ? std::nullopt : std::optional(time);
}

// When the mission's files were last saved, if it has any.
std::optional<fs::file_time_type> SavedTime(const std::string& gameDirectory,
                                            const std::string& missionName) {
    const std::string missions = gameDirectory + "\\UserMissions\\";
    std::optional<fs::file_time_type> newest;
    for (const std::string& file :
         {missions + missionName + ".add", missions + missionName + "\\" + missionName + ".cms"})
        if (const auto time = WriteTime(platform::HostPath(file));
            time && (!newest || *time > *newest))
            newest = time;
    return newest;
}

} // namespace

fs::path RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state)
        return fs::path(state) / "vantorra" / "recovery";
    const char* home = std::getenv("HOME");
    // Without HOME too, the folder lies under the current directory.
    return fs::path(home ? home : ".") / ".local" / "state" / "vantorra" / "recovery";
}

fs::path RecoveryFile(const std::string& gameDirectory, const std::string& missionName) {
    std::string name = platform::Cp1251ToUtf8(missionName);
    // A slash in the mission's name would otherwise make a subfolder. The true name stays in the
    // "mission" field, which FindRecoveredWork compares.
    std::replace(name.begin(), name.end(), '/', '_');
    return RecoveryFolder() / (name + Suffix(gameDirectory));
}

void WriteRecoveryFile(Scenario& scenario, const std::string& picture, const fs::path& file) {
    std::string bytes = DumpText(scenario);
    bytes += "\r\n";
    bytes += kSection;
    AppendField(bytes, "mission", scenario.MissionName());
    AppendField(bytes, "map", scenario.MapDirectory() + scenario.MissionName() + ".m3d");
    AppendField(bytes, "title", scenario.Title());
    AppendField(bytes, "description", scenario.Description());
    AppendField(bytes, "picture", picture);
    // The script is built before the pages because it yields script.pages, which PagesFileText
    // needs.
    const MissionScript script = MissionScriptText(scenario);
    AppendField(bytes, "script", script.bytes);
    AppendField(bytes, "pages", PagesFileText(scenario, script.pages));
    bytes += kEnd;

    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::permissions(file.parent_path(), fs::perms::owner_all, ec);
    platform::WriteFileAtomically(file, bytes, 0600);
}

std::optional<RecoveredWork> ReadRecoveryFile(const fs::path& file) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(file);
    } catch (const EditorError&) {
        return std::nullopt; // not a file of ours
    }
    if (!bytes)
        return std::nullopt;
    const std::string_view text = *bytes;
    const size_t section = text.find(kSection);
    if (section == std::string_view::npos)
        return std::nullopt;
    RecoveredWork work;
    work.file = file;
    size_t at = section + kSection.size();
    std::string description, pages;
    // The order must be that of WriteRecoveryFile, and kEnd must be all that is left. A field
    // added to both places makes files written before it unreadable here.
    if (!TakeField(text, at, "mission", work.missionName) ||
        !TakeField(text, at, "map", work.map) || !TakeField(text, at, "title", work.texts.title) ||
        !TakeField(text, at, "description", description) ||
        !TakeField(text, at, "picture", work.picture) ||
        !TakeField(text, at, "script", work.texts.script) || !TakeField(text, at, "pages", pages) ||
        text.substr(at) != kEnd)
        return std::nullopt;
    work.texts.description = std::move(description);
    work.texts.pages = std::move(pages);
    const std::optional<fs::file_time_type> written = WriteTime(file);
    if (!written)
        return std::nullopt;
    work.written = *written;
    return work;
}

std::vector<RecoveredWork> FindRecoveredWork(const std::string& gameDirectory,
                                             const std::string& missionName) {
    std::vector<RecoveredWork> found;
    const std::string suffix = Suffix(gameDirectory);
    std::error_code ec;
    // A missing folder gives an empty list, and an error midway ends the walk with what was found
    // so far.
    for (fs::directory_iterator it(RecoveryFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::optional<RecoveredWork> work = ReadRecoveryFile(it->path());
        if (!work || (!missionName.empty() && work->missionName != missionName))
            continue;
        // Work written before the last save, or at the same time, is left out; a mission without
        // saved files has no time to compare, so its work is kept.
        const std::optional<fs::file_time_type> saved = SavedTime(gameDirectory, work->missionName);
        if (!saved || work->written > *saved)
            found.push_back(std::move(*work));
    }
    std::sort(found.begin(), found.end(),
              [](const RecoveredWork& a, const RecoveredWork& b) { return a.written > b.written; });
    return found;
}

void RestoreRecoveredWork(Scenario& scenario, const RecoveredWork& work, MissionState& state) {
    state.scriptFile = work.file.filename().string();
    state.ownScript = true;
    // Resets the flag on every way out, also when ReadMissionTexts throws.
    const model::ScopeExit plainScripts([&state] { state.ownScript = false; });
    ReadMissionTexts(scenario, work.texts, state);
}

// The previous file stays on disk unless Remove is called first. With lastWrite_ cleared, the
// first write to the new file does not wait for kInterval.
void RecoveryWriter::SetFile(fs::path file) {
    file_ = std::move(file);
    pending_ = false;
    lastWrite_.reset();
}

bool RecoveryWriter::WriteIfDue(Scenario& scenario, const std::string& picture, bool modified,
                                Clock::time_point now) {
    if (!pending_ || file_.empty())
        return false;
    if (!modified) {
        Remove();
        return false;
    }
    // pending_ stays set, so a later call writes the change once kInterval has passed.
    if (lastWrite_ && now - *lastWrite_ < kInterval)
        return false;
    WriteRecoveryFile(scenario, picture, file_);
    // Reached only when the write did not throw; otherwise the work stays pending and the next
    // call tries again.
    pending_ = false;
    lastWrite_ = now;
    return true;
}

// Keeps file_ and lastWrite_, so later work goes to the same file, still no sooner than kInterval
// after the last write.
void RecoveryWriter::Remove() {
    pending_ = false;
    if (file_.empty())
        return;
    std::error_code ec;
    fs::remove(file_, ec);
}

} // namespace plotwright::editing
