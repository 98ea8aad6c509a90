/*
 * Opens a path, keeps the descriptor only when fstat reports a regular file, and builds a
 * size-limited read on top of that. ReadRegularFile turns the state of the RegularFile it opened
 * into a status, then reads in chunks, and FileReadProblem words that status for the user.
 */
#include "platform/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RegularFile::RegularFile(const std::filesystem::path& path, int flags) {
    fd_ = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return;
    struct stat info {};
    // The question goes to the open descriptor and not to the path, so the answer holds for the
    // very file that is read later, even if the name is replaced meanwhile. A failing fstat counts
    // as not regular.
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        notRegular_ = true;
        Close();
        return;
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
    // Reads of a regular file never wait; later reads go as usual.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

bool RegularFile::Close() {
    if (fd_ < 0)
        return true;
    const int result = close(fd_);
    // Cleared even when close fails, so the destructor does not close a number that may by then
    // belong to another file.
    fd_ = -1;
    return result == 0;
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit) {
    FileRead read;
    RegularFile file(path, O_RDONLY);
    if (!file.IsOpen()) {
        read.status = file.NotRegular() ? FileReadStatus::NotRegular : FileReadStatus::CannotOpen;
        return read;
    }
    if (file.Size() > limit) {
        read.status = FileReadStatus::TooLarge;
        return read;
    }
    // Read to the end, not to the size it had when it was opened: a file that
    // grows meanwhile is still held to the limit.
    read.bytes.reserve(static_cast<std::size_t>(file.Size()));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Descriptor(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            read.status = got == 0 ? FileReadStatus::Read : FileReadStatus::Failed;
            break;
        }
        // Checked before appending, so bytes never exceeds the limit: with a limit of 100000, a
        // first chunk of 65536 fits and a second full one, making 131072, is refused.
        if (read.bytes.size() + static_cast<std::size_t>(got) > limit) {
            read.status = FileReadStatus::TooLarge;
            break;
        }
        read.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (read.status != FileReadStatus::Read)
        read.bytes.clear();
    return read;
}

std::string FileReadProblem(const std::filesystem::path& path, FileReadStatus status) {
    switch (status) {
    case FileReadStatus::Read:
        return {};
    case FileReadStatus::CannotOpen:
        return path.string() + ": cannot be opened";
    case FileReadStatus::NotRegular:
        return path.string() + ": not a regular file";
    case FileReadStatus::TooLarge:
        return path.string() + ": too large";
    case FileReadStatus::Failed:
        break;
    }
    return path.string() + ": cannot be read";
}

} // namespace platform
