// Fuzz target: what a window reads from a connection. The input is sent as it
// stands over a real connection to a window of this process: the window hands
// on exactly the request that its first line (up to 256 bytes) parses to, and
// answers a sent message with its result. A request written back the way the
// senders write it reads back as the same request.

#include "fuzz_support.h"
#include "platform/window.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

using platform::ParseWindowRequest;
using platform::WindowRequest;

namespace {

constexpr std::size_t kLongestLine = 256;
constexpr std::size_t kLongestInput = 4096; // fits a socket buffer: the send never waits

std::string LineOf(const WindowRequest& request) {
    if (request.kind == WindowRequest::Kind::Show)
        return "show " + std::to_string(request.showCommand);
    return std::string(request.kind == WindowRequest::Kind::Send ? "send " : "post ") +
           std::to_string(request.message) + " " + std::to_string(request.wParam) + " " +
           std::to_string(request.lParam);
}

bool Same(const WindowRequest& a, const WindowRequest& b) {
    if (a.kind != b.kind)
        return false;
    if (a.kind == WindowRequest::Kind::Show)
        return a.showCommand == b.showCommand;
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

// What the window should make of the bytes of a connection.
std::optional<WindowRequest> Expected(std::string_view input) {
    const std::string_view line = input.substr(0, input.find('\n'));
    if (line.size() > kLongestLine || input.empty())
        return std::nullopt;
    return ParseWindowRequest(line);
}

struct Window {
    fuzzing::ScratchFolder runtime{"fuzz-window"};
    std::unique_ptr<platform::OwnedWindow> window;

    Window() {
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        window = std::make_unique<platform::OwnedWindow>("FuzzClass", "Fuzz");
    }
};

int ConnectTo(const std::filesystem::path& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = socketPath.string();
    FUZZ_CHECK(fd >= 0 && text.size() < sizeof address.sun_path);
    text.copy(address.sun_path, text.size());
    FUZZ_CHECK(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    return fd;
}

std::string ReadAll(int fd) {
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

void Serve(std::string_view input) {
    static Window window;
    const int client = ConnectTo(window.window->SocketPath());
    FUZZ_CHECK(send(client, input.data(), input.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(input.size()));
    shutdown(client, SHUT_WR);

    std::optional<WindowRequest> handed;
    const bool served = window.window->Serve(5000, [&](const WindowRequest& request) {
        handed = request;
        return std::int64_t{-42};
    });
    FUZZ_CHECK(served);
    const std::string answer = ReadAll(client);
    close(client);

    const std::optional<WindowRequest> expected = Expected(input);
    FUZZ_CHECK(handed.has_value() == expected.has_value());
    if (!expected)
        return;
    FUZZ_CHECK(Same(*handed, *expected));
    FUZZ_CHECK(answer == (expected->kind == WindowRequest::Kind::Send ? "-42\n" : ""));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzing::AsText(data, size);
    if (const std::optional<WindowRequest> request = ParseWindowRequest(input)) {
        const std::optional<WindowRequest> again = ParseWindowRequest(LineOf(*request));
        FUZZ_CHECK(again && Same(*again, *request));
        // With the CR of a CR LF line end the line means the same.
        const std::optional<WindowRequest> crlf = ParseWindowRequest(LineOf(*request) + "\r");
        FUZZ_CHECK(crlf && Same(*crlf, *request));
    }
    if (size <= kLongestInput)
        Serve(input);
    return 0;
}
