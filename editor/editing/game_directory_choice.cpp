#include "editor/editing/game_directory_choice.h"

#include "editor/model/text_file.h"
#include "platform/host_path.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace plotwright::editing {

namespace fs = std::filesystem;

namespace {

fs::path Absolute(const fs::path& folder, const fs::path& currentDirectory) {
    return (folder.is_absolute() ? folder : currentDirectory / folder).lexically_normal();
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The folder to work in for a choice: the copy instead of the installed sample.
GameDirectoryChoice WorkingFolder(fs::path folder, GameDirectorySource source,
                                  const GameDirectorySources& sources) {
    if (sources.installedSample && SameFolder(folder, *sources.installedSample))
        folder = CopySampleOnFirstUse(*sources.installedSample, sources.sampleCopy);
    return {std::move(folder), source};
}

// The remembered folder when it is still a game directory; else the line that
// says why it is not used.
std::optional<fs::path> StillAGameDirectory(const fs::path& remembered, const ReportLine& report) {
    std::error_code ec;
    if (!fs::is_directory(remembered, ec)) {
        report("The game directory used last, " + remembered.string() + ", is gone.");
        return std::nullopt;
    }
    if (!HoldsStringsFile(remembered)) {
        report("The game directory used last, " + remembered.string() +
               ", no longer holds Data/str.");
        return std::nullopt;
    }
    return remembered;
}

// The folder the dialog starts at: the user's copy of the sample once it
// exists, else the installed sample.
std::optional<fs::path> OfferedFolder(const GameDirectorySources& sources) {
    if (HoldsStringsFile(sources.sampleCopy))
        return sources.sampleCopy;
    return sources.installedSample;
}

} // namespace

GameDirectoryChoice ChooseGameDirectory(const GameDirectorySources& sources,
                                        const AskForGameFolder& ask, const ReportLine& report) {
    const fs::path& here = sources.currentDirectory;
    if (sources.argument)
        return WorkingFolder(Absolute(*sources.argument, here), GameDirectorySource::Argument,
                             sources);
    if (sources.remembered && !sources.remembered->empty())
        if (const std::optional<fs::path> folder =
                StillAGameDirectory(Absolute(*sources.remembered, here), report))
            return WorkingFolder(*folder, GameDirectorySource::Remembered, sources);
    if (HoldsStringsFile(here))
        return WorkingFolder(here.lexically_normal(), GameDirectorySource::CurrentDirectory,
                             sources);
    const std::optional<fs::path> chosen = ask(OfferedFolder(sources));
    if (!chosen || chosen->empty())
        return {};
    return WorkingFolder(Absolute(*chosen, here), GameDirectorySource::Dialog, sources);
}

bool HoldsStringsFile(const fs::path& folder) {
    if (folder.empty())
        return false;
    std::error_code ec;
    const fs::path strings =
        model::GameFilePath(platform::GamePathFromHost(fs::absolute(folder, ec)), "Data\\str");
    return fs::is_regular_file(strings, ec);
}

std::optional<fs::path> InstalledSampleFolder(const fs::path& programFolder) {
    const fs::path sample =
        (programFolder / ".." / "share" / "vantorra" / "gamedata").lexically_normal();
    // The kit installs the sample at this very path. Where there is none (a
    // build folder), the strings file is not looked for: that lookup, which
    // disregards case, would list the program's folder.
    std::error_code ec;
    if (!fs::is_directory(sample, ec) || !HoldsStringsFile(sample))
        return std::nullopt;
    return sample;
}

fs::path SampleCopyFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/") / ".local" / "share";
    }
    return base / "vantorra" / "gamedata";
}

namespace {

// The installed files may be read-only; the copy is the user's to edit.
void MakeWritable(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        fs::permissions(entry.path(),
                        entry.is_directory() ? fs::perms::owner_all
                                             : fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add);
}

} // namespace

fs::path CopySampleOnFirstUse(const fs::path& installed, const fs::path& copy) {
    if (HoldsStringsFile(copy))
        return copy;
    const fs::path partial = copy.parent_path() / (".gamedata-" + std::to_string(::getpid()));
    std::error_code ec;
    try {
        if (fs::exists(copy)) {
            // A copy that lost its strings file gets what it lacks; what the
            // user made in it stays.
            fs::copy(installed, copy,
                     fs::copy_options::recursive | fs::copy_options::skip_existing);
            MakeWritable(copy);
            return copy;
        }
        fs::remove_all(partial, ec);
        fs::create_directories(copy.parent_path());
        fs::copy(installed, partial, fs::copy_options::recursive);
        MakeWritable(partial);
        fs::rename(partial, copy);
    } catch (const fs::filesystem_error& error) {
        fs::remove_all(partial, ec);
        throw std::runtime_error("Cannot copy the sample game directory " + installed.string() +
                                 " to " + copy.string() + ": " + error.code().message() + ".");
    }
    return copy;
}

} // namespace plotwright::editing
