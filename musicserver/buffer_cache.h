#pragma once
// One secondary buffer per (channel count, sampling rate), made on first use and
// kept until the cache is cleared. One entry is the current one.

#include "musicserver/sound.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mureq {

// Every buffer holds 352800 bytes: two seconds of 44100 Hz 16-bit stereo.
inline constexpr std::uint32_t kBufferBytes = 352800;

class BufferCache {
public:
    struct Entry {
        WaveFormat format;
        BufferDescription description;
        std::unique_ptr<SoundBuffer> buffer;
    };

    explicit BufferCache(SoundDevice& device) : device_(device) {}
    ~BufferCache() { Clear(); }

    BufferCache(const BufferCache&) = delete;
    BufferCache& operator=(const BufferCache&) = delete;

    // The buffer for this format, made current: the current entry when it
    // matches, else the first matching entry, else a new one. Nothing when a new
    // buffer cannot be created; then no entry is added and the current one stays.
    SoundBuffer* Get(std::uint16_t channels, std::uint32_t rate);

    // The current buffer, or nothing before the first successful Get.
    SoundBuffer* current() const;
    std::size_t size() const { return entries_.size(); }
    const Entry& entry(std::size_t index) const { return entries_[index]; }

    // Halts and releases every buffer.
    void Clear();

private:
    SoundDevice& device_;
    std::vector<Entry> entries_;
    std::size_t current_ = 0;
};

} // namespace mureq
