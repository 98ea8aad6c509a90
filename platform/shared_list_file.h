#pragma once
// List files: text files of lines, read and written whole. A list that two programs
// change (the game appends to netlyx's upload.dat while netlyx removes lines) is
// changed only while holding an exclusive flock on the sibling NAME.lock, from
// reading to replacing, and it is replaced atomically (sibling temporary file,
// fsync, rename). A program that appends takes the same lock.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits text into lines: CR LF, a lone CR and a lone LF each end a line; a last
// line without a line end counts, an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// Each line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// Reads a list file whole. Throws std::system_error naming the file when it cannot
// be read (a missing file included).
std::vector<std::string> LoadListFile(const std::filesystem::path& path);

// The sibling lock file of a list: `path` followed by ".lock".
std::filesystem::path ListLockPath(const std::filesystem::path& path);

// Holds the exclusive flock on the sibling lock of a list while it lives. Waits
// while another process holds it. Throws std::system_error naming the lock file.
class SharedListLock {
public:
    explicit SharedListLock(const std::filesystem::path& listPath);
    ~SharedListLock();
    SharedListLock(const SharedListLock&) = delete;
    SharedListLock& operator=(const SharedListLock&) = delete;

private:
    int fd_ = -1;
};

enum class MissingList { Fail, Empty };

// Under the list's lock: reads the list, lets `change` edit it, and replaces the
// file when `change` returns true. Returns the lines as they are afterwards. A
// missing file fails (std::system_error) or counts as empty, as `missing` says.
std::vector<std::string>
ModifySharedList(const std::filesystem::path& path,
                 const std::function<bool(std::vector<std::string>& lines)>& change,
                 MissingList missing = MissingList::Fail);

// Under the list's lock: replaces the list with `lines`.
void SaveSharedList(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Under the list's lock: appends `lines`, creating the file when it is missing.
void AppendToSharedList(const std::filesystem::path& path, const std::vector<std::string>& lines);

} // namespace platform
