#pragma once
// Mureq-S: plays one Ogg Vorbis file at a time for the game. The game drives it
// through the control block (control_block.h) under the named mutex; the server
// polls the block about ten times a second, keeps half a second of decoded
// sound ahead of the play position, and ends with the game's window.

#include "musicserver/buffer_cache.h"
#include "musicserver/control_block.h"
#include "musicserver/decode_ahead.h"
#include "musicserver/sound.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vorbis/vorbisfile.h>

namespace platform {
class FileMapping;
class NamedMutex;
} // namespace platform

namespace mureq {

// The numbered messages, shown captioned "Mureq-S Critical Error".
const char* MessageText(int number);
inline constexpr const char* kMessageCaption = "Mureq-S Critical Error";

class MusicServer {
public:
    enum class State { Stopped, Playing, Paused, Draining };

    MusicServer();
    ~MusicServer();

    MusicServer(const MusicServer&) = delete;
    MusicServer& operator=(const MusicServer&) = delete;

    // Start-up, the main loop and shutdown. Always returns 1, the exit code of
    // every way out.
    int Run();

    // Asks a running server to end as a quit message does; safe in a signal handler.
    static void RequestQuit();

    // The parts of Run, for driving a server pass by pass in process. StartUp
    // makes the host objects and the sound device and opens the block for the
    // game; false (after its message) when that failed or another server runs.
    bool StartUp();
    // One pass of the main loop without its sleep: the quit request, status out
    // and command in, the command carried out, the end of a drained track, the
    // top-up and the game-window check. False once the server is to end.
    bool RunPass();
    State state() const { return state_; }

private:
    void MainLoop();
    void Shutdown();

    void Execute();
    void Play();
    void Pause();
    void Resume();
    void SetVolume();
    void Stop();
    void TopUp();
    void Refill();
    void CheckDrained();
    void CheckGameWindow();

    void ExchangeStatus(bool takeCommand);
    void Report(int number);
    SoundBuffer* Current() const { return cache_ ? cache_->current() : nullptr; }

    // Host objects, in the order of start-up.
    std::unique_ptr<platform::NamedMutex> mutex_;
    std::unique_ptr<platform::FileMapping> mapping_;
    MusicControlBlock* block_ = nullptr;
    bool audioInitialised_ = false;
    std::unique_ptr<SoundDevice> device_;
    std::unique_ptr<BufferCache> cache_;

    State state_ = State::Stopped;
    std::int32_t pendingCommand_ = 0;
    std::int32_t pendingArgument_ = 0;
    char pendingPath_[kPathBytes] = {};
    std::int32_t stopped_ = 1;
    std::int32_t length_ = 0;
    std::uint32_t writePosition_ = 0;
    std::int32_t volume_ = 0;

    std::FILE* file_ = nullptr;
    OggVorbis_File decoder_{};
    bool decoderOpen_ = false;
    DecodeAhead ahead_; // the decoder's output, seconds at a time
    int section_ = 0;
    std::uint16_t channels_ = 0;
    std::uint32_t rate_ = 0;
    int failedReads_ = 0;

    std::uint32_t lastWindowCheck_ = 0;
    bool running_ = true;
};

} // namespace mureq
