/*
 * Reads line lists whole and rewrites them under a lock file beside the list. ModifySharedList is
 * the core: it locks, reads, splits, lets the callback edit the lines, and writes the joined text
 * back, and appending is one such edit. SaveSharedList takes the same lock but skips the reading,
 * since it replaces everything.
 */
#include "platform/shared_list_file.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// Reads the whole file; false when it does not exist and `missingIsEmpty` is set.
bool ReadWhole(const fs::path& path, std::string& out, bool missingIsEmpty) {
    out.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && missingIsEmpty)
            return false;
        Fail("cannot open", path, errno);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, because close may overwrite errno before the exception is built.
            const int error = errno;
            close(fd);
            Fail("cannot read", path, error);
        }
        if (got == 0)
            break;
        out.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

} // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // Takes CR LF as one line end. For "a\r\n\rb" the first CR ends "a" and skips the LF, the
        // lone CR then ends an empty line, and "b" is added after the loop.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> LoadListFile(const fs::path& path) {
    std::string text;
    // No lock is taken here; a writer that replaces the list by rename leaves this reader with
    // either the old text or the new one.
    ReadWhole(path, text, false);
    return SplitLines(text);
}

fs::path ListLockPath(const fs::path& path) {
    fs::path lock = path;
    lock += ".lock";
    return lock;
}

SharedListLock::SharedListLock(const fs::path& listPath) {
    const fs::path lockPath = ListLockPath(listPath);
    fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        Fail("cannot open the lock file", lockPath, errno);
    while (flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        // The destructor does not run for an object whose constructor throws, so the descriptor is
        // closed by hand.
        close(fd_);
        fd_ = -1;
        Fail("cannot lock", lockPath, error);
    }
}

SharedListLock::~SharedListLock() {
    // Closing the descriptor releases the flock. The lock file stays on disk, so processes still
    // waiting and later ones lock the same file.
    if (fd_ >= 0)
        close(fd_);
}

std::vector<std::string>
ModifySharedList(const fs::path& path,
                 const std::function<bool(std::vector<std::string>& lines)>& change,
                 MissingList missing) {
    // Held until the function returns, so it covers the callback and the write. The callback must
    // not change the same list through these functions: flock treats the second descriptor as a
    // rival and would wait forever.
    SharedListLock lock(path);
    std::string text;
    ReadWhole(path, text, missing == MissingList::Empty);
    std::vector<std::string> lines = SplitLines(text);
    // On false, or when the callback throws, the file is left untouched. A rewrite ends each line
    // with CR LF, whatever line ends were read.
    if (change(lines))
        WriteFileAtomically(path, JoinLines(lines));
    return lines;
}

void SaveSharedList(const fs::path& path, const std::vector<std::string>& lines) {
    SharedListLock lock(path);
    WriteFileAtomically(path, JoinLines(lines));
}

void AppendToSharedList(const fs::path& path, const std::vector<std::string>& lines) {
    ModifySharedList(
        path,
        [&](std::vector<std::string>& current) {
            current.insert(current.end(), lines.begin(), lines.end());
            return true;
        },
        MissingList::Empty);
}

} // namespace platform
