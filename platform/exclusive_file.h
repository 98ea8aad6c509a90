#pragma once
// Files opened "without sharing": the open takes an exclusive non-blocking flock on
// the file, and while the lock is held elsewhere the open fails as a sharing
// violation does. The lock ends when the file is closed or the process ends.

#include <filesystem>
#include <optional>

namespace platform {

class ExclusiveFile {
public:
    // Opens `path` for writing, creating it when missing, and takes the lock.
    // With `truncate` the file is emptied once the lock is held (a file "created
    // anew" keeps its inode: it is never deleted). Returns nothing when the lock
    // is held elsewhere or the file cannot be opened; `error` then gets the errno
    // (EWOULDBLOCK for a held lock).
    static std::optional<ExclusiveFile> Open(const std::filesystem::path& path, bool truncate,
                                             int* error = nullptr);

    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();

    // Releases the lock and closes the file.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

private:
    explicit ExclusiveFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace platform
