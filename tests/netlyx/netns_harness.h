#pragma once
// Network tests run inside a private network namespace with real peers (an HTTP
// server on ports 80 and 8080 of every 127.0.0.N, tinyproxy on 127.0.0.1:3128).
// A test program that links netns_harness.cpp enters it by itself: started
// normally, it runs itself again through netns_run.py under
// `unshare -rnpm --fork --kill-child --mount-proc`; netns_run.py starts the peers,
// and the pid namespace ends them with the run.

#include <filesystem>
#include <string>
#include <vector>

namespace netlyx_test {

inline constexpr int kProxyPort = 3128;          // tinyproxy
inline constexpr int kRecordingProxyPort = 8080; // the HTTP server, recording what a proxy gets

// A loopback address of its own for each call (127.0.0.10, 127.0.0.11, ...), so
// that tests sharing one server never see each other's files or requests.
std::string NextHost();

// The folder the server serves for `host`; created when missing.
std::filesystem::path HostRoot(const std::string& host);

struct LoggedRequest {
    std::string host;
    int port = 0;
    std::vector<std::string> lines; // the request head, without line ends
};

// The requests the server received on `host`, in order.
std::vector<LoggedRequest> RequestsTo(const std::string& host);

// Just the request lines (first lines) of RequestsTo.
std::vector<std::string> RequestLinesTo(const std::string& host);

} // namespace netlyx_test
