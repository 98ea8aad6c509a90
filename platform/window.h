#pragma once
// Top-level windows and window messages between processes.
//
// A window with class C and title T exists while a process listens on the Unix
// stream socket R/windows/<hex(C)>-<hex(T)>.sock (R = RuntimeDir(), hex = the
// 1251 bytes in lower-case hexadecimal). Finding a window is connecting to that
// socket; a socket file nobody listens on is stale and counts as no window. On a
// connection the client writes one line and the window answers:
//   "send MSG WPARAM LPARAM"  the window handles it and answers one line with the
//                             decimal result, then closes
//   "post MSG WPARAM LPARAM"  handled without an answer
//   "show CMD"                show-window request (9 = restore), no answer
// Numbers are decimal, lines end with LF. Only the window's own process creates
// or removes its socket file; it replaces a stale one when it starts.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kShowRestore = 9;

// The socket file of the window with this class and title (both 1251).
// Creates R/windows (mode 0700) when missing.
std::filesystem::path WindowSocketPath(std::string_view windowClass, std::string_view title);

// A window found by FindWindow: the socket that reaches it.
struct WindowHandle {
    std::filesystem::path socket;
};

// The window with this class and title, or nothing when no process listens on
// its socket (missing or stale socket file).
std::optional<WindowHandle> FindWindow(std::string_view windowClass, std::string_view title);

// True while a window with this class and title exists.
bool WindowExists(std::string_view windowClass, std::string_view title);

// Sends a message and waits until the window has handled it. Returns the
// window's result, or nothing when the window is gone or gives no valid answer
// (also when timeoutMs >= 0 passes without an answer; -1 waits without limit).
std::optional<std::int64_t> SendWindowMessage(const WindowHandle& window, unsigned message,
                                              std::int64_t wParam, std::int64_t lParam,
                                              int timeoutMs = -1);

// Posts a message without waiting for it to be handled. False when the window
// could not be reached.
bool PostWindowMessage(const WindowHandle& window, unsigned message, std::int64_t wParam,
                       std::int64_t lParam);

// Asks the window to show itself with show command `command` (kShowRestore...),
// without waiting. False when the window could not be reached.
bool ShowWindowRequest(const WindowHandle& window, int command);

// One request that arrived at a window.
struct WindowRequest {
    enum class Kind { Send, Post, Show };
    Kind kind = Kind::Post;
    unsigned message = 0;    // Send and Post
    std::int64_t wParam = 0; // Send and Post
    std::int64_t lParam = 0; // Send and Post
    int showCommand = 0;     // Show
};

// Handles one request; the result is answered to a Send and ignored otherwise.
using WindowHandler = std::function<std::int64_t(const WindowRequest&)>;

// The window's own side: owns the listening socket for as long as it lives.
// Requests are taken one at a time by Serve (single-threaded, as a window's
// message loop is), or by a loop that polls ListenFd() and then calls Serve(0, ...).
class OwnedWindow {
public:
    // Creates the window: binds and listens on its socket, replacing a stale
    // socket file. Throws std::runtime_error when a live window with this class
    // and title exists already, or when the socket cannot be made.
    OwnedWindow(std::string_view windowClass, std::string_view title);
    // Closes the window: stops listening and removes the socket file when it is
    // still the one this window made.
    ~OwnedWindow();

    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;

    // Waits up to timeoutMs (-1: without limit) for one connection, reads its
    // request and calls handler for a well-formed one. Returns true when a
    // connection was taken (a malformed or empty request is dropped unanswered,
    // as is a connection from another user), false on timeout or interruption.
    bool Serve(int timeoutMs, const WindowHandler& handler);

    // The listening socket, for poll(); readable when a connection waits.
    int ListenFd() const { return listenFd_; }
    const std::filesystem::path& SocketPath() const { return path_; }

    // Closes the window now (the destructor does nothing more afterwards).
    void Close();

private:
    std::filesystem::path path_;
    int listenFd_ = -1;
    std::uint64_t device_ = 0; // identity of the socket file this window made
    std::uint64_t inode_ = 0;
};

// Parses one request line (without its LF); nothing when it is malformed.
std::optional<WindowRequest> ParseWindowRequest(std::string_view line);

} // namespace platform
