/*
 * Makes test tones and reads sound back as samples, plays the game's part with a window and a
 * control-block client, and starts the server in a private folder. Tones go through a WAV file to
 * oggenc, and sound comes back as 16-bit samples whose silent ends can be cut off. Commands and
 * status share one 276-byte block, read and written under a named mutex, so Connect has to succeed
 * before Read, Send or Do. A command word of 0 means that the block is free for the next command.
 */
#include "tests/musicserver/music_test_support.h"

#include "gamehost/game_window.h"
#include "tests/support/files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace musictest {
namespace {

// Lowest byte first, whatever the host's byte order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00
// 00.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void WriteWav(const fs::path& wav, const Tone& tone) {
    std::string data;
    data.reserve(static_cast<std::size_t>(tone.frames) * tone.channels * 2);
    const double pi = 3.14159265358979323846;
    std::uint32_t seed = 12345; // the same noise on every run
    for (int i = 0; i < tone.frames; ++i) {
        for (int c = 0; c < tone.channels; ++c) {
            double f = tone.frequency * (1.0 + c / 2.0);
            double v = tone.amplitude * 32767.0 * std::sin(2 * pi * f * i / tone.rate);
            if (tone.noise > 0) {
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits of the seed divided by 2^23 give 0 up to just under 2, so the
                // noise runs from -1 up to just under 1 before scaling.
                v += tone.noise * 32767.0 * ((seed >> 8) / 8388608.0 - 1.0);
            }
            // Nothing clips here: amplitude and noise together must stay within 1.0, or the cast
            // to 16 bits would wrap a peak round to the other sign.
            PutLe(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(v))), 2);
        }
    }
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of the format chunk and
    // 8 of the data header make the 36.
    PutLe(out, static_cast<std::uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(tone.channels), 2);
    PutLe(out, static_cast<std::uint32_t>(tone.rate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutLe(out, static_cast<std::uint32_t>(tone.rate * tone.channels * 2), 4);
    PutLe(out, static_cast<std::uint32_t>(tone.channels * 2), 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, static_cast<std::uint32_t>(data.size()), 4);
    out += data;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // oggenc reads it.
    std::ofstream(wav, std::ios::binary) << out;
}

// Runs a tool found on the PATH to its end; its exit code.
int RunQuiet(const std::string& tool, const std::vector<std::string>& args) {
    return testsupport::RunProcess(tool, args).exitCode;
}

} // namespace

// The WAV file stays beside the result under the same stem, so a WAV already there by that name is
// overwritten.
void MakeOgg(const fs::path& ogg, const Tone& tone) {
    fs::path wav = ogg;
    wav.replace_extension(".wav");
    WriteWav(wav, tone);
    if (RunQuiet("oggenc", {"-Q", "-q", "4", "-o", ogg.string(), wav.string()}) != 0)
        throw std::runtime_error("oggenc failed on " + wav.string());
}

Samples DecodeWithOggdec(const fs::path& ogg) {
    fs::path raw = ogg;
    raw.replace_extension(".oggdec.raw");
    if (RunQuiet("oggdec", {"-Q", "-R", "-o", raw.string(), ogg.string()}) != 0)
        throw std::runtime_error("oggdec failed on " + ogg.string());
    return ReadSamples(raw);
}

Samples ReadSamples(const fs::path& raw) {
    const std::string bytes = testsupport::ReadFile(raw);
    Samples samples(bytes.size() / 2);
    // Both bytes pass through unsigned char, or a low byte of 0x80 and above would sign-extend and
    // swamp the high one: FF 7F has to give 32767, not -1. An odd last byte is dropped.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return samples;
}

Span NonSilent(const Samples& samples, int channels) {
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0)
        ++first;
    std::size_t last = samples.size();
    while (last > first && samples[last - 1] == 0)
        --last;
    Span span;
    // Both ends widen to whole frames: in stereo, first sound at sample 5 and last at 6 give [4,
    // 8). If all is silent, first and last meet at the end and the span is empty.
    span.begin = first - first % channels;
    span.end = last == first ? span.begin : last + (channels - last % channels) % channels;
    return span;
}

// ---- GameWindow ----

GameWindow::GameWindow()
    : window_(
          std::make_unique<platform::OwnedWindow>(gamehost::kWindowClass, gamehost::kWindowTitle)) {
    // Started in the body, once window_ and stop_ are ready for it. Serve gets a limit of 50 a
    // call so that the loop comes back to look at stop_; each request is answered with 0.
    thread_ = std::thread([this] {
        while (!stop_)
            window_->Serve(50, [](const platform::WindowRequest&) { return 0; });
    });
}

GameWindow::~GameWindow() {
    Close();
}

// The thread uses window_, so it is joined before the window goes. The null window_ then marks the
// work as done, which lets the destructor follow an explicit Close without joining twice.
void GameWindow::Close() {
    if (!window_)
        return;
    stop_ = true;
    thread_.join();
    window_.reset();
}

// ---- GameSide ----

namespace {

std::int32_t GetInt(const unsigned char* block, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | block[offset + i];
    return static_cast<std::int32_t>(v);
}

void PutInt(unsigned char* block, std::size_t offset, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        block[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

bool GameSide::Connect(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            // A mutex opened in an earlier pass is kept, while the mapping is opened afresh. A
            // NamedObjectError or a null view leads to another pass after 10 ms; other exceptions
            // reach the caller.
            if (!mutex_)
                mutex_ = platform::NamedMutex::Open("mureqMutex");
            mapping_ = platform::FileMapping::Open("mureqMapping", 276);
            block_ = static_cast<unsigned char*>(mapping_->MapView());
            if (block_) {
                mutex_->Lock(); // free once start-up is complete
                mutex_->Unlock();
                return true;
            }
        } catch (const platform::NamedObjectError&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void GameSide::WithBlock(const std::function<void(unsigned char*)>& fn) {
    platform::NamedMutexLock lock(*mutex_);
    fn(block_);
}

// All three words are taken under one lock, so they belong to the same moment.
Status GameSide::Read() {
    Status s;
    WithBlock([&](unsigned char* b) {
        s.command = GetInt(b, 0);
        s.length = GetInt(b, 268);
        s.stopped = GetInt(b, 272);
    });
    return s;
}

bool GameSide::Send(std::int32_t command, std::int32_t argument, const std::string& path,
                    std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool sent = false;
        WithBlock([&](unsigned char* b) {
            // The previous command has not been taken yet, so its path and argument must stay as
            // they are.
            if (GetInt(b, 0) != 0)
                return;
            if (command == 1) {
                std::memset(b + 4, 0, 260);
                // A path of 260 bytes or more fills the field and leaves no NUL at its end.
                std::memcpy(b + 4, path.data(), std::min<std::size_t>(path.size(), 260));
            }
            PutInt(b, 264, argument);
            PutInt(b, 0, command);
            sent = true;
        });
        if (sent)
            return true;
        // Checked after the attempt, so even a timeout of zero tries once. The pause lies outside
        // the lock, which leaves the mutex free for the server to clear the word.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// False may also mean that the command was written but not cleared within 5 seconds; it then still
// stands in the block.
bool GameSide::Do(std::int32_t command, std::int32_t argument, const std::string& path) {
    return Send(command, argument, path) &&
           WaitFor([](const Status& s) { return s.command == 0; }, std::chrono::seconds(5));
}

// ---- MusicFixture ----

MusicFixture::MusicFixture(const std::string& name)
    : folder_("music_" + name), runtime_("XDG_RUNTIME_DIR", folder_.Path().string()) {}

// A child process gets its runtime folder from here, while this process finds the same one through
// the fixture's own variable. Another errorsName keeps a second process's errors out of the
// server's file.
testsupport::ProcessOptions MusicFixture::ServerOptions(const std::string& errorsName) const {
    testsupport::ProcessOptions options;
    options.environment = {{"XDG_RUNTIME_DIR", dir().string()},
                           {"SDL_AUDIODRIVER", "disk"},
                           {"SDL_DISKAUDIOFILE", audioFile().string()},
                           {"VANTORRA_NO_DIALOGS", "1"}};
    options.stderrFile = dir() / errorsName;
    return options;
}

std::unique_ptr<ChildProcess> MusicFixture::StartServer(const std::string& errorsName) const {
    return std::make_unique<ChildProcess>(ServerProgram(), std::vector<std::string>{},
                                          ServerOptions(errorsName));
}

std::string MusicFixture::ServerErrorText() const {
    return testsupport::ReadFileOrEmpty(serverErrors());
}

fs::path ServerProgram() {
    return fs::path(VANTORRA_BINARY_DIR) / "musicserver" / "mureq-s";
}

fs::path KorunSimProgram() {
    return fs::path(VANTORRA_BINARY_DIR) / "gamehost" / "sim" / "korun-sim";
}

} // namespace musictest
