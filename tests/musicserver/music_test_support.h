#pragma once
// What the music server tests share: a private folder per test (runtime folder,
// audio output, tones), tones encoded with oggenc and decoded with oggdec, the
// server as a real process on SDL's disk driver, the game's window, and the
// game's side of the control block.

#include "platform/file_mapping.h"
#include "platform/named_mutex.h"
#include "platform/window.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace musictest {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

using testsupport::ChildProcess;
using testsupport::TempFolder;

struct Tone {
    int channels = 2;
    int rate = 44100;
    int frames = 22050;
    double frequency = 440.0; // channel c plays frequency * (1 + c / 2)
    double amplitude = 0.5;   // of full scale
    double noise = 0.0;       // white noise added, of full scale (music-like density)
};

// Writes the tone as a WAV file and encodes it with oggenc into `ogg`.
void MakeOgg(const fs::path& ogg, const Tone& tone);
// The samples `oggdec -R` decodes from the file (16-bit signed little-endian).
Samples DecodeWithOggdec(const fs::path& ogg);
Samples ReadSamples(const fs::path& raw);

// [begin, end) of the samples between leading and trailing silence, in whole frames.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};
Span NonSilent(const Samples& samples, int channels);

// The game's main window for as long as it lives, answering on a thread.
class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    void Close();

private:
    std::unique_ptr<platform::OwnedWindow> window_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Status {
    std::int32_t command = 0;
    std::int32_t length = 0;
    std::int32_t stopped = 0;
};

// The game's side of the control block, at its documented offsets.
class GameSide {
public:
    // Opens mutex and mapping, waiting for the server to create them, then
    // waits until start-up has released the mutex. False on timeout.
    bool Connect(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Writes a command once the command word reads 0; `path` goes into the 260
    // path bytes as given (shorter ones NUL-padded). False on timeout.
    bool Send(std::int32_t command, std::int32_t argument = 0, const std::string& path = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Sends and waits until the server has cleared the command word.
    bool Do(std::int32_t command, std::int32_t argument = 0, const std::string& path = {});
    bool Play(const fs::path& file) { return Do(1, 0, file.string()); }

    Status Read();
    // Polls until `done(status)` holds; false on timeout.
    template <typename Pred> bool WaitFor(Pred done, std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done(Read()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done(Read());
    }
    bool WaitStopped(std::chrono::milliseconds timeout) {
        return WaitFor([](const Status& s) { return s.stopped == 1 && s.command == 0; }, timeout);
    }

    // Raw access under the mutex.
    void WithBlock(const std::function<void(unsigned char*)>& fn);

private:
    std::unique_ptr<platform::NamedMutex> mutex_;
    std::unique_ptr<platform::FileMapping> mapping_;
    unsigned char* block_ = nullptr;
};

// The per-test set-up: a folder that is XDG_RUNTIME_DIR while the fixture
// lives, an audio output file, and a way to start the server there.
class MusicFixture {
public:
    explicit MusicFixture(const std::string& name);
    const fs::path& dir() const { return folder_.Path(); }
    fs::path audioFile() const { return dir() / "device.raw"; }
    fs::path serverErrors() const { return dir() / "server.err"; }
    std::string ServerErrorText() const;
    // The server's environment (the runtime folder, SDL's disk driver into
    // audioFile), standard error into the file `errorsName` of dir().
    testsupport::ProcessOptions ServerOptions(const std::string& errorsName = "server.err") const;
    std::unique_ptr<ChildProcess> StartServer(const std::string& errorsName = "server.err") const;

private:
    TempFolder folder_;
    testsupport::ScopedEnv runtime_;
};

fs::path ServerProgram();
fs::path KorunSimProgram();

} // namespace musictest
