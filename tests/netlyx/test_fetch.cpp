/*
 * Fetches files from a live HTTP server and checks the bytes stored, the request lines the server
 * logged and the files left on disk. A typical test writes a file under www, calls Fetch, then
 * compares ReadFile and RequestsTo; each test has its own host, so that log holds just its own
 * requests. The failure and slow-server suites reuse the same fixture with tables of paths, where
 * a path starting with an underscore asks the server for a special reply.
 */
#include "netlyx/fetch.h"
#include "tests/netlyx/netns_harness.h"
#include "tests/netlyx/small_limits.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>

namespace fs = std::filesystem;
using namespace netlyx;
using namespace netlyx_test;
using namespace testsupport;

namespace {

class FetchTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dataDir); }

    bool Fetch(const std::string& address, const fs::path& destination,
               const NetlyxSettings& settings = NetlyxSettings{}) {
        return FetchToFile(settings, dataDir, address, destination);
    }

    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no fixed order, so they are sorted to be comparable
        // with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in declaration order: www needs host, and dataDir needs temp.
    const std::string host = NextHost();
    const fs::path www = HostRoot(host);
    TempFolder temp{"netlyx-fetch"};
    const fs::path dataDir = temp / "INTERNET";
};

TEST_F(FetchTest, DirectRequestSendsOnlyTheRequestLineWithThePath) {
    WriteFile(www / "dir" / "file.bin", "the body");
    ASSERT_TRUE(Fetch(host + "/dir/file.bin?x=1&y=2", dataDir / "reply.dat"));
    EXPECT_EQ(ReadFile(dataDir / "reply.dat"), "the body");
    const std::vector<LoggedRequest> requests = RequestsTo(host);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].port, 80);
    // A list of exactly one line also proves that no header line, such as Host, was sent.
    EXPECT_EQ(requests[0].lines, std::vector<std::string>{"GET /dir/file.bin?x=1&y=2 HTTP/1.0"});
    EXPECT_FALSE(Exists(dataDir / "header.dat")) << "deleted after its status line was read";
    EXPECT_EQ(Entries(dataDir), std::vector<std::string>{"reply.dat"});
}

TEST_F(FetchTest, AnAddressWithoutSlashRequestsTheRoot) {
    ASSERT_TRUE(Fetch(host, dataDir / "reply.dat"));
    EXPECT_EQ(ReadFile(dataDir / "reply.dat"), "root page");
    EXPECT_EQ(RequestLinesTo(host), std::vector<std::string>{"GET / HTTP/1.0"});
}

TEST_F(FetchTest, ThroughTheProxyTheRequestCarriesTheWholeAddress) {
    // The recording server stands in for the proxy, so the exact lines a proxy gets are seen.
    WriteFile(www / "updates" / "list.dat", "list");
    NetlyxSettings settings;
    settings.useProxy = true;
    settings.proxyAddr = host;
    settings.proxyPort = kRecordingProxyPort;
    ASSERT_TRUE(Fetch("games.example/updates/list.dat", dataDir / "reply.dat", settings));
    EXPECT_EQ(ReadFile(dataDir / "reply.dat"), "list");
    const std::vector<LoggedRequest> requests = RequestsTo(host);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].port, kRecordingProxyPort);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(requests[0].lines,
              (std::vector<std::string>{"GET http://games.example/updates/list.dat HTTP/1.0",
                                        "Pragma: no-cache", "Cache-Control: no-cache"}));
}

TEST_F(FetchTest, WorksThroughARealProxy) {
    WriteFile(www / "f.txt", "via tinyproxy");
    NetlyxSettings settings;
    settings.useProxy = true;
    settings.proxyAddr = "127.0.0.1";
    settings.proxyPort = kProxyPort;
    ASSERT_TRUE(Fetch(host + "/f.txt", dataDir / "reply.dat", settings));
    EXPECT_EQ(ReadFile(dataDir / "reply.dat"), "via tinyproxy");
    const std::vector<std::string> lines = RequestLinesTo(host);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The minor
    // version stays open because the proxy writes its own request line to the server.
    EXPECT_EQ(lines[0].rfind("GET /f.txt HTTP/1.", 0), 0u) << lines[0];
}

// The port steers the connection and is absent from the request line. Port 8080 without useProxy
// still gets the direct form: the path alone and no cache headers.
TEST_F(FetchTest, AHostWithAPortIsConnectedToOnThatPort) {
    WriteFile(www / "m.txt", "mirror");
    ASSERT_TRUE(Fetch(host + ":8080/m.txt", dataDir / "reply.dat"));
    EXPECT_EQ(ReadFile(dataDir / "reply.dat"), "mirror");
    const std::vector<LoggedRequest> requests = RequestsTo(host);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].port, 8080);
    EXPECT_EQ(requests[0].lines, std::vector<std::string>{"GET /m.txt HTTP/1.0"});
}

struct FailureCase {
    const char* name;
    const char* path;
    bool reachesServer;
};

// GoogleTest finds PrintTo through the namespace of the type; without it a failing case would be
// shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface instead of TestWithParam because FetchTest already brings the
// ::testing::Test base, which must occur only once.
class FetchFailureTest : public FetchTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailureTest, LeavesTheDestinationAsItWas) {
    // The destination lies outside dataDir, so the listing below shows just what a fetch leaves
    // beside its target.
    const fs::path destination = temp / "game" / "Data" / "file.dat";
    WriteFile(destination, "previous version");
    EXPECT_FALSE(Fetch(host + GetParam().path, destination));
    EXPECT_EQ(ReadFile(destination), "previous version");
    EXPECT_EQ(Entries(destination.parent_path()), std::vector<std::string>{"file.dat"})
        << "no temporary file is left";
    EXPECT_FALSE(Exists(dataDir / "header.dat"));
    // Exactly one logged request for a failure that reached the server also means there was no
    // second try.
    EXPECT_EQ(RequestsTo(host).size(), GetParam().reachesServer ? 1u : 0u);
}

// A status of 200 is not enough by itself: status_200_without_ok must fail too. Port 81 has no
// listener, and 0, 65536 and "http" are no usable ports, so those four cases must log no request.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchFailureTest,
    ::testing::Values(FailureCase{"not_found", "/missing.dat", true},
                      FailureCase{"status_404", "/_status/404/x", true},
                      FailureCase{"status_200_without_ok", "/_status/200/x", true},
                      FailureCase{"status_302", "/_status/302/x", true},
                      FailureCase{"body_shorter_than_announced", "/_short/3000", true},
                      FailureCase{"header_over_64_KiB", "/_bigheader", true},
                      FailureCase{"closed_without_answer", "/_close", true},
                      FailureCase{"refused_port", ":81/file.dat", false},
                      FailureCase{"port_zero", ":0/file.dat", false},
                      FailureCase{"port_too_big", ":65536/file.dat", false},
                      FailureCase{"port_not_a_number", ":http/file.dat", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct SlowCase {
    const char* name;
    const char* path;
};

void PrintTo(const SlowCase& c, std::ostream* os) {
    *os << c.name;
}

class SlowServerTest : public FetchTest, public ::testing::WithParamInterface<SlowCase> {};

// The server sends one byte every two seconds: in full the reply would take
// minutes, and no pause of it is long enough for the idle timeout.
TEST_P(SlowServerTest, AReplySlowerThanTheSpeedLimitFailsTheRequest) {
    using namespace std::chrono_literals;
    const fs::path destination = temp / "game" / "Data" / "file.dat";
    WriteFile(destination, "previous version");
    const auto start = std::chrono::steady_clock::now();
    // One byte in 2 s is 0.5 bytes a second against the 1024 required, while each 2 s pause stays
    // well below the 20 s idle timeout. The speed limit is therefore what has to end the request.
    EXPECT_FALSE(
        FetchToFile(NetlyxSettings{}, dataDir, host + GetParam().path, destination, SmallLimits()));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 3s) << "measured over one whole speed time";
    EXPECT_LT(took, 60s) << "given up, not held for the whole reply";
    EXPECT_EQ(ReadFile(destination), "previous version");
    EXPECT_EQ(Entries(destination.parent_path()), std::vector<std::string>{"file.dat"});
    EXPECT_FALSE(Exists(dataDir / "header.dat"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlowServerTest,
                         ::testing::Values(SlowCase{"in_the_body", "/_trickle/2000/100"},
                                           SlowCase{"in_the_header", "/_tricklehead/2000"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FetchTest, AReplyThatKeepsToTheSpeedLimitArrivesAfterAPause) {
    // Nothing for 1.5 s, then all at once: slow only for part of a measuring time.
    const std::string body(300000, 'b');
    WriteFile(www / "big.bin", body);
    // The 1.5 s silence fills half of the 3 s measuring time. Averaged over those 3 s, 300000
    // bytes still make 100000 a second, so a check that judged a shorter stretch would wrongly
    // fail here.
    ASSERT_TRUE(FetchToFile(NetlyxSettings{}, dataDir, host + "/_delay/1500/big.bin",
                            dataDir / "big.bin", SmallLimits()));
    EXPECT_EQ(ReadFile(dataDir / "big.bin"), body);
}

TEST_F(FetchTest, AProxyPortOutsideTheRangeFailsWithoutAConnection) {
    // Cut to 16 bits, 65536 would become 0 and -1 would become 65535, so the range has to be
    // checked on the full int.
    for (int port : {0, 65536, -1}) {
        SCOPED_TRACE(port);
        NetlyxSettings settings;
        settings.useProxy = true;
        settings.proxyAddr = host;
        settings.proxyPort = port;
        EXPECT_FALSE(Fetch(host + "/x", dataDir / "reply.dat", settings));
    }
    // Proxy and target are both host, so an empty log also rules out a direct request as a
    // fallback.
    EXPECT_TRUE(RequestsTo(host).empty());
}

// Without an announced length, the end of the connection ends the body. In
// body_shorter_than_announced a length was given and missed, and the same early end is a failure.
TEST_F(FetchTest, ABodyWithoutLengthIsTakenUpToTheEnd) {
    ASSERT_TRUE(Fetch(host + "/_nolength/5000", dataDir / "reply.dat"));
    EXPECT_EQ(ReadFile(dataDir / "reply.dat"), std::string(5000, 'n'));
}

TEST_F(FetchTest, MissingFoldersOfTheDestinationAreCreatedOnlyOnSuccess) {
    WriteFile(www / "a.bin", "a");
    // The failing fetch has to come first, while temp holds no game folder that an earlier success
    // could have made.
    EXPECT_FALSE(Fetch(host + "/missing", temp / "game" / "New" / "a.bin"));
    EXPECT_FALSE(Exists(temp / "game"));
    ASSERT_TRUE(Fetch(host + "/a.bin", temp / "game" / "New" / "Deep" / "a.bin"));
    EXPECT_EQ(ReadFile(temp / "game" / "New" / "Deep" / "a.bin"), "a");
}

TEST_F(FetchTest, ALargeBodyArrivesIntact) {
    // 5 MiB plus 17 bytes is 5242897, so the last block read is a partial one for any power-of-two
    // buffer above one byte.
    std::string body(5 * 1024 * 1024 + 17, '\0');
    std::mt19937 random(42);
    for (char& c : body)
        c = static_cast<char>(random());
    WriteFile(www / "big.bin", body);
    ASSERT_TRUE(Fetch(host + "/big.bin", dataDir / "big.bin"));
    // EXPECT_TRUE on the comparison keeps a failure from printing two strings of 5 MiB.
    EXPECT_TRUE(ReadFile(dataDir / "big.bin") == body);
}

TEST_F(FetchTest, AHeaderFileThatCannotBeWrittenEndsTheRun) {
    WriteFile(www / "a.bin", "a");
    fs::create_directory(dataDir / "header.dat"); // a folder in the way
    // A local file that cannot be written throws, while the server and address failures above
    // return false.
    EXPECT_THROW(Fetch(host + "/a.bin", dataDir / "reply.dat"), RunError);
    EXPECT_FALSE(Exists(dataDir / "reply.dat"));
}

// Checks the splitting of an address without using the network. The port defaults to 80 and the
// path to "/". The brackets of [::1] only separate its colons from the one before the port, so
// they are missing from host.
TEST_F(FetchTest, BuildRequestTable) {
    NetlyxSettings direct;
    const HttpRequest a = BuildRequest("h.example/p/q?r=1", direct);
    EXPECT_EQ(a.host, "h.example");
    EXPECT_EQ(a.port, 80);
    EXPECT_EQ(a.lines, std::vector<std::string>{"GET /p/q?r=1 HTTP/1.0"});
    const HttpRequest b = BuildRequest("[::1]:8080/x", direct);
    EXPECT_EQ(b.host, "::1");
    EXPECT_EQ(b.port, 8080);
    const HttpRequest c = BuildRequest("h.example", direct);
    EXPECT_EQ(c.lines, std::vector<std::string>{"GET / HTTP/1.0"});
}

} // namespace
