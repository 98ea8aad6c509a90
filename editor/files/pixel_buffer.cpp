/*
 * Owns the bytes of an image in calloc memory, released with free through the Free deleter. A copy
 * allocates its own block; a move hands the block over and leaves the source with size 0.
 */
#include "editor/files/pixel_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace plotwright::files {

namespace {

std::uint8_t* ZeroedBytes(std::size_t size) {
    // calloc may return null for size 0, which would look like a failed allocation.
    if (size == 0)
        return nullptr;
    if (void* memory = std::calloc(size, 1))
        return static_cast<std::uint8_t*>(memory);
    throw std::bad_alloc();
}

} // namespace

void PixelBuffer::Free::operator()(std::uint8_t* bytes) const noexcept {
    std::free(bytes);
}

PixelBuffer::PixelBuffer(std::size_t size) : bytes_(ZeroedBytes(size)), size_(size) {}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_) {
    if (size_ > 0)
        std::memcpy(bytes_.get(), other.bytes_.get(), size_);
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    // The copy is made before the old bytes go, so a failed allocation leaves this buffer
    // unchanged.
    if (this != &other)
        *this = PixelBuffer(other);
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    return *this;
}

bool PixelBuffer::operator==(const PixelBuffer& other) const {
    // The sizes must match first, as std::equal reads size_ bytes of other.
    return size_ == other.size_ && std::equal(begin(), end(), other.begin());
}

std::strong_ordering PixelBuffer::operator<=>(const PixelBuffer& other) const {
    return std::lexicographical_compare_three_way(begin(), end(), other.begin(), other.end());
}

} // namespace plotwright::files
