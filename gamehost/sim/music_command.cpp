// korun-sim music ...: drives the music server as the game does, through the
// control block "mureqMapping" and the mutex "mureqMutex".
//
//   korun-sim music play FILE     play FILE (a host path)
//   korun-sim music pause | resume | quit
//   korun-sim music volume N      volume level 0-100
//   korun-sim music status        prints "stopped=S length=L command=C"
//   korun-sim music command N     writes any command word N (tests: values outside 1-5)
//   korun-sim music hold MS       takes the mutex and keeps it MS milliseconds, as a game
//                                 stuck in its critical section; prints "holding" once it
//                                 has it (tests kill it there)
//   --timeout MS (first)          how long to wait for the server (default 5000)
//
// A command is written only when the command word reads 0, and the program
// waits until the server has carried it out (the word is 0 again).
#include "gamehost/sim/subcommands.h"
#include "platform/file_mapping.h"
#include "platform/host_path.h"
#include "platform/named_mutex.h"
#include "platform/ticks.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

namespace {

// The block as the game sees it: 32-bit little-endian integers at fixed offsets.
constexpr std::size_t kBlockSize = 276;
constexpr std::size_t kCommandOffset = 0;
constexpr std::size_t kPathOffset = 4;
constexpr std::size_t kPathBytes = 260;
constexpr std::size_t kArgumentOffset = 264;
constexpr std::size_t kLengthOffset = 268;
constexpr std::size_t kStoppedOffset = 272;

std::int32_t ReadInt(const unsigned char* block, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | block[offset + i];
    return static_cast<std::int32_t>(value);
}

void WriteInt(unsigned char* block, std::size_t offset, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        block[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
}

int Usage() {
    std::fputs("usage: korun-sim music [--timeout MS] play FILE | pause | resume | quit | "
               "volume N | status | command N | hold MS\n",
               stderr);
    return 2;
}

std::optional<int> ParseInt(const char* text) {
    int value = 0;
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

class Connection {
public:
    // Opens mutex and block, waiting up to timeoutMs for a server that is
    // still starting.
    bool Open(std::uint32_t timeoutMs) {
        std::uint32_t start = platform::TickCount();
        for (;;) {
            try {
                mutex_ = platform::NamedMutex::Open("mureqMutex");
                mapping_ = platform::FileMapping::Open("mureqMapping", kBlockSize);
                break;
            } catch (const platform::NamedObjectError& e) {
                if (platform::TicksBetween(start, platform::TickCount()) >= timeoutMs) {
                    std::fprintf(stderr, "korun-sim music: the music server is not running (%s)\n",
                                 e.what());
                    return false;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        block_ = static_cast<unsigned char*>(mapping_->MapView());
        if (!block_) {
            std::fputs("korun-sim music: cannot map the control block\n", stderr);
            return false;
        }
        return true;
    }

    template <typename Fn> auto Locked(Fn fn) {
        platform::NamedMutexLock lock(*mutex_);
        return fn(block_);
    }

    // Waits up to timeoutMs until the command word reads 0; then, when `write`
    // is given, lets it fill the block under the same lock.
    template <typename Fn> bool WhenIdle(std::uint32_t timeoutMs, Fn write) {
        std::uint32_t start = platform::TickCount();
        for (;;) {
            bool done = Locked([&](unsigned char* block) {
                if (ReadInt(block, kCommandOffset) != 0)
                    return false;
                write(block);
                return true;
            });
            if (done)
                return true;
            if (platform::TicksBetween(start, platform::TickCount()) >= timeoutMs)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    std::unique_ptr<platform::NamedMutex> mutex_;
    std::unique_ptr<platform::FileMapping> mapping_;
    unsigned char* block_ = nullptr;
};

int MusicMain(int argc, char** argv) {
    int index = 1;
    std::uint32_t timeoutMs = 5000;
    if (index + 1 < argc && std::strcmp(argv[index], "--timeout") == 0) {
        auto value = ParseInt(argv[index + 1]);
        if (!value || *value < 0)
            return Usage();
        timeoutMs = static_cast<std::uint32_t>(*value);
        index += 2;
    }
    if (index >= argc)
        return Usage();
    const std::string verb = argv[index++];
    const int rest = argc - index;

    std::int32_t command = 0;
    std::int32_t argument = 0;
    std::string path;
    if (verb == "status" && rest == 0) {
        command = 0;
    } else if (verb == "play" && rest == 1) {
        command = 1;
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(argv[index], ec);
        if (ec) {
            std::fprintf(stderr, "korun-sim music: bad path %s\n", argv[index]);
            return 1;
        }
        path = platform::GamePathFromHost(file);
        if (path.size() >= kPathBytes) {
            std::fprintf(stderr, "korun-sim music: the path %s is longer than %zu bytes\n",
                         argv[index], kPathBytes - 1);
            return 1;
        }
    } else if (verb == "pause" && rest == 0) {
        command = 2;
    } else if (verb == "resume" && rest == 0) {
        command = 3;
    } else if (verb == "quit" && rest == 0) {
        command = 4;
    } else if (verb == "volume" && rest == 1) {
        auto level = ParseInt(argv[index]);
        if (!level || *level < 0 || *level > 100) {
            std::fprintf(stderr, "korun-sim music: the volume level must be 0 to 100, not %s\n",
                         argv[index]);
            return 1;
        }
        command = 5;
        argument = *level;
    } else if (verb == "command" && rest == 1) {
        auto value = ParseInt(argv[index]);
        if (!value)
            return Usage();
        command = *value;
    } else if (verb == "hold" && rest == 1) {
        auto ms = ParseInt(argv[index]);
        if (!ms || *ms < 0)
            return Usage();
        argument = *ms;
    } else {
        return Usage();
    }

    Connection connection;
    if (!connection.Open(timeoutMs))
        return 1;

    if (verb == "hold") {
        connection.Locked([&](unsigned char*) {
            std::puts("holding");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(argument));
        });
        return 0;
    }

    if (command == 0) {
        auto [stopped, length, word] = connection.Locked([](unsigned char* block) {
            return std::tuple{ReadInt(block, kStoppedOffset), ReadInt(block, kLengthOffset),
                              ReadInt(block, kCommandOffset)};
        });
        std::printf("stopped=%d length=%d command=%d\n", stopped, length, word);
        return 0;
    }

    bool written = connection.WhenIdle(timeoutMs, [&](unsigned char* block) {
        if (command == 1) {
            std::memset(block + kPathOffset, 0, kPathBytes);
            std::memcpy(block + kPathOffset, path.data(), path.size());
        }
        if (command == 5)
            WriteInt(block, kArgumentOffset, argument);
        WriteInt(block, kCommandOffset, command);
    });
    if (!written) {
        std::fputs("korun-sim music: the music server does not take commands\n", stderr);
        return 1;
    }
    if (!connection.WhenIdle(timeoutMs, [](unsigned char*) {})) {
        std::fputs("korun-sim music: the music server did not carry the command out\n", stderr);
        return 1;
    }
    return 0;
}

korunsim::SubcommandRegistrar reg("music",
                                  "drive the music server (play FILE, pause, resume, "
                                  "volume N, quit, status, command N, hold MS)",
                                  MusicMain);

} // namespace
