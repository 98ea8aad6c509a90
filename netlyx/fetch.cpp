/*
 * Fetches one address with an HTTP/1.0 GET over a fresh InetSocket and puts the body in a file.
 * BuildRequest picks the peer and the request lines, direct or by proxy; FetchToFile sends them,
 * takes the header, judges it with ReadReplyHeader and only then streams the body into an
 * AtomicFile. Network and destination failures come back as false, while a header file that cannot
 * be written throws RunError. The socket, the temporary file and header.dat are tied to local
 * objects, so the early returns need no cleanup of their own.
 */
#include "netlyx/fetch.h"

#include "netlyx/http_reply.h"
#include "netlyx/inet_socket.h"
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace netlyx {
namespace {

namespace fs = std::filesystem;

// Splits "name", "name:port" or "[v6]:port"; a port that is not a number gives 0,
// which no connection accepts.
void SplitHostPort(std::string_view hostPart, HttpRequest& request) {
    request.port = 80;
    if (!hostPart.empty() && hostPart.front() == '[') {
        // The brackets keep the colons of a v6 address apart from the port: "[::1]:8080" gives
        // host "::1" and port 8080. Anything but a colon after the bracket gives port 0.
        const size_t close = hostPart.find(']');
        if (close != std::string_view::npos) {
            request.host = std::string(hostPart.substr(1, close - 1));
            std::string_view rest = hostPart.substr(close + 1);
            if (!rest.empty())
                request.port = rest.front() == ':' ? TextToInteger(rest.substr(1)).value_or(0) : 0;
            return;
        }
    }
    // Only a single colon separates a port. With two or more and no brackets, as in "::1", the
    // whole text is the host and the port stays 80.
    const size_t colon = hostPart.find(':');
    if (colon != std::string_view::npos &&
        hostPart.find(':', colon + 1) == std::string_view::npos) {
        request.host = std::string(hostPart.substr(0, colon));
        request.port = TextToInteger(hostPart.substr(colon + 1)).value_or(0);
        return;
    }
    request.host = std::string(hostPart);
}

void WriteHeaderFile(const fs::path& path, const std::string& header) {
    // A link put there would have the header written over the file it points
    // to, and a pipe would make the open wait: only a plain file is written.
    const int fd = open(path.c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0)
        throw RunError("cannot create " + path.string() + ": " + std::strerror(errno));
    struct stat info {};
    // The file is emptied only after fstat has shown it to be a regular one, which is why the open
    // does not ask for truncation.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        throw RunError("cannot create " + path.string() + ": not a regular file");
    }
    size_t written = 0;
    while (written < header.size()) {
        // write may take only part of the data, so the loop goes on from the first unwritten byte.
        const ssize_t n = write(fd, header.data() + written, header.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, because close may change errno before the message is built.
            const int error = errno;
            close(fd);
            throw RunError("cannot write " + path.string() + ": " + std::strerror(error));
        }
        written += static_cast<size_t>(n);
    }
    if (close(fd) != 0)
        throw RunError("cannot write " + path.string() + ": " + std::strerror(errno));
}

} // namespace

HttpRequest BuildRequest(std::string_view address, const NetlyxSettings& settings) {
    HttpRequest request;
    if (settings.useProxy) {
        request.host = settings.proxyAddr;
        request.port = settings.proxyPort;
        request.lines = {"GET http://" + std::string(address) + " HTTP/1.0", "Pragma: no-cache",
                         "Cache-Control: no-cache"};
        return request;
    }
    // "games.example:8080/a?x=1" connects to games.example on port 8080 and asks for "/a?x=1".
    // Without a slash the whole address is the host part and the path is "/".
    const size_t slash = address.find('/');
    const std::string_view hostPart = address.substr(0, slash);
    const std::string path =
        slash == std::string_view::npos ? "/" : std::string(address.substr(slash));
    SplitHostPort(hostPart, request);
    request.lines = {"GET " + path + " HTTP/1.0"};
    return request;
}

bool FetchToFile(const NetlyxSettings& settings, const fs::path& dataDir, std::string_view address,
                 const fs::path& destination, const SocketLimits& limits) {
    const fs::path headerFile = dataDir / "header.dat";
    const HttpRequest request = BuildRequest(address, settings);
    if (!IsValidPort(request.port))
        return false;

    InetSocket socket;
    socket.Host = request.host;
    socket.Port = request.port;
    socket.Limits = limits;
    std::string header;
    try {
        socket.Connect();
        for (const std::string& line : request.lines)
            socket.Writeln(line);
        socket.Writeln("");
        header = socket.FilterHeader(kMaxHeaderBytes);
    } catch (const SocketError&) {
        return false;
    }

    WriteHeaderFile(headerFile, header);
    // Declared once the header is written, so header.dat is removed on each way out from here,
    // exceptions included. The reference is to a local declared earlier, which therefore outlives
    // this object.
    struct RemoveHeader {
        const fs::path& path;
        ~RemoveHeader() { unlink(path.c_str()); }
    } removeHeader{headerFile};

    const ReplyHeader reply = ReadReplyHeader(header);
    if (!reply.ok || !reply.validLength)
        return false;

    // Reached only with an accepted header, so a refused reply creates no folders.
    try {
        if (destination.has_parent_path())
            fs::create_directories(destination.parent_path());
        platform::AtomicFile body(destination);
        const std::uint64_t received =
            socket.CaptureFile([&](const char* data, std::size_t size) { body.Write(data, size); });
        // With 1000 bytes announced, a close after 990 ends here. Without an announced length the
        // close itself is the only end mark, and any count passes.
        if (!BodyComplete(reply, received))
            return false; // a broken transfer: the temporary file goes, the old file stays
        body.Commit();
    } catch (const SocketError&) {
        return false;
    } catch (const std::system_error&) {
        return false; // the destination cannot be written (a full disk, a folder in the way)
    }
    socket.Disconnect();
    return true;
}

} // namespace netlyx
