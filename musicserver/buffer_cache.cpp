/*
 * Hands out sound buffers by format from a linear list, creating missing ones on the device and
 * tracking the last one given by index.
 */
#include "musicserver/buffer_cache.h"

namespace mureq {

SoundBuffer* BufferCache::Get(std::uint16_t channels, std::uint32_t rate) {
    auto matches = [&](const Entry& entry) {
        return entry.format.channels == channels && entry.format.samplesPerSec == rate;
    };
    if (current_ < entries_.size() && matches(entries_[current_]))
        return entries_[current_].buffer.get();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (matches(entries_[i])) {
            current_ = i;
            return entries_[i].buffer.get();
        }
    }
    Entry entry;
    entry.format = WaveFormat::Pcm16(channels, rate);
    entry.description.size = 36;
    entry.description.flags = kBufferCtrlVolume | kBufferGlobalFocus;
    // The size is the same for each format, so the duration varies: 22050 Hz mono takes 44100
    // bytes a second and lasts 8 seconds.
    entry.description.bufferBytes = kBufferBytes;
    entry.description.format = entry.format;
    entry.buffer = device_.CreateBuffer(entry.description, nullptr);
    if (!entry.buffer)
        return nullptr;
    // Growing the vector moves the entries but not the buffers they own, so pointers returned
    // earlier stay valid until Clear.
    entries_.push_back(std::move(entry));
    current_ = entries_.size() - 1;
    return entries_.back().buffer.get();
}

SoundBuffer* BufferCache::current() const {
    return current_ < entries_.size() ? entries_[current_].buffer.get() : nullptr;
}

void BufferCache::Clear() {
    for (Entry& entry : entries_) {
        if (entry.buffer)
            entry.buffer->Stop();
        entry.buffer.reset();
    }
    entries_.clear();
    current_ = 0;
}

} // namespace mureq
