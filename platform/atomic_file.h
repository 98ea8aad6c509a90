#pragma once
// Files replaced as a whole: the new content goes into a sibling temporary file,
// is flushed to disk and then renamed over the destination, so a crash, a kill
// or a full disk leaves either the old file or the new one, never a mix.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Mode of a file that did not exist before: rw for everyone, reduced by the umask.
inline constexpr mode_t kDefaultFileMode = 0666;

// Replaces `path` with `bytes`. A file that existed keeps its permission bits; a new
// one gets `newFileMode` (reduced by the umask). Throws std::system_error naming the
// file when anything fails; the old file is then untouched.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t newFileMode = kDefaultFileMode);

// The name of a temporary file beside a file named fileName: "." + fileName +
// "." + tag + "XXXXXX" (the six X for mkstemp to replace).
std::string TemporaryName(std::string_view fileName, std::string_view tag = {});

// Flushes a folder's entries (a rename or removal in it) to disk; a folder that
// cannot be opened is left as it is.
void SyncFolder(const std::filesystem::path& folder);

// A replacement of `path` written in pieces. Nothing is visible at `path` until
// Commit; an AtomicFile destroyed without Commit removes its temporary file.
class AtomicFile {
public:
    // Creates the temporary file beside `path`, named "." + its name + "." +
    // `temporaryTag` + six random characters. Throws std::system_error naming it.
    explicit AtomicFile(std::filesystem::path path, mode_t newFileMode = kDefaultFileMode,
                        std::string_view temporaryTag = {});
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends to the temporary file. Throws std::system_error (a full disk, ...).
    void Write(const void* data, std::size_t size);
    void Write(std::string_view text) { Write(text.data(), text.size()); }

    // Flushes the temporary file to disk and renames it over the destination.
    void Commit();

    // Removes the temporary file; the destination stays as it was.
    void Abandon();

    // Flushes the temporary file to disk and hands it over: the caller renames or
    // removes it (the destination stays as it was). Returns its path.
    std::filesystem::path Seal();

    const std::filesystem::path& Path() const { return path_; }
    const std::filesystem::path& TemporaryPath() const { return temporary_; }

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    off_t written_ = 0;   // bytes in the temporary file
    off_t writeBack_ = 0; // bytes whose write-back to disk has been started
};

} // namespace platform
