#include "editor/files/scenario_dump.h"

#include "editor/model/scenario.h"
#include "editor/model/text_file.h"
#include "platform/atomic_file.h"
#include "platform/cp1251.h"

#include <ios>
#include <optional>
#include <system_error>

using namespace plotwright::model;

namespace plotwright::files {

namespace {

constexpr std::string_view kCrLf = "\r\n";

void AppendLine(std::string& out, std::string_view text) {
    AppendTextMode(out, text);
    out += kCrLf;
}

void AppendSection(std::string& out, std::string_view keyword, const TextList& texts) {
    out += kCrLf;
    AppendLine(out, keyword);
    for (const std::string& text : texts)
        AppendLine(out, text);
    AppendLine(out, "#END");
}

// The trigger list is not bounded like a text group, so its names are written
// straight from the list.
void AppendTriggerSection(std::string& out, const CommandSeq& triggers) {
    out += kCrLf;
    AppendLine(out, "#TRIGGERS");
    for (const auto& trigger : triggers)
        AppendLine(out, trigger->text);
    AppendLine(out, "#END");
}

// The texts of a built-in group; an empty list when the scenario lacks it.
const TextList& GroupOrEmpty(const Scenario& scenario, std::string_view name) {
    static const TextList empty;
    const int index = scenario.FindGroupIndex(name);
    return index >= 0 ? scenario.TextGroups()[index].texts : empty;
}

// The dump's path: the given one, or the mission name + ".dmp" in the current
// directory. Nothing when the mission name is not a plain file name.
std::optional<std::filesystem::path> DumpPath(const Scenario& scenario,
                                              const std::filesystem::path& path) {
    if (!path.empty())
        return path;
    const std::string& name = scenario.MissionName();
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    return std::filesystem::path(platform::Cp1251ToUtf8(name + ".dmp"));
}

// The one line after the line that holds keyword; empty when the keyword is
// missing, the line is too long or it is the section's "#END".
std::string SingleLineAfter(TextFile& file, std::string_view keyword) {
    std::string line = file.ValueAfterKey(keyword);
    if (line.compare(0, 4, "#END") == 0)
        line.clear();
    return line;
}

// Locates keyword and hands its lines, in order, to assign(n, text) for n
// below count. A missing keyword reads nothing.
template <typename Assign>
void ReadSection(TextFile& file, std::string_view keyword, int count, Assign assign) {
    if (file.SeekKey(keyword) != 0)
        return;
    std::string line;
    for (int n = 0; n < count; ++n) {
        const int result = file.NextLine(line);
        if (result != TextFile::kHashLine && result != TextFile::kPlainLine)
            return; // "#END", the end of the text, or a line too long to read
        assign(n, line);
    }
}

void ReadGroupSection(TextFile& file, std::string_view keyword, Scenario& scenario,
                      std::string_view group) {
    const int index = scenario.FindGroupIndex(group);
    if (index < 0)
        return;
    TextList& texts = scenario.TextGroups()[index].texts;
    ReadSection(file, keyword, texts.Count(),
                [&](int n, std::string& text) { texts[n] = std::move(text); });
}

void LoadDumpFile(Scenario& scenario, TextFile& file) {
    scenario.SetTitle(SingleLineAfter(file, "#TITLE"));
    scenario.SetDescription(SingleLineAfter(file, "#DESCRIPTION"));
    ReadGroupSection(file, "#OBJECTIVES", scenario, kObjectivesGroup);
    file.SeekKey("#PAGES"); // understood, but its lines are not used
    ReadGroupSection(file, "#DYNGROUPS", scenario, kDynGroupsGroup);
    ReadGroupSection(file, "#SWITCHES", scenario, kSwitchesGroup);
    ReadSection(file, "#TRIGGERS", scenario.Triggers().Count(), [&](int n, std::string& text) {
        scenario.Triggers().GetUnchecked(n)->text = std::move(text);
    });
    ReadGroupSection(file, "#TIMERS", scenario, kTimersGroup);
    ReadGroupSection(file, "#PLAYERS", scenario, kPlayersGroup);
}

} // namespace

void AppendTextMode(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    // Copied a line at a time: a large mission's sections are megabytes.
    size_t from = 0;
    for (size_t newline = text.find('\n'); newline != std::string_view::npos;
         newline = text.find('\n', newline + 1)) {
        if (newline > 0 && text[newline - 1] == '\r')
            continue;
        out.append(text, from, newline - from);
        out += '\r';
        from = newline;
    }
    out.append(text, from);
}

void WriteAuxiliaryBlock(const Scenario& scenario, std::string& out) {
    AppendTriggerSection(out, scenario.Triggers());
    AppendSection(out, "#SWITCHES", GroupOrEmpty(scenario, kSwitchesGroup));
    AppendSection(out, "#TIMERS", GroupOrEmpty(scenario, kTimersGroup));
    AppendSection(out, "#PLAYERS", GroupOrEmpty(scenario, kPlayersGroup));
}

bool WriteAuxiliaryBlock(const Scenario& scenario, std::FILE* file) {
    std::string bytes;
    WriteAuxiliaryBlock(scenario, bytes);
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

std::string DumpText(const Scenario& scenario) {
    std::string out;
    AppendLine(out, "#TITLE");
    AppendLine(out, scenario.Title());
    AppendLine(out, "#END");
    out += kCrLf;
    AppendLine(out, "#DESCRIPTION");
    AppendLine(out, scenario.Description());
    AppendLine(out, "#END");
    AppendSection(out, "#OBJECTIVES", GroupOrEmpty(scenario, kObjectivesGroup));
    WriteAuxiliaryBlock(scenario, out);
    return out;
}

int SaveDump(const Scenario& scenario, const std::filesystem::path& path) {
    const auto target = DumpPath(scenario, path);
    if (!target)
        return kDumpFileFailed;
    const std::string bytes = DumpText(scenario);
    try {
        platform::WriteFileAtomically(*target, bytes);
    } catch (const std::system_error&) {
        return kDumpFileFailed;
    }
    return kDumpDone;
}

int LoadDump(Scenario& scenario, const std::filesystem::path& path) {
    const auto source = DumpPath(scenario, path);
    if (!source)
        return kDumpFileFailed;
    std::error_code ec;
    if (std::filesystem::is_directory(*source, ec))
        return kDumpFileFailed;
    TextFile file;
    try {
        if (!file.Open(*source))
            return kDumpFileFailed;
    } catch (const std::ios_base::failure&) {
        return kDumpFileFailed; // the stream refused to read it
    }
    LoadDumpFile(scenario, file);
    return kDumpDone;
}

void LoadDumpFromMemory(Scenario& scenario, std::string_view bytes) {
    TextFile file;
    file.OpenFromMemory(bytes);
    LoadDumpFile(scenario, file);
}

} // namespace plotwright::files
