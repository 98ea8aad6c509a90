#pragma once
// Named objects shared between processes of one user: the named mutex here and
// the file mapping of file_mapping.h. Both are plain files in the runtime folder
// R (runtime_dir.h), so a program in any language can be the other side:
//
//   R/NAME.open   every process that has NAME open holds a shared flock on it;
//                 an exclusive non-blocking lock that succeeds means nobody has
//                 NAME open, so the object does not exist yet.
//   R/NAME.guard  an exclusive flock held while an object is created or opened,
//                 so nobody sees a half-made object and two creators cannot both
//                 see "new".
//   R/NAME.mutex  the mutex itself: taking it is an exclusive flock, releasing
//                 it is unlocking. A holder that dies releases it.
//
// All files are created with mode 0600 and must belong to the user.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A failure of the host while creating or opening a named object.
class NamedObjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace named_object {

// An open file descriptor that is closed with the object (closing drops its locks).
class FileLock {
public:
    FileLock() = default;
    explicit FileLock(int fd) : fd_(fd) {}
    FileLock(FileLock&& other) noexcept : fd_(other.release()) {}
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Opens (creating when `create`) R/NAME+suffix for reading and writing, mode
// 0600, refusing symbolic links, non-regular files and files of another user.
// Throws NamedObjectError; with create == false a missing file throws too.
FileLock OpenRuntimeFile(std::string_view name, std::string_view suffix, bool create);

// Blocking flock with EINTR retried; throws NamedObjectError on failure.
void LockFile(int fd, int operation);

// The creation and opening protocol: hold the guard, probe the existence, and
// keep the shared "open" lock for as long as the object is open.
class Presence {
public:
    enum class Mode { Create, OpenExisting };

    // With Mode::Create, existed() tells whether another process had NAME open.
    // With Mode::OpenExisting, throws NamedObjectError when nobody has it open.
    // The guard stays held until ReleaseGuard().
    Presence(std::string_view name, Mode mode);

    bool existed() const { return existed_; }
    void ReleaseGuard();

private:
    FileLock guard_;
    FileLock open_;
    bool existed_ = false;
};

// Checks that NAME can be a file name in the runtime folder.
void CheckName(std::string_view name);

} // namespace named_object

// A mutex with a name, shared between processes. Not recursive: a process that
// holds it and takes it again waits forever, so take it once at a time.
class NamedMutex {
public:
    // Creates or opens the mutex NAME. alreadyExisted tells whether another
    // process had it open. initiallyOwned takes it for the caller only when the
    // mutex is new (as Windows does). Throws NamedObjectError.
    static std::unique_ptr<NamedMutex> Create(std::string_view name, bool initiallyOwned,
                                              bool* alreadyExisted = nullptr);

    // Opens an existing mutex; throws NamedObjectError when none exists.
    static std::unique_ptr<NamedMutex> Open(std::string_view name);

    ~NamedMutex(); // releases the mutex when held

    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    void Lock();    // waits without limit; a dead holder's lock is free
    bool TryLock(); // true when taken without waiting
    void Unlock();
    bool owned() const { return owned_; }

private:
    NamedMutex(named_object::Presence presence, named_object::FileLock mutexFile, bool owned);

    named_object::Presence presence_;
    named_object::FileLock mutexFile_;
    bool owned_ = false;
};

// Holds a NamedMutex for one scope.
class NamedMutexLock {
public:
    explicit NamedMutexLock(NamedMutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~NamedMutexLock() { mutex_.Unlock(); }
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;

private:
    NamedMutex& mutex_;
};

} // namespace platform
