#pragma once
// A named block of shared memory: the file R/NAME.map (mode 0600) mapped shared
// into every process that has it open. Creation and opening follow the presence
// protocol of named_mutex.h, so the other side may be any program.

#include "platform/named_mutex.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace platform {

class FileMapping {
public:
    // Creates or opens the mapping NAME of `size` bytes. The first holder gets a
    // file of exactly `size` zero bytes; a later creator keeps the contents (and
    // grows a shorter file to `size`). Throws NamedObjectError.
    static std::unique_ptr<FileMapping> Create(std::string_view name, std::size_t size,
                                               bool* alreadyExisted = nullptr);

    // Opens an existing mapping of at least `size` bytes; throws NamedObjectError
    // when none exists or it is shorter.
    static std::unique_ptr<FileMapping> Open(std::string_view name, std::size_t size);

    ~FileMapping(); // unmaps the view when still mapped

    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Maps a view of all `size` bytes for reading and writing; nullptr on failure.
    // Mapping again returns the same view.
    void* MapView();
    void UnmapView();

    std::size_t size() const { return size_; }

private:
    FileMapping(named_object::Presence presence, named_object::FileLock file, std::size_t size);

    named_object::Presence presence_;
    named_object::FileLock file_;
    std::size_t size_ = 0;
    void* view_ = nullptr;
};

} // namespace platform
