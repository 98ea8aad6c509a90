#include "platform/exclusive_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

std::optional<ExclusiveFile> ExclusiveFile::Open(const std::filesystem::path& path, bool truncate,
                                                 int* error) {
    // No O_TRUNC here: a second opener must not empty the file of the holder.
    // A link is refused (truncating would empty the file it points to), and so
    // is anything but a plain file.
    const int fd = open(path.c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error)
            *error = EINVAL;
        close(fd);
        return std::nullopt;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (error)
            *error = errno;
        close(fd);
        return std::nullopt;
    }
    if (truncate && ftruncate(fd, 0) != 0) {
        if (error)
            *error = errno;
        close(fd);
        return std::nullopt;
    }
    if (error)
        *error = 0;
    return ExclusiveFile(fd);
}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

ExclusiveFile::~ExclusiveFile() {
    Close();
}

void ExclusiveFile::Close() {
    if (fd_ >= 0) {
        close(fd_); // closing the only descriptor releases the flock
        fd_ = -1;
    }
}

} // namespace platform
