/*
 * Shares a block of memory between processes by mapping a runtime file that is found by name.
 * Create and Open both take a Presence first, then the file, settle or check the file's size, and
 * only then release the presence's guard. The resulting object owns both handles for its lifetime,
 * and the memory itself is mapped on the first MapView call.
 */
#include "platform/file_mapping.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::size_t FileSize(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        throw NamedObjectError(std::string("cannot read a mapping file: ") + std::strerror(errno));
    return static_cast<std::size_t>(st.st_size);
}

// ftruncate may be interrupted by a signal, which is retried; any other failure throws.
void Resize(int fd, std::size_t size) {
    int rc;
    do {
        rc = ftruncate(fd, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw NamedObjectError(std::string("cannot size a mapping file: ") + std::strerror(errno));
}

} // namespace

FileMapping::FileMapping(named_object::Presence presence, named_object::FileLock file,
                         std::size_t size)
    : presence_(std::move(presence)), file_(std::move(file)), size_(size) {}

// The view goes first; then the members are destroyed in reverse order, file_ before presence_.
FileMapping::~FileMapping() {
    UnmapView();
}

std::unique_ptr<FileMapping> FileMapping::Create(std::string_view name, std::size_t size,
                                                 bool* alreadyExisted) {
    // mmap refuses a length of zero, so such a mapping could never be viewed.
    if (size == 0)
        throw NamedObjectError("a file mapping needs a size");
    named_object::Presence presence(name, named_object::Presence::Mode::Create);
    named_object::FileLock file = named_object::OpenRuntimeFile(name, ".map", true);
    if (!presence.existed()) {
        // A file left behind by an earlier holder is stale: start from zeros.
        Resize(file.fd(), 0);
        // Growing from length zero makes the whole file read as zeros; resizing straight to the
        // new size would keep old bytes.
        Resize(file.fd(), size);
    } else if (FileSize(file.fd()) < size) {
        Resize(file.fd(), size); // never map past the end of the file
    }
    if (alreadyExisted)
        *alreadyExisted = presence.existed();
    presence.ReleaseGuard();
    return std::unique_ptr<FileMapping>(
        new FileMapping(std::move(presence), std::move(file), size));
}

std::unique_ptr<FileMapping> FileMapping::Open(std::string_view name, std::size_t size) {
    named_object::Presence presence(name, named_object::Presence::Mode::OpenExisting);
    named_object::FileLock file = named_object::OpenRuntimeFile(name, ".map", false);
    std::size_t actual = FileSize(file.fd());
    if (size == 0 || actual < size)
        throw NamedObjectError("file mapping \"" + std::string(name) + "\" holds " +
                               std::to_string(actual) + " bytes, " + std::to_string(size) +
                               " needed");
    presence.ReleaseGuard();
    // The object keeps the requested size, not the file's: asking for 1024 bytes of a 4096-byte
    // file maps the first 1024.
    return std::unique_ptr<FileMapping>(
        new FileMapping(std::move(presence), std::move(file), size));
}

void* FileMapping::MapView() {
    if (view_)
        return view_;
    void* view = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, file_.fd(), 0);
    // mmap reports failure as MAP_FAILED, not null. view_ stays null, so a later call tries again.
    if (view == MAP_FAILED)
        return nullptr;
    view_ = view;
    return view_;
}

void FileMapping::UnmapView() {
    // Clearing view_ makes a second call harmless and lets MapView map afresh; pointers from the
    // earlier view are invalid from here on.
    if (view_) {
        munmap(view_, size_);
        view_ = nullptr;
    }
}

} // namespace platform
