/*
 * Builds a mutex between processes from flock locks on files in the runtime folder. Create and
 * Open both go through Presence, which takes the guard, finds out whether the name is in use and
 * then keeps a shared lock as its own sign of use. The guard is released only once the mutex file
 * is open too. The kernel drops a lock when the last descriptor of its open file closes, so a
 * process that dies leaves files behind but no locks.
 */
#include "platform/named_mutex.h"

#include "platform/runtime_dir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace named_object {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& file, int error) {
    throw NamedObjectError(what + " " + file + ": " + std::strerror(error));
}

} // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Without this check a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The name becomes part of a path: a '/' would lead out of the folder, and a '\0' would cut the
// path short at open.
void CheckName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw NamedObjectError("invalid object name \"" + std::string(name) + "\"");
}

FileLock OpenRuntimeFile(std::string_view name, std::string_view suffix, bool create) {
    CheckName(name);
    std::string path;
    try {
        path = (RuntimeDir() / (std::string(name) + std::string(suffix))).string();
    } catch (const std::runtime_error& e) {
        throw NamedObjectError(e.what());
    }
    // O_CLOEXEC matters for the locks: a started program that inherited the descriptor would keep
    // them held after this process is gone.
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail("cannot open", path, errno);
    // Owned from here on, so each throw below closes the descriptor.
    FileLock file(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0)
        Fail("cannot read", path, errno);
    if (!S_ISREG(st.st_mode) || st.st_uid != getuid())
        throw NamedObjectError(path + " is not a file of this user");
    // The objects are the user's own: nobody else may read or change them.
    if ((st.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0)
        Fail("cannot restrict", path, errno);
    return file;
}

void LockFile(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw NamedObjectError(std::string("cannot lock a named object file: ") +
                               std::strerror(errno));
}

Presence::Presence(std::string_view name, Mode mode) {
    // The guard comes first and stays held through the probe and the change to a shared lock;
    // otherwise two creators could meet between those steps and misread each other.
    guard_ = OpenRuntimeFile(name, ".guard", true);
    LockFile(guard_.fd(), LOCK_EX);
    open_ = OpenRuntimeFile(name, ".open", mode == Mode::Create);
    int rc;
    do {
        rc = ::flock(open_.fd(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno != EWOULDBLOCK)
        throw NamedObjectError(std::string("cannot probe named object \"") + std::string(name) +
                               "\": " + std::strerror(errno));
    // Only EWOULDBLOCK is left as a failure here: someone else's shared lock stands in the way, so
    // the name is in use.
    existed_ = rc != 0;
    if (mode == Mode::OpenExisting && !existed_)
        throw NamedObjectError("named object \"" + std::string(name) + "\" does not exist");
    // From exclusive (or none) to shared: we are one of the processes having it open.
    LockFile(open_.fd(), LOCK_SH);
}

void Presence::ReleaseGuard() {
    // Assigning an empty FileLock closes the guard's descriptor, which lets the next creator or
    // opener in.
    guard_ = FileLock();
}

} // namespace named_object

NamedMutex::NamedMutex(named_object::Presence presence, named_object::FileLock mutexFile,
                       bool owned)
    : presence_(std::move(presence)), mutexFile_(std::move(mutexFile)), owned_(owned) {}

NamedMutex::~NamedMutex() {
    // Unlocking by hand frees the mutex even if a forked child still shares the open file.
    // mutexFile_ is then closed before presence_ gives up the name, as members are destroyed in
    // reverse order.
    if (owned_)
        ::flock(mutexFile_.fd(), LOCK_UN);
}

std::unique_ptr<NamedMutex> NamedMutex::Create(std::string_view name, bool initiallyOwned,
                                               bool* alreadyExisted) {
    named_object::Presence presence(name, named_object::Presence::Mode::Create);
    named_object::FileLock file = named_object::OpenRuntimeFile(name, ".mutex", true);
    // A mutex that already existed is never taken here, even if the caller asked; owned() tells. A
    // new one is locked before the guard is released, so no later opener can take it first.
    bool own = initiallyOwned && !presence.existed();
    if (own)
        named_object::LockFile(file.fd(), LOCK_EX);
    if (alreadyExisted)
        *alreadyExisted = presence.existed();
    presence.ReleaseGuard();
    return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(presence), std::move(file), own));
}

std::unique_ptr<NamedMutex> NamedMutex::Open(std::string_view name) {
    named_object::Presence presence(name, named_object::Presence::Mode::OpenExisting);
    named_object::FileLock file = named_object::OpenRuntimeFile(name, ".mutex", false);
    presence.ReleaseGuard();
    return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(presence), std::move(file), false));
}

void NamedMutex::Lock() {
    // flock belongs to the open file, so two NamedMutex objects made separately exclude each other
    // even within one process.
    named_object::LockFile(mutexFile_.fd(), LOCK_EX);
    owned_ = true;
}

bool NamedMutex::TryLock() {
    int rc;
    do {
        rc = ::flock(mutexFile_.fd(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        owned_ = true;
    return rc == 0;
}

void NamedMutex::Unlock() {
    // Without ownership this does nothing, so a NamedMutexLock may end after its mutex was already
    // unlocked by hand.
    if (!owned_)
        return;
    ::flock(mutexFile_.fd(), LOCK_UN);
    owned_ = false;
}

} // namespace platform
