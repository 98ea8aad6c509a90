#pragma once
// Reading files that come from outside: whatever stands at a path (a pipe, a
// device, a folder, a file that never ends) must not hang or exhaust a reader.
// A file is opened without blocking, taken only when it is a regular file,
// and read whole only up to a size limit.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace platform {

// An open regular file, closed on scope exit. Opening anything else (a FIFO,
// a device, a folder) leaves it closed; the open never waits.
class RegularFile {
public:
    RegularFile(const std::filesystem::path& path, int flags);
    ~RegularFile() { Close(); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Whether the path could be opened but is no regular file.
    bool NotRegular() const { return notRegular_; }
    int Descriptor() const { return fd_; }
    std::uint64_t Size() const { return size_; }

    // Closes the file; false when the system reports a failure (a lost write).
    bool Close();
    // Hands the descriptor over to the caller, who closes it; -1 when none.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool notRegular_ = false;
};

enum class FileReadStatus { Read, CannotOpen, NotRegular, TooLarge, Failed };

struct FileRead {
    FileReadStatus status = FileReadStatus::CannotOpen;
    std::string bytes;
};

// The whole file when it is a regular file of at most `limit` bytes.
FileRead ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit);

// "PATH: not a regular file", "PATH: too large" and so on; empty for Read.
std::string FileReadProblem(const std::filesystem::path& path, FileReadStatus status);

} // namespace platform
