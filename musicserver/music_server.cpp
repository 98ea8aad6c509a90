#include "musicserver/music_server.h"

#include "gamehost/game_window.h"
#include "musicserver/volume.h"
#include "platform/file_mapping.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "platform/priority.h"
#include "platform/regular_file.h"
#include "platform/ticks.h"
#include "platform/window.h"

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <filesystem>

namespace mureq {
namespace {

constexpr std::uint32_t kAheadBytes = 88200;     // half a second of 44100 Hz stereo
constexpr std::uint32_t kDrainTailBytes = 44100; // end-of-track window after the data
constexpr std::uint32_t kReadBytes = 4096;       // one decode step
constexpr std::uint32_t kWindowCheckMs = 5000;
constexpr long kLoopSleepMs = 100;
// Consecutive negative reads after which a stream counts as ended, so that a
// decoder that keeps failing cannot hold the loop.
constexpr int kMaxFailedReads = 256;

volatile std::sig_atomic_t quitRequested = 0;

// Opens a media file for reading; nothing unless it is a regular file. The
// open itself never waits: a path naming a FIFO or a device whose other side
// never comes would otherwise stall the server in the middle of a pass.
std::FILE* OpenMediaFile(const std::filesystem::path& hostPath) {
    platform::RegularFile media(hostPath, O_RDONLY);
    if (!media.IsOpen())
        return nullptr;
    std::FILE* file = fdopen(media.Descriptor(), "rb");
    if (file)
        media.Release(); // the stream closes it now
    return file;
}

void SleepMs(long ms) {
    timespec delay{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&delay, nullptr); // a signal cuts it short; the loop then sees the quit
}

} // namespace

const char* MessageText(int number) {
    switch (number) {
    case 3:
        return "Can not create locking mutex (3)";
    case 4:
        return "Can not create file mapping (4)";
    case 5:
        return "Can not map view of file (5)";
    case 6:
        return "Can not register new window class (6)";
    case 7:
        return "Can not create new window instance (7)";
    case 8:
        return "Can not initialize COM library (8)";
    case 9:
        return "Can not create DirectSound object (9)";
    case 10:
        return "Can not set cooperative level (10)";
    case 11:
        return "Can not create secondary sound buffer (11)";
    case 12:
        return "Can not create secondary sound buffer (12)";
    case 13:
        return "Can not open media file (13)";
    case 14:
        return "The file specified is not a valid Vorbis stream (14)";
    case 15:
        return "Can not play secondary buffer (15)";
    case 16:
        return "Can not play secondary buffer (16)";
    }
    return "";
}

MusicServer::MusicServer() = default;

MusicServer::~MusicServer() {
    Shutdown();
}

void MusicServer::RequestQuit() {
    quitRequested = 1;
}

int MusicServer::Run() {
    try {
        if (StartUp())
            MainLoop();
    } catch (const std::exception& e) {
        // The host failed under us (the mutex file could not be locked...).
        std::fprintf(stderr, "mureq-s: %s\n", e.what());
    }
    Shutdown();
    return 1;
}

void MusicServer::Report(int number) {
    // Nobody waits on the block behind a box: a server still holding the mutex
    // from start-up lets it go first.
    if (mutex_ && mutex_->owned())
        mutex_->Unlock();
    platform::ShowMessageBox({kMessageCaption, MessageText(number), platform::BoxButtons::Ok,
                              platform::BoxIcon::Error, platform::BoxResult::Ok});
}

bool MusicServer::StartUp() {
    // 1. Priorities; without privileges raising them fails, which changes nothing.
    platform::SetProcessPriority(platform::ProcessPriority::High);
    platform::SetCurrentThreadPriority(platform::ThreadPriority::AboveNormal);

    // 2. The mutex, owned until start-up is complete. If it existed another
    // server runs: end silently and leave its block alone.
    bool existed = false;
    try {
        mutex_ = platform::NamedMutex::Create(kMutexName, true, &existed);
    } catch (const platform::NamedObjectError&) {
        Report(3);
        return false;
    }
    if (existed)
        return false;

    // 3.-4. The control block.
    try {
        mapping_ = platform::FileMapping::Create(kMappingName, sizeof(MusicControlBlock));
    } catch (const platform::NamedObjectError&) {
        Report(4);
        return false;
    }
    block_ = static_cast<MusicControlBlock*>(mapping_->MapView());
    if (!block_) {
        Report(5);
        return false;
    }
    std::memset(block_, 0, sizeof(MusicControlBlock));
    block_->stopped = 1;
    block_->length = 0;
    block_->argument = 0;

    // 5.-6. The phantom window needs no class or instance on this host: nothing
    // finds it, and the quit message reaches the loop as a termination signal.

    // 7.-9. The audio subsystem, the output device, and its mixing started.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Report(8);
        return false;
    }
    audioInitialised_ = true;
    device_ = SoundDevice::Open(nullptr);
    if (!device_) {
        Report(9);
        return false;
    }
    if (!device_->Start()) {
        Report(10);
        return false;
    }

    // 10. The buffers for 44100 Hz stereo and mono; mono stays current.
    cache_ = std::make_unique<BufferCache>(*device_);
    for (std::uint16_t channels : {std::uint16_t{2}, std::uint16_t{1}}) {
        if (!cache_->Get(channels, 44100)) {
            Report(12);
            Report(11);
            return false;
        }
    }

    // 11. Open for the game.
    mutex_->Unlock();
    return true;
}

void MusicServer::ExchangeStatus(bool takeCommand) {
    platform::NamedMutexLock lock(*mutex_);
    block_->stopped = stopped_;
    block_->length = length_;
    if (takeCommand && block_->command != 0) {
        pendingCommand_ = block_->command;
        pendingArgument_ = block_->argument;
        std::memcpy(pendingPath_, block_->path, kPathBytes);
    }
    if (!takeCommand)
        block_->command = 0;
}

void MusicServer::MainLoop() {
    while (RunPass())
        SleepMs(kLoopSleepMs);
}

bool MusicServer::RunPass() {
    // 1. The quit message.
    if (quitRequested) {
        Stop();
        return false;
    }
    // 2. Status out, command in.
    ExchangeStatus(true);
    // 3. Carry the command out, then clear it in the block.
    if (pendingCommand_ != 0) {
        Execute();
        pendingCommand_ = 0;
        ExchangeStatus(false);
    }
    // 4.-5.
    if (state_ == State::Draining)
        CheckDrained();
    if (state_ == State::Playing)
        TopUp();
    // 6.
    CheckGameWindow();
    return running_;
}

void MusicServer::Execute() {
    switch (pendingCommand_) {
    case kCommandPlay:
        Play();
        break;
    case kCommandPause:
        Pause();
        break;
    case kCommandResume:
        Resume();
        break;
    case kCommandQuit:
        Stop();
        running_ = false;
        break;
    case kCommandSetVolume:
        SetVolume();
        break;
    default:
        break; // any other value is cleared without effect
    }
}

void MusicServer::Play() {
    Stop();
    // A path without its NUL within the block is refused like a missing file.
    if (std::memchr(pendingPath_, '\0', kPathBytes) == nullptr) {
        Report(13);
        Stop();
        return;
    }
    try {
        file_ = OpenMediaFile(platform::HostPath(pendingPath_));
    } catch (const std::exception&) {
        file_ = nullptr; // a path that cannot be mapped cannot be opened
    }
    if (!file_) {
        Report(13);
        Stop();
        return;
    }
    if (ov_open_callbacks(file_, &decoder_, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        // The decoder took no ownership: the file is ours to close.
        std::fclose(file_);
        file_ = nullptr;
        Report(14);
        Stop();
        return;
    }
    decoderOpen_ = true;
    section_ = 0;
    failedReads_ = 0;
    double seconds = ov_time_total(&decoder_, -1);
    std::int32_t length =
        seconds > 0 && seconds < 2147483647.0 ? static_cast<std::int32_t>(seconds) : 0;
    vorbis_info* info = ov_info(&decoder_, -1);
    if (!info || info->rate <= 0 || info->rate > INT32_MAX) {
        Report(14);
        Stop();
        return;
    }
    channels_ = static_cast<std::uint16_t>(info->channels);
    rate_ = static_cast<std::uint32_t>(info->rate);
    SoundBuffer* buffer = cache_->Get(channels_, rate_);
    if (!buffer) {
        Report(12);
        Stop();
        return;
    }
    stopped_ = 0;
    length_ = length;
    state_ = State::Playing;
    TopUp();
    buffer->SetVolume(volume_);
    if (!buffer->Play(true)) {
        Report(15);
        Stop();
    }
}

void MusicServer::Pause() {
    if (state_ != State::Playing && state_ != State::Draining)
        return;
    state_ = State::Paused;
    if (SoundBuffer* buffer = Current())
        buffer->Stop();
}

void MusicServer::Resume() {
    if (state_ != State::Paused)
        return;
    state_ = State::Playing;
    TopUp();
    SoundBuffer* buffer = Current();
    if (!buffer || !buffer->Play(true)) {
        Report(16);
        Stop();
    }
}

void MusicServer::SetVolume() {
    volume_ = VolumeFromLevel(pendingArgument_);
    if (SoundBuffer* buffer = Current())
        buffer->SetVolume(volume_);
}

void MusicServer::Stop() {
    state_ = State::Stopped;
    if (SoundBuffer* buffer = Current()) {
        buffer->Stop();
        buffer->SetCurrentPosition(0);
    }
    writePosition_ = 0;
    ahead_.Clear();
    if (decoderOpen_) {
        ov_clear(&decoder_); // closes the file through the stock close callback
        decoderOpen_ = false;
        file_ = nullptr;
    }
    channels_ = 0;
    rate_ = 0;
    stopped_ = 1;
    length_ = 0;
}

void MusicServer::TopUp() {
    SoundBuffer* buffer = Current();
    if (!buffer)
        return;
    const std::uint32_t play = buffer->GetCurrentPosition();
    while (state_ == State::Playing) {
        std::uint32_t ahead =
            writePosition_ >= play ? writePosition_ - play : writePosition_ + kBufferBytes - play;
        if (ahead >= kAheadBytes)
            break;
        Refill();
    }
}

void MusicServer::Refill() {
    if (state_ != State::Playing)
        return;
    SoundBuffer* buffer = Current();
    const char* pcm = nullptr;
    long got = ahead_.Next(decoder_, kReadBytes, &section_, &pcm);
    if (got > 0) {
        failedReads_ = 0;
        LockedRegion region;
        if (buffer->Lock(writePosition_, static_cast<std::uint32_t>(got), &region)) {
            std::memcpy(region.part1, pcm, region.bytes1);
            if (region.part2)
                std::memcpy(region.part2, pcm + region.bytes1, region.bytes2);
            buffer->Unlock(region);
        }
        writePosition_ += static_cast<std::uint32_t>(got);
    } else if (got == 0 || ++failedReads_ >= kMaxFailedReads) {
        // End of the stream: silence after the last data; the write position
        // stays at the end of the real data.
        LockedRegion region;
        if (buffer->Lock(writePosition_, kAheadBytes, &region)) {
            std::memset(region.part1, 0, region.bytes1);
            if (region.part2)
                std::memset(region.part2, 0, region.bytes2);
            buffer->Unlock(region);
        }
        state_ = State::Draining;
    }
    // A gap or an error (negative result) writes nothing and leaves the position.
    if (writePosition_ >= kBufferBytes)
        writePosition_ -= kBufferBytes;
}

void MusicServer::CheckDrained() {
    SoundBuffer* buffer = Current();
    if (!buffer)
        return;
    std::uint32_t play = buffer->GetCurrentPosition();
    std::uint32_t after =
        play >= writePosition_ ? play - writePosition_ : play + kBufferBytes - writePosition_;
    if (after > 0 && after <= kDrainTailBytes)
        Stop();
}

void MusicServer::CheckGameWindow() {
    std::uint32_t now = platform::TickCount();
    if (platform::TicksBetween(lastWindowCheck_, now) <= kWindowCheckMs)
        return;
    lastWindowCheck_ = now;
    if (!platform::WindowExists(gamehost::kWindowClass, gamehost::kWindowTitle)) {
        Stop();
        running_ = false;
    }
}

void MusicServer::Shutdown() {
    if (cache_)
        Stop();
    if (cache_) {
        cache_->Clear();
        cache_.reset();
    }
    device_.reset();
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
    }
    if (mapping_)
        mapping_->UnmapView();
    block_ = nullptr;
    mapping_.reset();
    mutex_.reset();
}

} // namespace mureq
