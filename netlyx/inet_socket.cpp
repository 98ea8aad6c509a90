/*
 * Runs one TCP connection on a non-blocking descriptor, with poll doing the waiting so that time
 * limits can be kept. A request goes through Connect, Writeln for its lines, FilterHeader and then
 * CaptureFile. FilterHeader often receives more than the header; the surplus sits in pending_
 * until CaptureFile hands it out first. Sending and receiving try the call at once and enter
 * WaitReady only when it would block. ReceiveSome, WaitReady and CheckSpeed share the speed
 * window, speedStart_ and speedBytes_, which the first receive opens.
 */
#include "netlyx/inet_socket.h"

#include "netlyx/http_reply.h"
#include "netlyx/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netlyx {
namespace {

constexpr std::chrono::milliseconds kWaitSlice{20};
constexpr std::size_t kReceiveChunk = 256 * 1024;

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Whether a non-blocking call failed only because it would have to wait
// (EWOULDBLOCK is EAGAIN on Linux, but need not be).
bool WouldBlock(int error) {
#if EWOULDBLOCK == EAGAIN
    return error == EAGAIN;
#else
    return error == EAGAIN || error == EWOULDBLOCK;
#endif
}

int Milliseconds(std::chrono::nanoseconds d) {
    // Rounding up turns a remaining 0.4 ms into 1, where 0 would make poll return at once and the
    // caller spin. A negative value becomes 0, since poll takes a negative timeout as waiting
    // without end; the upper cap keeps the result within int.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return ms < 0 ? 0 : ms > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(ms);
}

} // namespace

InetSocket::~InetSocket() {
    Disconnect();
}

void InetSocket::Connect() {
    Disconnect();
    if (!IsValidPort(Port))
        throw SocketError("invalid port " + std::to_string(Port));
    if (Host.empty())
        throw SocketError("no host given");

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(Port);
    if (const int rc = getaddrinfo(Host.c_str(), service.c_str(), &hints, &found); rc != 0)
        throw SocketError("cannot resolve " + Host + ": " + gai_strerror(rc));
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, &freeaddrinfo);

    // One deadline, taken after the name lookup, is shared by the addresses: a later one gets only
    // the time the earlier ones left.
    const Clock::time_point deadline = Clock::now() + Limits.connectTimeout;
    std::string lastError = "no address";
    for (addrinfo* ai = list.get(); ai; ai = ai->ai_next) {
        const int fd =
            socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            lastError = ErrorText(errno);
            continue;
        }
        int error = 0;
        if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
            error = errno;
            // An interrupted connect carries on in the background just like one in progress, so
            // both are waited for and connect is not called again.
            while (error == EINPROGRESS || error == EINTR) {
                const Clock::duration left = deadline - Clock::now();
                if (left <= Clock::duration::zero()) {
                    error = ETIMEDOUT;
                    break;
                }
                // With OnWait set, the wait is cut into slices of 20 ms so that the callback gets
                // its turn; otherwise one poll may use all the time left.
                const int wait = OnWait ? Milliseconds(std::min<Clock::duration>(left, kWaitSlice))
                                        : Milliseconds(left);
                pollfd p{fd, POLLOUT, 0};
                const int ready = poll(&p, 1, wait);
                if (ready < 0 && errno != EINTR) {
                    error = errno;
                    break;
                }
                if (ready > 0) {
                    // Writable only means that the attempt has ended. SO_ERROR tells how, and sets
                    // error to 0 on success, which the test after the loop relies on.
                    socklen_t size = sizeof error;
                    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                        error = errno;
                    break;
                }
                if (OnWait && !OnWait()) {
                    // The descriptor is not yet in fd_, so the destructor would not close it.
                    close(fd);
                    throw SocketError("connection attempt abandoned");
                }
            }
        }
        if (error == 0) {
            fd_ = fd;
            pending_.clear();
            receiving_ = false;
            return;
        }
        close(fd);
        lastError = ErrorText(error);
        // Once the deadline has passed, further addresses would have no time left. Other errors,
        // such as a refused connection, move on to the next address.
        if (error == ETIMEDOUT)
            break;
    }
    throw SocketError("cannot connect to " + Host + ":" + service + ": " + lastError);
}

void InetSocket::WaitReady(short events) {
    const Clock::time_point idleEnd = Clock::now() + Limits.idleTimeout;
    // The speed limit applies to waiting for the reply, not to sending; a lowSpeedBytes of 0 turns
    // it off.
    const bool measured = (events & POLLIN) && receiving_ && Limits.lowSpeedBytes > 0;
    for (;;) {
        Clock::time_point wakeUp = idleEnd;
        if (measured)
            wakeUp = std::min(wakeUp, speedStart_ + Limits.lowSpeedTime);
        // The poll ends at the idle limit or at the end of the speed window, whichever comes
        // first. Without the second, a stalled reply would be noticed only at the idle limit.
        pollfd p{fd_, events, 0};
        const int ready = poll(&p, 1, Milliseconds(wakeUp - Clock::now()));
        if (ready > 0)
            return;
        if (ready < 0 && errno != EINTR)
            throw SocketError("connection to " + Host + ": " + ErrorText(errno));
        if (ready == 0 && Clock::now() >= idleEnd)
            throw SocketError("connection to " + Host + " timed out");
        // Counting 0 bytes makes CheckSpeed judge a window that has run out: it either throws or
        // opens a new one, which moves the next wake-up.
        if (measured)
            CheckSpeed(0);
    }
}

void InetSocket::CheckSpeed(std::size_t received) {
    speedBytes_ += received;
    const Clock::duration elapsed = Clock::now() - speedStart_;
    if (elapsed < Limits.lowSpeedTime)
        return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Both sides are scaled by 1000 to avoid a division. With the defaults and a window of exactly
    // 60000 ms, 61440 bytes are needed: 61439 throws, 61440 passes. The real elapsed time is used,
    // so a window judged late needs more bytes.
    if (speedBytes_ * 1000 < Limits.lowSpeedBytes * static_cast<std::uint64_t>(ms))
        throw SocketError("the reply from " + Host + " is slower than " +
                          std::to_string(Limits.lowSpeedBytes) + " bytes per second");
    speedStart_ = Clock::now();
    speedBytes_ = 0;
}

void InetSocket::Writeln(std::string_view text) {
    if (fd_ < 0)
        throw SocketError("not connected");
    std::string line(text);
    line += "\r\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        // send may take only part of the line, hence the offset. MSG_NOSIGNAL turns a connection
        // closed by the peer into an error code instead of a SIGPIPE that would end the process.
        const ssize_t n = send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
        } else if (WouldBlock(errno)) {
            WaitReady(POLLOUT);
        } else if (errno != EINTR) {
            throw SocketError("cannot send to " + Host + ": " + ErrorText(errno));
        }
    }
}

std::size_t InetSocket::ReceiveSome(char* buffer, std::size_t size) {
    // The clock starts at the first receive, so the server's time to answer counts towards the
    // speed window but connecting and sending do not.
    if (!receiving_) {
        receiving_ = true;
        speedStart_ = Clock::now();
        speedBytes_ = 0;
    }
    for (;;) {
        const ssize_t n = recv(fd_, buffer, size, 0);
        if (n > 0) {
            if (Limits.lowSpeedBytes > 0)
                CheckSpeed(static_cast<std::size_t>(n));
            return static_cast<std::size_t>(n);
        }
        if (n == 0)
            return 0;
        if (WouldBlock(errno))
            WaitReady(POLLIN);
        else if (errno != EINTR)
            throw SocketError("cannot receive from " + Host + ": " + ErrorText(errno));
    }
}

std::string InetSocket::FilterHeader(std::size_t maxBytes) {
    if (fd_ < 0)
        throw SocketError("not connected");
    HeaderFilter filter(maxBytes);
    std::string piece;
    piece.swap(pending_);
    char buffer[16384];
    for (;;) {
        switch (filter.Take(piece)) {
        case HeaderFilter::Outcome::Complete:
            pending_ = filter.TakeRest();
            return filter.Header();
        case HeaderFilter::Outcome::TooLong:
            throw SocketError("response header from " + Host + " is too long");
        case HeaderFilter::Outcome::NeedMore:
            // Leaves only the switch; the loop goes on to receive the next piece.
            break;
        }
        const std::size_t n = ReceiveSome(buffer, sizeof buffer);
        if (n == 0)
            throw SocketError("connection to " + Host + " closed within the response header");
        piece.assign(buffer, n);
    }
}

std::uint64_t
InetSocket::CaptureFile(const std::function<void(const char* data, std::size_t size)>& sink) {
    if (fd_ < 0)
        throw SocketError("not connected");
    std::uint64_t total = 0;
    // These bytes are the start of the body, so they must reach the sink before anything newly
    // received, and they belong in the total.
    if (!pending_.empty()) {
        sink(pending_.data(), pending_.size());
        total += pending_.size();
        pending_.clear();
    }
    std::unique_ptr<char[]> buffer(new char[kReceiveChunk]);
    for (;;) {
        const std::size_t n = ReceiveSome(buffer.get(), kReceiveChunk);
        // A close is the normal end here; whether the body is whole is left to the caller, who
        // gets the count.
        if (n == 0)
            return total;
        sink(buffer.get(), n);
        total += n;
    }
}

void InetSocket::Disconnect() {
    if (fd_ >= 0) {
        close(fd_);
        // The -1 makes a second call skip the close, which could otherwise hit a descriptor number
        // that has been reused.
        fd_ = -1;
    }
    pending_.clear();
    receiving_ = false;
}

} // namespace netlyx
