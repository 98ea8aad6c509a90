#pragma once
// FetchToFile: every HTTP/1.0 request of netlyx, direct or through the proxy.

#include "netlyx/inet_socket.h"
#include "netlyx/settings.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace netlyx {

// A response header longer than this fails the request.
inline constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

// A local failure that ends the transfer run (the header file cannot be written).
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpRequest {
    std::string host;
    std::int32_t port = 80;
    std::vector<std::string> lines; // sent each with CR LF, then an empty line
};

// The connection and request lines for `address`, a host followed by a path
// without a scheme ("games.example/updates/list.dat?x=1"). With the proxy in use
// the proxy gets the whole address; otherwise the host part is connected to
// (port 80, or the port of a "host:port" part) and gets only the path.
HttpRequest BuildRequest(std::string_view address, const NetlyxSettings& settings);

// Requests `address` and stores the body of a " 200 OK" response at
// `destination`, creating its missing folders. The body is received into a
// sibling temporary file that replaces the destination only when the whole body
// arrived (all Content-Length bytes when the response gives one); any other
// outcome leaves the destination as it was and returns false. The response header
// goes through header.dat in `dataDir`; throws RunError when that file cannot be
// written. `limits` bound the waiting: a server that does not answer, stops
// sending or sends too slowly fails the request.
bool FetchToFile(const NetlyxSettings& settings, const std::filesystem::path& dataDir,
                 std::string_view address, const std::filesystem::path& destination,
                 const SocketLimits& limits = {});

} // namespace netlyx
