/*
 * Moves the test program into private user, network, mount and pid namespaces before main runs,
 * and gives the tests access to the peers there. A static object replaces the process with unshare
 * and a Python script, which receives the program's path and arguments; a run with NETLYX_IN_NETNS
 * set carries on into main. A test takes a new address from NextHost, prepares that host's folder
 * through HostRoot, and later reads from a shared log what the host was asked.
 */
#include "tests/netlyx/netns_harness.h"

#include "tests/support/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace netlyx_test {
namespace fs = std::filesystem;

namespace {

// Main has not started, so the arguments come from the kernel's list, where each one ends with a
// NUL.
std::vector<std::string> OwnArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0'))
        args.push_back(arg);
    return args;
}

// Runs before main: leaves for the private namespace unless already inside it or
// only listing the tests (test discovery at build time).
struct EnterNamespace {
    // This check ends the cycle: without the variable in the environment, the second run would
    // start another one.
    EnterNamespace() {
        if (std::getenv("NETLYX_IN_NETNS"))
            return;
        const std::vector<std::string> args = OwnArguments();
        for (const std::string& arg : args)
            if (arg.rfind("--gtest_list_tests", 0) == 0)
                return;
        // A pid namespace of its own (with its own /proc) ends every peer with the run.
        std::vector<std::string> command{"unshare",
                                         "-rnpm",
                                         "--fork",
                                         "--kill-child",
                                         "--mount-proc",
                                         "python3",
                                         NETLYX_TEST_DIR "/netns_run.py",
                                         "--",
                                         "/proc/self/exe"};
        char self[4096];
        // The link is resolved now because after the exec it would name another program. readlink
        // adds no NUL, so the string is built from the returned length.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0)
            command.back() = std::string(self, static_cast<size_t>(n));
        // Passes on the arguments without the program's name; an empty list is allowed for.
        command.insert(command.end(), args.begin() + (args.empty() ? 0 : 1), args.end());
        // These pointers lead into the strings of command, so command must not change from here
        // on.
        std::vector<char*> argv;
        for (std::string& s : command)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        // A successful exec throws away whatever is still in the stdio buffers.
        std::fflush(nullptr);
        // Returns only when it fails, so the lines below are the error path.
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "cannot enter a private network namespace: unshare: %s\n",
                     std::strerror(errno));
        // Ends at once, without running exit handlers or static destructors while static objects
        // are still being constructed.
        std::_Exit(1);
    }
} enterNamespace;

fs::path PeerRoot() {
    const char* root = std::getenv("NETLYX_PEER_ROOT");
    return root ? root : "/nonexistent-peer-root";
}

} // namespace

// The counter lives as long as the process, so tests in one run do not share a host or its log
// entries.
std::string NextHost() {
    static int next = 10;
    return "127.0.0." + std::to_string(next++);
}

fs::path HostRoot(const std::string& host) {
    const fs::path root = PeerRoot() / host;
    fs::create_directories(root);
    return root;
}

// Each log line holds "host port" and then the request's lines, separated by tabs. "h 80", tab,
// "GET /", tab, "A: b" gives host h, port 80 and two lines. Without a log the result is empty.
std::vector<LoggedRequest> RequestsTo(const std::string& host) {
    std::vector<LoggedRequest> requests;
    const char* log = std::getenv("NETLYX_PEER_LOG");
    std::istringstream in(log ? testsupport::ReadFileOrEmpty(log) : std::string());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string where, part;
        std::getline(fields, where, '\t');
        LoggedRequest request;
        const size_t space = where.find(' ');
        request.host = where.substr(0, space);
        // With no space in the first field, the whole field is the host and the port is 0.
        request.port = space == std::string::npos ? 0 : std::atoi(where.c_str() + space + 1);
        if (request.host != host)
            continue;
        while (std::getline(fields, part, '\t'))
            request.lines.push_back(part);
        requests.push_back(request);
    }
    return requests;
}

// A request without lines still adds an empty string, so the result has one entry per request, in
// log order.
std::vector<std::string> RequestLinesTo(const std::string& host) {
    std::vector<std::string> lines;
    for (const LoggedRequest& request : RequestsTo(host))
        lines.push_back(request.lines.empty() ? std::string() : request.lines.front());
    return lines;
}

} // namespace netlyx_test
