/*
 * Carries window lookup and window messages over Unix stream sockets, with one connection per
 * request. The client side derives a socket path from class and title, connects, writes one line
 * and, for a send, reads back a number. The window side binds the same path in OwnedWindow, whose
 * Serve takes one connection, parses its line and runs the handler. Creating and closing a window
 * both run under SocketLock, and a trial connection decides whether a window is alive.
 */
#include "platform/window.h"

#include "platform/runtime_dir.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Longest request line accepted; real ones are below 40 bytes.
constexpr std::size_t kMaxLine = 256;
// How long a window waits for the request line of a connection it took.
constexpr int kRequestTimeoutMs = 2000;

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes are taken as unsigned, since a negative char from the upper half of the code page
    // would index outside the digits. "Ab" becomes "4162".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Sole owner of a descriptor, with -1 for none. It can be moved but not copied, so a descriptor is
// closed once, also when an exception leaves the function that holds it.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept {
        // Without this test, moving an object onto itself would close the descriptor it is meant
        // to keep.
        if (this != &other) {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }
    int Get() const { return fd_; }
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// A socket address for a path. Paths longer than sun_path allows are reached
// through an open descriptor of their folder (/proc/self/fd/N/name), which the
// address keeps open while it lives.
class UnixAddress {
public:
    explicit UnixAddress(const std::filesystem::path& path) {
        std::string text = path.string();
        // Equality counts as too long because sun_path must also hold the terminating zero: a
        // field of 108 bytes takes a path of at most 107.
        if (text.size() >= sizeof(addr_.sun_path)) {
            folder_ = Fd(::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (folder_.Get() < 0)
                throw std::runtime_error("cannot open folder of socket " + text + ": " +
                                         ErrnoText(errno));
            text =
                "/proc/self/fd/" + std::to_string(folder_.Get()) + "/" + path.filename().string();
            if (text.size() >= sizeof(addr_.sun_path))
                throw std::runtime_error("socket name too long: " + path.string());
        }
        addr_.sun_family = AF_UNIX;
        // The extra byte copies the terminating zero. For a long path the address works only while
        // folder_ is open, so this object must outlive the connect or bind that uses it.
        std::memcpy(addr_.sun_path, text.c_str(), text.size() + 1);
    }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
    socklen_t Size() const { return sizeof(addr_); }

private:
    sockaddr_un addr_{};
    Fd folder_;
};

// Connects to a socket file. Returns the connected descriptor, or -1 with errno.
// A non-blocking connect fails with EAGAIN when the listener's queue is full.
int Connect(const std::filesystem::path& path, bool nonBlocking) {
    UnixAddress address(path);
    int type = SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0);
    Fd fd(::socket(AF_UNIX, type, 0));
    if (fd.Get() < 0)
        return -1;
    int rc;
    do {
        rc = ::connect(fd.Get(), address.Get(), address.Size());
    } while (rc != 0 && errno == EINTR && !nonBlocking);
    // When an interrupted connect has completed after all, the retry reports EISCONN, which counts
    // as success.
    if (rc != 0 && errno != EISCONN)
        return -1;
    return fd.Release();
}

// Whether someone listens on the socket file: connected, or queue full.
bool Listening(const std::filesystem::path& path) {
    int fd = Connect(path, true);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // A stale file (ECONNREFUSED) and a missing one (ENOENT) both end up as false here.
    return errno == EAGAIN || errno == EINPROGRESS;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL
        // makes a vanished peer an error return instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, kRequestTimeoutMs);
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads one line (without LF) of at most kMaxLine bytes. A line cut off by the
// end of the stream counts; nothing when the time runs out, the line is too
// long or nothing came at all.
std::optional<std::string> ReadLine(int fd, int timeoutMs) {
    std::string line;
    char c;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int rc = ::poll(&p, 1, timeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return std::nullopt;
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (c == '\n')
            return line;
        // Tested after the LF check, so 256 bytes followed by LF are accepted and a 257th byte
        // drops the line.
        if (line.size() >= kMaxLine)
            return std::nullopt;
        line += c;
    }
}

template <typename T> bool ParseNumber(std::string_view token, T& value) {
    if (token.empty())
        return false;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be used up: "12x" stops early and fails, as does a number too large for
    // T. A minus sign is accepted only when T is signed, so a message number of "-1" is refused.
    return ec == std::errc() && end == token.data() + token.size();
}

// Splits at runs of spaces, so "send  5 " gives "send" and "5". The tokens are views into the
// caller's text and must not outlive it.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > pos)
            tokens.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return tokens;
}

std::string MessageLine(const char* verb, unsigned message, std::int64_t wParam,
                        std::int64_t lParam) {
    return std::string(verb) + " " + std::to_string(message) + " " + std::to_string(wParam) + " " +
           std::to_string(lParam) + "\n";
}

// Connects and writes one request line. The descriptor, or none.
std::optional<Fd> Request(const WindowHandle& window, const std::string& line) {
    // The blocking connect waits when the window's queue is full, where the probe in Listening
    // returns at once. The caller decides what the returned connection is for: a send reads its
    // answer from it, while post and show just let it close.
    Fd fd(Connect(window.socket, false));
    if (fd.Get() < 0 || !WriteAll(fd.Get(), line))
        return std::nullopt;
    return fd;
}

// Holds an exclusive flock on R/windows/NAME.lock while a window is made or
// removed, so that two processes never both replace the same stale socket.
class SocketLock {
public:
    explicit SocketLock(const std::filesystem::path& socket) {
        std::string lockPath = socket.string() + ".lock";
        fd_ = Fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (fd_.Get() < 0)
            throw std::runtime_error("cannot open " + lockPath + ": " + ErrnoText(errno));
        // Each SocketLock opens the file itself, so two of them exclude each other even within one
        // process. The lock file is not removed afterwards.
        while (::flock(fd_.Get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                throw std::runtime_error("cannot lock " + lockPath + ": " + ErrnoText(errno));
        }
    }

private:
    Fd fd_; // closing it releases the lock
};

} // namespace

std::filesystem::path WindowSocketPath(std::string_view windowClass, std::string_view title) {
    std::filesystem::path folder = RuntimeDir() / "windows";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create window folder " + folder.string() + ": " +
                                 ErrnoText(errno));
    // lstat does not follow links, so a symbolic link is refused even when it leads to a folder.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("window folder " + folder.string() + " is not a folder");
    // Hex digits keep a slash or zero byte in a title out of the file name and never contain "-",
    // so different pairs of class and title cannot share a name.
    return folder / (Hex(windowClass) + "-" + Hex(title) + ".sock");
}

std::optional<WindowHandle> FindWindow(std::string_view windowClass, std::string_view title) {
    std::filesystem::path socket = WindowSocketPath(windowClass, title);
    // The probe connects and hangs up without a line, which Serve drops as an empty request. The
    // answer is a snapshot: the window may close before the handle is used, and the later request
    // then fails.
    if (!Listening(socket))
        return std::nullopt;
    return WindowHandle{socket};
}

bool WindowExists(std::string_view windowClass, std::string_view title) {
    return FindWindow(windowClass, title).has_value();
}

std::optional<std::int64_t> SendWindowMessage(const WindowHandle& window, unsigned message,
                                              std::int64_t wParam, std::int64_t lParam,
                                              int timeoutMs) {
    // The window answers only from its Serve call, so a handler that sends to its own window
    // without a time limit would wait forever.
    auto fd = Request(window, MessageLine("send", message, wParam, lParam));
    if (!fd)
        return std::nullopt;
    ::shutdown(fd->Get(), SHUT_WR);
    auto answer = ReadLine(fd->Get(), timeoutMs);
    if (!answer)
        return std::nullopt;
    if (!answer->empty() && answer->back() == '\r')
        answer->pop_back();
    std::int64_t result = 0;
    if (!ParseNumber(*answer, result))
        return std::nullopt;
    return result;
}

bool PostWindowMessage(const WindowHandle& window, unsigned message, std::int64_t wParam,
                       std::int64_t lParam) {
    // True means the line was handed to the socket, not that the window has read or accepted it.
    return Request(window, MessageLine("post", message, wParam, lParam)).has_value();
}

bool ShowWindowRequest(const WindowHandle& window, int command) {
    return Request(window, "show " + std::to_string(command) + "\n").has_value();
}

std::optional<WindowRequest> ParseWindowRequest(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    auto tokens = Tokens(line);
    WindowRequest request;
    // The token count must match exactly: "post 5 1 -2" gives message 5, wParam 1 and lParam -2,
    // while "post 5 1" has three tokens and falls through to nothing.
    if (tokens.size() == 4 && (tokens[0] == "send" || tokens[0] == "post")) {
        request.kind = tokens[0] == "send" ? WindowRequest::Kind::Send : WindowRequest::Kind::Post;
        if (ParseNumber(tokens[1], request.message) && ParseNumber(tokens[2], request.wParam) &&
            ParseNumber(tokens[3], request.lParam))
            return request;
        return std::nullopt;
    }
    if (tokens.size() == 2 && tokens[0] == "show") {
        request.kind = WindowRequest::Kind::Show;
        if (ParseNumber(tokens[1], request.showCommand))
            return request;
    }
    return std::nullopt;
}

OwnedWindow::OwnedWindow(std::string_view windowClass, std::string_view title)
    : path_(WindowSocketPath(windowClass, title)) {
    // Held to the end of the constructor. Between bind and listen the new socket refuses
    // connections and looks stale, and the lock keeps another starting window from removing it
    // then.
    SocketLock lock(path_);
    if (Listening(path_))
        throw std::runtime_error("a window of this class and title exists already: " +
                                 path_.string());
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            throw std::runtime_error("not a window socket, left alone: " + path_.string());
        // Nobody listens: the socket of a window whose process is gone.
        if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
            throw std::runtime_error("cannot remove stale window socket " + path_.string() + ": " +
                                     ErrnoText(errno));
    }

    UnixAddress address(path_);
    // Non-blocking, so that accept in Serve returns at once if the client that woke poll has
    // already gone.
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.Get() < 0)
        throw std::runtime_error("cannot create window socket: " + ErrnoText(errno));
    if (::bind(fd.Get(), address.Get(), address.Size()) != 0)
        throw std::runtime_error("cannot bind window socket " + path_.string() + ": " +
                                 ErrnoText(errno));
    if (::listen(fd.Get(), SOMAXCONN) != 0 || ::lstat(path_.c_str(), &st) != 0) {
        // Saved because unlink may overwrite errno before the message is built.
        int error = errno;
        ::unlink(path_.c_str());
        throw std::runtime_error("cannot listen on window socket " + path_.string() + ": " +
                                 ErrnoText(error));
    }
    ::chmod(path_.c_str(), 0600);
    // Device and inode identify the file just bound; Close compares them, so that it does not
    // remove a socket another process has since put under the same name.
    device_ = st.st_dev;
    inode_ = st.st_ino;
    // Handed over last: until here the local Fd closes the socket on a throw, when the destructor
    // of OwnedWindow would not run.
    listenFd_ = fd.Release();
}

OwnedWindow::~OwnedWindow() {
    try {
        Close();
    } catch (...) {
        // A window that cannot take the lock still stops listening below.
    }
    // Still open only when Close threw before reaching its end. The socket file then stays behind
    // as a stale one, which the next window of this class and title replaces.
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void OwnedWindow::Close() {
    if (listenFd_ < 0)
        return;
    {
        SocketLock lock(path_);
        // Remove the file only while it is still ours; still listening, so that
        // nobody takes it for stale in between.
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
            ::unlink(path_.c_str());
    }
    ::close(listenFd_);
    listenFd_ = -1;
}

bool OwnedWindow::Serve(int timeoutMs, const WindowHandler& handler) {
    if (listenFd_ < 0)
        return false;
    pollfd p{listenFd_, POLLIN, 0};
    int rc = ::poll(&p, 1, timeoutMs);
    // A timeout gives 0 and an interrupting signal -1; both return false, so a caller's loop can
    // look at its own state before calling again.
    if (rc <= 0)
        return false;
    // The accepted socket does not inherit the non-blocking mode of the listener on Linux, so it
    // is asked for again here.
    Fd client(::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (client.Get() < 0)
        return false;

    // The folder is private already; a peer of another user is still refused.
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(client.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::getuid())
        return true;

    auto line = ReadLine(client.Get(), kRequestTimeoutMs);
    if (!line)
        return true;
    auto request = ParseWindowRequest(*line);
    if (!request)
        return true;
    if (request->kind != WindowRequest::Kind::Send) {
        // Closed before the handler runs, so a long-running handler does not keep the connection
        // of a post or show open.
        client.Reset();
        handler(*request);
        return true;
    }
    // The connection stays open while the handler works, which is what makes the sender wait. If
    // the handler throws, the client descriptor closes on the way out and the sender gets no
    // result.
    std::int64_t result = handler(*request);
    // A failed write is ignored: the sender may have given up, but the message has been handled
    // and the connection still counts as taken.
    WriteAll(client.Get(), std::to_string(result) + "\n");
    return true;
}

} // namespace platform
