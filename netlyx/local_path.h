#pragma once
// Where netlyx keeps its files: its data folder, and the local paths of the update
// list, which are game paths taken from the program's folder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace netlyx {

// The program's folder (the folder of the running executable).
std::filesystem::path ProgramFolder();

// The entry of `folder` named `name` (1251); an entry that differs only in letter
// case is used when the name as written does not exist. The name as written when
// neither exists.
std::filesystem::path EntryIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// The data folder: the program's folder + INTERNET.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder);

// The host path of an update file's local path (1251, "\" or "/" separated) below
// the program's folder, each component matched without regard to case. Nothing
// when the path is refused: empty, absolute, with a drive or any other ":", with a
// ".." component or a control character, inside the data folder, or leading out of
// the program's folder through a link.
std::optional<std::filesystem::path> ResolveLocalPath(const std::filesystem::path& programFolder,
                                                      std::string_view localPath);

} // namespace netlyx
