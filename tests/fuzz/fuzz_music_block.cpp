// Fuzz target: the music server's control block as the server reads it. Each
// 276 bytes of the input (at most four) are written into the block as the game
// would, command, path, argument and the server's own fields alike, and drive
// one pass of the server, which runs in this process on SDL's dummy (null)
// sound device. The paths name files of a folder of tracks: good ones, a
// broken one, an empty one, a folder and a FIFO. After every pass the block's
// command word is 0 again and its status says what the server's state is; a
// quit ends the server, which is then started again.

#include "fuzz_support.h"
#include "gamehost/game_window.h"
#include "musicserver/control_block.h"
#include "musicserver/music_server.h"
#include "platform/file_mapping.h"
#include "platform/named_mutex.h"
#include "platform/window.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>

using mureq::MusicControlBlock;
using mureq::MusicServer;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlockSize = sizeof(MusicControlBlock);
constexpr std::size_t kMaxPasses = 4;

// The tracks and the other things a path may name, in the server's working folder.
void MakeTracks(const fs::path& folder) {
    const fs::path media = fuzzing::SourceDir() / "tests" / "fuzz" / "media";
    fs::create_directories(folder);
    for (const char* name : {"tone.ogg", "mono22050.ogg"})
        fs::copy_file(media / name, folder / name);
    std::ifstream in(media / "tone.ogg", std::ios::binary);
    std::string tone(std::istreambuf_iterator<char>(in), {});
    fuzzing::WriteBytes(folder / "broken.ogg", tone.substr(0, tone.size() / 3));
    fuzzing::WriteBytes(folder / "empty.ogg", "");
    fuzzing::WriteBytes(folder / "text.ogg", "OggS is not enough\n");
    fs::create_directories(folder / "folder.ogg");
    if (mkfifo((folder / "pipe.ogg").c_str(), 0600) != 0)
        std::abort();
}

class Host {
public:
    Host() {
        setenv("XDG_RUNTIME_DIR", (scratch_ / "runtime").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VANTORRA_NO_DIALOGS", "1", 1);
        fs::create_directories(scratch_ / "runtime");
        MakeTracks(scratch_ / "tracks");
        fs::current_path(scratch_ / "tracks");
        // The game's window, so that the server's check finds the game running.
        window_ =
            std::make_unique<platform::OwnedWindow>(gamehost::kWindowClass, gamehost::kWindowTitle);
        Start();
    }

    MusicServer& server() { return *server_; }

    // Writes the block as the game does, under the mutex.
    void Write(const unsigned char* bytes) {
        platform::NamedMutexLock lock(*mutex_);
        std::memcpy(block_, bytes, kBlockSize);
    }

    MusicControlBlock Read() {
        platform::NamedMutexLock lock(*mutex_);
        MusicControlBlock copy;
        std::memcpy(&copy, block_, kBlockSize);
        return copy;
    }

    void Restart() {
        block_ = nullptr;
        mapping_.reset();
        mutex_.reset();
        server_.reset();
        Start();
    }

private:
    void Start() {
        server_ = std::make_unique<MusicServer>();
        FUZZ_CHECK(server_->StartUp());
        mutex_ = platform::NamedMutex::Open(mureq::kMutexName);
        mapping_ = platform::FileMapping::Open(mureq::kMappingName, kBlockSize);
        block_ = static_cast<unsigned char*>(mapping_->MapView());
        FUZZ_CHECK(block_ != nullptr);
    }

    fuzzing::ScratchFolder scratch_{"fuzz-music"};
    std::unique_ptr<platform::OwnedWindow> window_;
    std::unique_ptr<MusicServer> server_;
    std::unique_ptr<platform::NamedMutex> mutex_;
    std::unique_ptr<platform::FileMapping> mapping_;
    unsigned char* block_ = nullptr;
};

// Brings the server back to Stopped whatever the last input left: play of a
// path that names nothing stops it first.
void Reset(Host& host) {
    unsigned char block[kBlockSize] = {};
    block[0] = mureq::kCommandPlay;
    host.Write(block);
    FUZZ_CHECK(host.server().RunPass());
    FUZZ_CHECK(host.server().state() == MusicServer::State::Stopped);
}

void CheckStatus(Host& host) {
    const MusicControlBlock block = host.Read();
    FUZZ_CHECK(block.command == 0);
    const bool stopped = host.server().state() == MusicServer::State::Stopped;
    FUZZ_CHECK(block.stopped == (stopped ? 1 : 0));
    FUZZ_CHECK(block.length >= 0 && (!stopped || block.length == 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    Reset(host);
    for (std::size_t pass = 0; pass < kMaxPasses && pass * kBlockSize < size; ++pass) {
        unsigned char block[kBlockSize] = {};
        std::memcpy(block, data + pass * kBlockSize,
                    std::min(kBlockSize, size - pass * kBlockSize));
        std::int32_t command;
        std::memcpy(&command, block, sizeof command);
        host.Write(block);
        const bool running = host.server().RunPass();
        FUZZ_CHECK(running == (command != mureq::kCommandQuit));
        CheckStatus(host);
        if (!running) {
            host.Restart();
            return 0;
        }
    }
    return 0;
}
