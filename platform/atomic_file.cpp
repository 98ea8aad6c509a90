#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A long file is handed to the disk while it is still being written, so that the
// flush before the rename does not have to write all of it at once.
constexpr off_t kWriteBackStep = 8 * 1024 * 1024;

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

mode_t CurrentUmask() {
    // The process is single-threaded where files are written; umask has no pure getter.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Mode for the replacement: the old file's permission bits, else the default.
mode_t ReplacementMode(const fs::path& path, mode_t newFileMode) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return newFileMode & ~CurrentUmask();
}

} // namespace

std::string TemporaryName(std::string_view fileName, std::string_view tag) {
    // Appended piece by piece: GCC 12 warns falsely of overlapping copies in a
    // chain of string additions.
    std::string name;
    name.reserve(fileName.size() + tag.size() + 8);
    name += '.';
    name += fileName;
    name += '.';
    name += tag;
    name += "XXXXXX";
    return name;
}

void SyncFolder(const fs::path& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the rename is done; a folder that cannot be opened only loses durability
    fsync(fd);
    close(fd);
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes, mode_t newFileMode) {
    AtomicFile file(path, newFileMode);
    file.Write(bytes);
    file.Commit();
}

AtomicFile::AtomicFile(fs::path path, mode_t newFileMode, std::string_view temporaryTag)
    : path_(std::move(path)) {
    const mode_t mode = ReplacementMode(path_, newFileMode);
    std::string pattern =
        (path_.parent_path() / TemporaryName(path_.filename().string(), temporaryTag)).string();
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        Fail("cannot create a temporary file beside", path_, errno);
    temporary_ = pattern;
    if (fchmod(fd_, mode) != 0) {
        const int error = errno;
        Abandon();
        Fail("cannot set the mode of a temporary file beside", path_, error);
    }
}

AtomicFile::~AtomicFile() {
    Abandon();
}

void AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0)
        throw std::system_error(EBADF, std::generic_category(),
                                "write to a closed " + path_.string());
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot write", path_, errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        written_ += written;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    if (written_ - writeBack_ >= kWriteBackStep) {
        // Starts the write-back without waiting for it; Commit's fsync waits.
        sync_file_range(fd_, writeBack_, written_ - writeBack_, SYNC_FILE_RANGE_WRITE);
        writeBack_ = written_;
    }
#endif
}

fs::path AtomicFile::Seal() {
    if (fd_ < 0)
        throw std::system_error(EBADF, std::generic_category(),
                                "seal of a closed " + path_.string());
    if (fsync(fd_) != 0)
        Fail("cannot flush", path_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0)
        Fail("cannot close", path_, errno); // the destructor removes the temporary
    return std::exchange(temporary_, {});
}

void AtomicFile::Commit() {
    if (fd_ < 0)
        throw std::system_error(EBADF, std::generic_category(),
                                "commit of a closed " + path_.string());
    if (fsync(fd_) != 0)
        Fail("cannot flush", path_, errno);
    if (close(fd_) != 0) {
        fd_ = -1;
        Fail("cannot close", path_, errno);
    }
    fd_ = -1;
    if (rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        unlink(temporary_.c_str());
        temporary_.clear();
        Fail("cannot replace", path_, error);
    }
    temporary_.clear();
    SyncFolder(path_.parent_path());
}

void AtomicFile::Abandon() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace platform
