#pragma once
// A small sound layer with secondary-buffer semantics on SDL2 audio.
//
// One SDL output device stands for the primary buffer: its callback mixes every
// playing secondary buffer into it, converting a buffer whose format differs
// from the device's (SDL_AudioStream). A secondary buffer is a circular buffer
// of 16-bit PCM; its play position is the number of bytes the device has taken
// from it (modulo its size). A buffer in the device's own format at full volume
// reaches the device unchanged, sample for sample.
//
// All buffer operations run on the caller's thread and are serialised against
// the device callback by the device lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_AudioSpec;
struct _SDL_AudioStream;

namespace mureq {

// 16-bit PCM wave format.
struct WaveFormat {
    std::uint16_t formatTag = 1; // PCM
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 16;

    static WaveFormat Pcm16(std::uint16_t channels, std::uint32_t rate);
};

// Capability flags of a secondary buffer.
enum BufferFlags : std::uint32_t {
    kBufferCtrlVolume = 0x00000080,
    kBufferGlobalFocus = 0x00008000,
};

struct BufferDescription {
    std::uint32_t size = 36;
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
    WaveFormat format;
};

// Volume range in hundredths of a decibel.
inline constexpr std::int32_t kVolumeMax = 0;
inline constexpr std::int32_t kVolumeMin = -10000;

// The two parts of a locked region; the second is empty unless the region
// wraps past the end of the buffer.
struct LockedRegion {
    std::uint8_t* part1 = nullptr;
    std::uint32_t bytes1 = 0;
    std::uint8_t* part2 = nullptr;
    std::uint32_t bytes2 = 0;
};

class SoundDevice;

class SoundBuffer {
public:
    ~SoundBuffer(); // halts it and takes it off the device

    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    const BufferDescription& description() const { return description_; }

    // The play position in bytes, below the buffer size.
    std::uint32_t GetCurrentPosition() const;
    // Moves the play position (rounded down to a whole frame); drops converted
    // samples not yet played.
    bool SetCurrentPosition(std::uint32_t position);

    // Locks `bytes` bytes from `offset` for writing; the region wraps into a
    // second part past the end. The device does not read the buffer until
    // Unlock, so keep the lock short. False (nothing locked) when offset or
    // bytes lie outside the buffer.
    bool Lock(std::uint32_t offset, std::uint32_t bytes, LockedRegion* region);
    void Unlock(const LockedRegion& region);

    // Starts playing from the current position; a looping buffer wraps at its
    // end, another one halts there. False when the device no longer plays.
    bool Play(bool looping);
    // Halts; the play position stays where it is.
    void Stop();
    bool playing() const;

    // Volume in hundredths of a decibel, kVolumeMin..kVolumeMax; a value outside
    // is refused and the volume stays as it was.
    bool SetVolume(std::int32_t volume);
    std::int32_t GetVolume() const;

private:
    friend class SoundDevice;
    SoundBuffer(SoundDevice& device, const BufferDescription& description);

    // Called by the device callback (device lock held): adds `frames` device
    // frames of this buffer into `mix`.
    void MixInto(std::int32_t* mix, int frames);
    // Takes `bytes` bytes from the play position into `out`, honouring looping;
    // returns how many were taken.
    std::uint32_t Take(std::uint8_t* out, std::uint32_t bytes);

    SoundDevice& device_;
    BufferDescription description_;
    std::vector<std::uint8_t> data_;
    std::uint32_t position_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    std::int32_t volume_ = 0;
    float gain_ = 1.0f;
    bool sameFormat_ = false;
    _SDL_AudioStream* stream_ = nullptr; // conversion to the device format
    std::vector<std::uint8_t> scratch_;
    std::vector<std::int16_t> converted_;
};

class SoundDevice {
public:
    // Opens the default output device: 44100 Hz 16-bit stereo, or the rate and
    // channel count it offers; about 4096 frames (93 ms) per callback. The device starts
    // halted. Needs the SDL audio subsystem initialised. Nothing on failure,
    // with the reason in *error.
    static std::unique_ptr<SoundDevice> Open(std::string* error);
    ~SoundDevice(); // closes the device; release every buffer first

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Starts the device's mixing; false when it does not run.
    bool Start();

    // A secondary buffer of the description's format and size; nothing (with the
    // reason in *error) when the format cannot be converted to the device's.
    std::unique_ptr<SoundBuffer> CreateBuffer(const BufferDescription& description,
                                              std::string* error);

    int rate() const { return rate_; }
    int channels() const { return channels_; }

private:
    friend class SoundBuffer;
    SoundDevice() = default;
    static void Callback(void* self, std::uint8_t* stream, int len);
    void Mix(std::uint8_t* stream, int len);
    void LockDevice() const;
    void UnlockDevice() const;
    void Detach(SoundBuffer* buffer);

    std::uint32_t id_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<SoundBuffer*> buffers_; // guarded by the device lock
    std::vector<std::int32_t> mix_;
};

} // namespace mureq
