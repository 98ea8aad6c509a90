/*
 * Mixes circular PCM buffers into one SDL output device. A device creates the buffers and keeps
 * raw pointers to them, and each buffer holds a reference back, so the device has to outlive its
 * buffers. The caller's thread fills a buffer through Lock and Unlock and sets its state, while
 * SDL's audio thread enters at Callback, and Mix pulls bytes out with Take, directly or through
 * MixInto. Both sides share the play position, flags, gain and converter, all guarded by the
 * device lock, which SDL already holds while the callback runs.
 */
#include "musicserver/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mureq {
namespace {

// These are only requests: Open stores the rate and channel count the device really gives, and
// later code uses those.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
// Each callback wakes the device's thread, which costs more than the mixing
// itself; 4096 frames keep the wake-ups at about 11 a second, and the time from
// starting a buffer to its first sound at the device under a tenth of a second.
constexpr int kDeviceFrames = 4096;

std::int16_t Clamp16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

} // namespace

WaveFormat WaveFormat::Pcm16(std::uint16_t channels, std::uint32_t rate) {
    WaveFormat format;
    format.channels = channels;
    format.samplesPerSec = rate;
    // Two bytes per sample: 44100 Hz stereo gives 4 bytes per frame and 176400 bytes per second.
    format.blockAlign = static_cast<std::uint16_t>(2 * channels);
    format.avgBytesPerSec = format.blockAlign * rate;
    return format;
}

// ---- SoundBuffer ----

SoundBuffer::SoundBuffer(SoundDevice& device, const BufferDescription& description)
    : device_(device), description_(description), data_(description.bufferBytes, 0) {}

SoundBuffer::~SoundBuffer() {
    // Detach has to come first: once it has held the device lock and removed this buffer, no
    // callback can still be using the converter freed below.
    device_.Detach(this);
    if (stream_)
        SDL_FreeAudioStream(stream_);
}

std::uint32_t SoundBuffer::GetCurrentPosition() const {
    device_.LockDevice();
    std::uint32_t position = position_;
    device_.UnlockDevice();
    return position;
}

bool SoundBuffer::SetCurrentPosition(std::uint32_t position) {
    if (position >= data_.size())
        return false;
    device_.LockDevice();
    // With 4-byte frames 1003 becomes 1000; starting inside a frame would swap or split the
    // samples.
    position_ = position - position % description_.format.blockAlign;
    if (stream_)
        SDL_AudioStreamClear(stream_);
    device_.UnlockDevice();
    return true;
}

bool SoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, LockedRegion* region) {
    *region = LockedRegion{};
    const std::uint32_t size = static_cast<std::uint32_t>(data_.size());
    if (offset >= size || bytes == 0 || bytes > size)
        return false;
    // On success the device lock stays held after the return, until Unlock. Example: 300 bytes
    // from offset 900 of a 1000-byte buffer give part1 100 bytes at 900 and part2 200 bytes at 0.
    device_.LockDevice();
    region->part1 = data_.data() + offset;
    region->bytes1 = std::min(bytes, size - offset);
    if (region->bytes1 < bytes) {
        region->part2 = data_.data();
        region->bytes2 = bytes - region->bytes1;
    }
    return true;
}

void SoundBuffer::Unlock(const LockedRegion& region) {
    // A region from a failed Lock has a null part1, so the device lock, which was not taken, is
    // not released here.
    if (region.part1)
        device_.UnlockDevice();
}

bool SoundBuffer::Play(bool looping) {
    device_.LockDevice();
    playing_ = true;
    looping_ = looping;
    device_.UnlockDevice();
    // The buffer is marked as playing even when this returns false; the result speaks only for the
    // device.
    return SDL_GetAudioDeviceStatus(device_.id_) == SDL_AUDIO_PLAYING;
}

void SoundBuffer::Stop() {
    device_.LockDevice();
    // Samples already in the converter are kept, so a later Play goes on from them;
    // SetCurrentPosition is what discards them.
    playing_ = false;
    device_.UnlockDevice();
}

bool SoundBuffer::playing() const {
    device_.LockDevice();
    bool playing = playing_;
    device_.UnlockDevice();
    return playing;
}

bool SoundBuffer::SetVolume(std::int32_t volume) {
    if (volume < kVolumeMin || volume > kVolumeMax)
        return false;
    // Hundredths of a decibel to an amplitude factor; the lowest level is silence.
    float gain = volume == kVolumeMax   ? 1.0f
                 : volume == kVolumeMin ? 0.0f
                                        : static_cast<float>(std::pow(10.0, volume / 2000.0));
    // The gain is worked out before locking to keep the callback waiting as briefly as possible.
    // Example: -2000 gives 10^-1, a factor of 0.1.
    device_.LockDevice();
    volume_ = volume;
    gain_ = gain;
    device_.UnlockDevice();
    return true;
}

std::int32_t SoundBuffer::GetVolume() const {
    device_.LockDevice();
    std::int32_t volume = volume_;
    device_.UnlockDevice();
    return volume;
}

std::uint32_t SoundBuffer::Take(std::uint8_t* out, std::uint32_t bytes) {
    const std::uint32_t size = static_cast<std::uint32_t>(data_.size());
    std::uint32_t taken = 0;
    // Copies in runs that end at the buffer's end. With size 1000, position 900 and 300 bytes
    // asked, a looping buffer gives 100 then 200 and ends at 200; a one-shot buffer gives 100,
    // halts and returns short.
    while (taken < bytes && playing_) {
        std::uint32_t run = std::min(bytes - taken, size - position_);
        std::memcpy(out + taken, data_.data() + position_, run);
        taken += run;
        position_ += run;
        if (position_ >= size) {
            position_ = 0;
            if (!looping_)
                playing_ = false; // halts at the end; the position wraps to 0
        }
    }
    return taken;
}

void SoundBuffer::MixInto(std::int32_t* mix, int frames) {
    const int deviceChannels = device_.channels_;
    const std::uint32_t wanted = static_cast<std::uint32_t>(frames * deviceChannels * 2);
    converted_.assign(static_cast<std::size_t>(frames) * deviceChannels, 0);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(converted_.data());
    std::uint32_t got = 0;
    if (sameFormat_) {
        got = Take(out, wanted);
    } else {
        const std::uint32_t block = description_.format.blockAlign;
        // Source frames needed per device frame, for instance 0.5 for 22050 Hz on a 44100 Hz
        // device.
        const double ratio = static_cast<double>(description_.format.samplesPerSec) / device_.rate_;
        // Feed the converter from the play position until it holds enough.
        for (int guard = 0; guard < 64 && playing_; ++guard) {
            // The limit of 64 rounds keeps a very small looping buffer from holding up the audio
            // thread; what is still missing stays silent.
            int available = SDL_AudioStreamAvailable(stream_);
            if (available >= static_cast<int>(wanted))
                break;
            std::uint32_t missingFrames = (wanted - available) / (deviceChannels * 2) + 1;
            // The extra frames cover rounding and what the converter holds back. Mono 22050 Hz
            // into 4096 stereo frames at 44100 Hz: 16384 bytes wanted, 4097 frames missing, 2048 +
            // 16 = 2064 source frames, 4128 bytes.
            std::uint32_t sourceFrames = static_cast<std::uint32_t>(missingFrames * ratio) + 16;
            std::uint32_t sourceBytes =
                std::min<std::uint32_t>(sourceFrames * block, data_.size() - data_.size() % block);
            scratch_.resize(sourceBytes);
            std::uint32_t taken = Take(scratch_.data(), sourceBytes);
            // The converter is fed whole frames only.
            taken -= taken % block;
            if (taken == 0 || SDL_AudioStreamPut(stream_, scratch_.data(), taken) != 0)
                break;
        }
        if (!playing_)
            SDL_AudioStreamFlush(stream_); // the last samples of a halted one-shot buffer
        int n = SDL_AudioStreamGet(stream_, out, wanted);
        got = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    }
    const std::size_t samples = got / 2;
    // Full volume skips the float arithmetic, so samples are added unchanged.
    if (gain_ == 1.0f) {
        for (std::size_t i = 0; i < samples; ++i)
            mix[i] += converted_[i];
    } else {
        for (std::size_t i = 0; i < samples; ++i)
            mix[i] += static_cast<std::int32_t>(std::lrint(converted_[i] * gain_));
    }
}

// ---- SoundDevice ----

std::unique_ptr<SoundDevice> SoundDevice::Open(std::string* error) {
    // Allocated before opening because SDL keeps this address as the callback's user data; moving
    // the unique_ptr does not change it.
    std::unique_ptr<SoundDevice> device(new SoundDevice());
    SDL_AudioSpec desired{};
    desired.freq = kDeviceRate;
    desired.format = AUDIO_S16LSB;
    desired.channels = kDeviceChannels;
    desired.samples = kDeviceFrames;
    desired.callback = &SoundDevice::Callback;
    desired.userdata = device.get();
    SDL_AudioSpec obtained{};
    // The sample format stays 16-bit (SDL converts if it must); rate and channel
    // count follow the device so that SDL does not convert twice.
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id == 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    // SDL opens the device paused, so these fields are set before Start lets the first callback
    // run.
    device->id_ = id;
    device->rate_ = obtained.freq;
    device->channels_ = obtained.channels;
    // Room for four callbacks' worth of samples, so that Mix rarely has to allocate on the audio
    // thread.
    device->mix_.assign(static_cast<std::size_t>(obtained.samples) * obtained.channels * 4, 0);
    return device;
}

SoundDevice::~SoundDevice() {
    if (id_ != 0)
        SDL_CloseAudioDevice(id_);
}

bool SoundDevice::Start() {
    SDL_PauseAudioDevice(id_, 0);
    return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_PLAYING;
}

std::unique_ptr<SoundBuffer> SoundDevice::CreateBuffer(const BufferDescription& description,
                                                       std::string* error) {
    const WaveFormat& format = description.format;
    // The size check also protects Take, whose loop would never advance on an empty looping
    // buffer.
    if (format.formatTag != 1 || format.bitsPerSample != 16 || format.channels == 0 ||
        format.samplesPerSec == 0 || format.blockAlign != 2 * format.channels ||
        description.bufferBytes < format.blockAlign) {
        if (error)
            *error = "unsupported buffer format";
        return nullptr;
    }
    std::unique_ptr<SoundBuffer> buffer(new SoundBuffer(*this, description));
    buffer->sameFormat_ =
        format.channels == channels_ && static_cast<int>(format.samplesPerSec) == rate_;
    if (!buffer->sameFormat_) {
        buffer->stream_ = SDL_NewAudioStream(AUDIO_S16LSB, format.channels,
                                             static_cast<int>(format.samplesPerSec), AUDIO_S16LSB,
                                             static_cast<Uint8>(channels_), rate_);
        if (!buffer->stream_) {
            if (error)
                *error = SDL_GetError();
            return nullptr;
        }
    }
    // Registered last, so the callback only sees a buffer whose format flag and converter are
    // ready.
    LockDevice();
    buffers_.push_back(buffer.get());
    UnlockDevice();
    return buffer;
}

void SoundDevice::Detach(SoundBuffer* buffer) {
    LockDevice();
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
    UnlockDevice();
}

void SoundDevice::LockDevice() const {
    SDL_LockAudioDevice(id_);
}
void SoundDevice::UnlockDevice() const {
    SDL_UnlockAudioDevice(id_);
}

void SoundDevice::Callback(void* self, std::uint8_t* stream, int len) {
    static_cast<SoundDevice*>(self)->Mix(stream, len);
}

void SoundDevice::Mix(std::uint8_t* stream, int len) {
    const int frames = len / (channels_ * 2);
    const std::size_t samples = static_cast<std::size_t>(frames) * channels_;
    SoundBuffer* only = nullptr;
    int playing = 0;
    for (SoundBuffer* buffer : buffers_) {
        if (buffer->playing_) {
            only = buffer;
            ++playing;
        }
    }
    // SDL does not clear the stream beforehand, so silence must be written explicitly.
    if (playing == 0) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    if (playing == 1 && only->sameFormat_) {
        // The usual case: one buffer in the device's format goes straight out.
        const std::uint32_t got = only->Take(stream, static_cast<std::uint32_t>(samples * 2));
        if (only->gain_ != 1.0f) {
            auto* out = reinterpret_cast<std::int16_t*>(stream);
            for (std::size_t i = 0; i < got / 2; ++i)
                out[i] = Clamp16(static_cast<std::int32_t>(std::lrint(out[i] * only->gain_)));
        }
        // A one-shot buffer that ended during this callback leaves the rest to be silenced.
        std::memset(stream + got, 0, static_cast<std::size_t>(len) - got);
        return;
    }
    if (mix_.size() < samples)
        mix_.resize(samples);
    // Sums are kept in 32 bits and clamped only at the end: 30000 + 10000 gives 40000, written as
    // 32767 instead of wrapping to a negative value.
    std::fill(mix_.begin(), mix_.begin() + samples, 0);
    for (SoundBuffer* buffer : buffers_) {
        if (buffer->playing_)
            buffer->MixInto(mix_.data(), frames);
    }
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = Clamp16(mix_[i]);
    // Silences bytes left over when the length is not a whole number of frames.
    if (static_cast<std::size_t>(len) > samples * 2)
        std::memset(stream + samples * 2, 0, len - samples * 2);
}

} // namespace mureq
