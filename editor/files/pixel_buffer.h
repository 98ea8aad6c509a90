#pragma once
// The memory of an image: bytes that start out zero without being written one
// by one. A large buffer comes from calloc as fresh zero pages of the system,
// so an image costs no pass over its memory until it is drawn on: a damaged
// picture that asks for a canvas of 4096 x 4096 pixels and draws little on it
// costs little, and an image filled whole (a bitmap read, a background
// painted) is written once instead of twice.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plotwright::files {

class PixelBuffer {
public:
    PixelBuffer() = default;
    // `size` zero bytes.
    explicit PixelBuffer(std::size_t size);
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size_; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }

    bool operator==(const PixelBuffer& other) const;
    std::strong_ordering operator<=>(const PixelBuffer& other) const;

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const noexcept;
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
};

} // namespace plotwright::files
