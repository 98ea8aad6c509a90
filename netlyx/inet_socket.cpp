#include "netlyx/inet_socket.h"

#include "netlyx/settings.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netlyx {
namespace {

using Clock = std::chrono::steady_clock;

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

    const Clock::time_point deadline = Clock::now() + ConnectTimeout;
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
            while (error == EINPROGRESS || error == EINTR) {
                const Clock::duration left = deadline - Clock::now();
                if (left <= Clock::duration::zero()) {
                    error = ETIMEDOUT;
                    break;
                }
                const int wait = OnWait ? Milliseconds(std::min<Clock::duration>(left, kWaitSlice))
                                        : Milliseconds(left);
                pollfd p{fd, POLLOUT, 0};
                const int ready = poll(&p, 1, wait);
                if (ready < 0 && errno != EINTR) {
                    error = errno;
                    break;
                }
                if (ready > 0) {
                    socklen_t size = sizeof error;
                    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                        error = errno;
                    break;
                }
                if (OnWait && !OnWait()) {
                    close(fd);
                    throw SocketError("connection attempt abandoned");
                }
            }
        }
        if (error == 0) {
            fd_ = fd;
            pending_.clear();
            return;
        }
        close(fd);
        lastError = ErrorText(error);
        if (error == ETIMEDOUT)
            break;
    }
    throw SocketError("cannot connect to " + Host + ":" + service + ": " + lastError);
}

void InetSocket::WaitReady(short events) {
    for (;;) {
        pollfd p{fd_, events, 0};
        const int ready = poll(&p, 1, Milliseconds(IdleTimeout));
        if (ready > 0)
            return;
        if (ready == 0)
            throw SocketError("connection to " + Host + " timed out");
        if (errno != EINTR)
            throw SocketError("connection to " + Host + ": " + ErrorText(errno));
    }
}

void InetSocket::Writeln(std::string_view text) {
    if (fd_ < 0)
        throw SocketError("not connected");
    std::string line(text);
    line += "\r\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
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

std::size_t InetSocket::ReceiveSome() {
    char buffer[16384];
    for (;;) {
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n >= 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
            return static_cast<std::size_t>(n);
        }
        if (WouldBlock(errno))
            WaitReady(POLLIN);
        else if (errno != EINTR)
            throw SocketError("cannot receive from " + Host + ": " + ErrorText(errno));
    }
}

std::string InetSocket::FilterHeader(std::size_t maxBytes) {
    if (fd_ < 0)
        throw SocketError("not connected");
    std::size_t lineStart = 0;
    std::size_t scanned = 0;
    for (;;) {
        for (; scanned < pending_.size(); ++scanned) {
            if (pending_[scanned] != '\n')
                continue;
            const std::size_t length = scanned - lineStart;
            const bool empty = length == 0 || (length == 1 && pending_[lineStart] == '\r');
            lineStart = scanned + 1;
            if (empty) {
                if (lineStart > maxBytes)
                    throw SocketError("response header from " + Host + " is too long");
                std::string header = pending_.substr(0, lineStart);
                pending_.erase(0, lineStart);
                return header;
            }
        }
        if (pending_.size() > maxBytes)
            throw SocketError("response header from " + Host + " is too long");
        if (ReceiveSome() == 0)
            throw SocketError("connection to " + Host + " closed within the response header");
    }
}

std::uint64_t
InetSocket::CaptureFile(const std::function<void(const char* data, std::size_t size)>& sink) {
    if (fd_ < 0)
        throw SocketError("not connected");
    std::uint64_t total = 0;
    if (!pending_.empty()) {
        sink(pending_.data(), pending_.size());
        total += pending_.size();
        pending_.clear();
    }
    std::unique_ptr<char[]> buffer(new char[kReceiveChunk]);
    for (;;) {
        const ssize_t n = recv(fd_, buffer.get(), kReceiveChunk, 0);
        if (n > 0) {
            sink(buffer.get(), static_cast<std::size_t>(n));
            total += static_cast<std::uint64_t>(n);
        } else if (n == 0) {
            return total;
        } else if (WouldBlock(errno)) {
            WaitReady(POLLIN);
        } else if (errno != EINTR) {
            throw SocketError("cannot receive from " + Host + ": " + ErrorText(errno));
        }
    }
}

void InetSocket::Disconnect() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    pending_.clear();
}

} // namespace netlyx
