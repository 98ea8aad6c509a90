#pragma once
// The socket component of netlyx: one TCP connection at a time, with the
// operations the transfer run and the setup form use. Every operation throws
// SocketError on failure. Waiting is bounded (SocketLimits): a connection attempt
// gives up after the connect timeout, a send or receive that makes no progress for
// the idle timeout fails, and so does a reply that arrives too slowly.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace netlyx {

class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long the socket waits. The defaults are those of the program; tests make
// them small.
struct SocketLimits {
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds idleTimeout{60000};
    // A reply of fewer than lowSpeedBytes bytes per second, measured over each
    // lowSpeedTime from the first receive on, fails (as curl's --speed-limit and
    // --speed-time do): a server that trickles cannot hold a transfer run.
    std::uint64_t lowSpeedBytes = 1024;
    std::chrono::milliseconds lowSpeedTime{60000};
};

class InetSocket {
public:
    InetSocket() = default;
    ~InetSocket();
    InetSocket(const InetSocket&) = delete;
    InetSocket& operator=(const InetSocket&) = delete;

    std::string Host; // a name or a numeric address (1251 bytes, normally ASCII)
    std::int32_t Port = 0;

    SocketLimits Limits;

    // Called about every 20 ms while Connect waits (the setup form keeps its window
    // alive through it). Returning false abandons the attempt: Connect then throws.
    std::function<bool()> OnWait;

    // Opens a connection to Host:Port, trying each address the name resolves to.
    void Connect();

    // Sends `text` followed by CR LF.
    void Writeln(std::string_view text);

    // Receives lines up to and including the first empty line and returns them, each
    // with its line end. Bytes after that line are kept for CaptureFile. Fails when
    // the connection ends first or the lines exceed `maxBytes`.
    std::string FilterHeader(std::size_t maxBytes);

    // Receives until the server closes the connection, handing every piece to `sink`
    // (an exception from `sink` ends the transfer). Returns the number of bytes.
    std::uint64_t CaptureFile(const std::function<void(const char* data, std::size_t size)>& sink);

    // Closes the connection; harmless when there is none.
    void Disconnect();

    bool Connected() const { return fd_ >= 0; }

private:
    using Clock = std::chrono::steady_clock;

    // Waits until the descriptor is ready for `events`; throws on the idle timeout,
    // and while receiving when the reply has become too slow.
    void WaitReady(short events);
    // One receive into `buffer`; returns 0 at the end of the connection.
    std::size_t ReceiveSome(char* buffer, std::size_t size);
    // Counts received bytes against the low speed limit; throws when a whole
    // measuring time has passed with too few.
    void CheckSpeed(std::size_t received);

    int fd_ = -1;
    std::string pending_; // received after the header, not yet handed out
    bool receiving_ = false;
    Clock::time_point speedStart_;
    std::uint64_t speedBytes_ = 0;
};

} // namespace netlyx
