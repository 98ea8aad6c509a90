/*
 * Checks windows that are found by class and title and reached through a Unix socket in the
 * runtime folder. An OwnedWindow listens on the socket, while the find, exists, send, post and
 * show calls act as its clients. ServedWindow answers on a background thread, so a test can block
 * in a send while its request is handled; a bare OwnedWindow plays the window that never answers.
 * The fixture gives each test a runtime folder of its own, so sockets of different tests do not
 * meet. The last tests hand request lines straight to the parser.
 */
#include "platform/window.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::WindowRequest;
using namespace testsupport;

namespace {

constexpr const char* kClass = "HVX_KERNEL";
constexpr const char* kTitle = "Vantorra";

class WindowTest : public ::testing::Test {
protected:
    // Leaves a socket file that nobody listens on, as a killed window does.
    void MakeStaleSocket(const fs::path& path) {
        // bind creates the socket file but no folders, so the folder of the path must exist
        // already. The path must also fit into sun_path with its final zero, as strcpy does not
        // check.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ASSERT_EQ(listen(fd, 1), 0);
        // Closing ends the listening but does not unlink the file, which is the state wanted here.
        close(fd);
        ASSERT_TRUE(fs::exists(fs::symlink_status(path)));
    }

    const TempFolder folder{"test_window"};
    const fs::path base = folder.Path();
    const ScopedEnv runtime{"XDG_RUNTIME_DIR", base.string()};
};

// A window served on a thread of its own, recording what arrives.
class ServedWindow {
public:
    // The window is complete before the thread starts, so a client can connect as soon as the
    // constructor returns; the connection waits in the queue until Serve takes it.
    ServedWindow(const char* windowClass, const char* title) : window_(windowClass, title) {
        thread_ = std::thread([this] {
            while (!stop_)
                window_.Serve(20, [this](const WindowRequest& request) {
                    // The serving thread appends while the test thread reads, so both sides take
                    // the mutex.
                    std::lock_guard<std::mutex> lock(mutex_);
                    requests_.push_back(request);
                    // The answer shows both arguments and their order: wParam 1 and lParam 2 give
                    // 1002, swapped they would give 2001.
                    return request.kind == WindowRequest::Kind::Send
                               ? request.wParam * 1000 + request.lParam
                               : 0;
                });
        });
    }
    ~ServedWindow() {
        // The flag has to be set before the join, or the loop would never end. Serve returns from
        // time to time so that the flag is seen.
        stop_ = true;
        thread_.join();
    }
    std::vector<WindowRequest> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copy is made while the lock is still held, so the caller can read it freely as more
        // requests arrive.
        return requests_;
    }
    // Waits until `count` requests have arrived (posts are handled after the
    // poster has gone on).
    std::vector<WindowRequest> WaitFor(std::size_t count) {
        // Gives up after 500 rounds of 10 ms, about 5 seconds, and returns what is there, so
        // callers must check the size.
        for (int i = 0; i < 500 && Requests().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Requests();
    }
    platform::OwnedWindow& Window() { return window_; }

private:
    platform::OwnedWindow window_;
    std::mutex mutex_;
    std::vector<WindowRequest> requests_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

TEST_F(WindowTest, SocketNameIsTheHexOfClassAndTitle) {
    // Two hex digits stand for each byte, as 48 for H, with a hyphen between class and title. In
    // the second check the escape stops at z, which is no hex digit, so the class is the bytes c0
    // and 7a, and the empty title leaves nothing after the hyphen.
    EXPECT_EQ(platform::WindowSocketPath(kClass, kTitle),
              base / "vantorra" / "windows" / "4856585f4b45524e454c-56616e746f727261.sock");
    // 1251 bytes above 0x7f are written as they are, in lower case.
    EXPECT_EQ(platform::WindowSocketPath("\xC0z", "").filename(), "c07a-.sock");
}

TEST_F(WindowTest, NoSocketIsNoWindow) {
    EXPECT_FALSE(platform::WindowExists(kClass, kTitle));
    EXPECT_FALSE(platform::FindWindow(kClass, kTitle).has_value());
}

TEST_F(WindowTest, SendWaitsForTheResultThenPostAndShowArriveInOrder) {
    ServedWindow served(kClass, kTitle);
    auto window = platform::FindWindow(kClass, kTitle);
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(platform::WindowExists(kClass, kTitle));

    auto result = platform::SendWindowMessage(*window, 43981, 1, 2);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 1002);
    // The send was handled before it returned.
    ASSERT_EQ(served.Requests().size(), 1u);

    // -5 shows that the sign survives, and 2147483648, one more than a signed 32-bit number can
    // hold, that lParam travels in 64 bits.
    EXPECT_TRUE(platform::PostWindowMessage(*window, 16, -5, 2147483648LL));
    EXPECT_TRUE(platform::ShowWindowRequest(*window, platform::kShowRestore));
    auto requests = served.WaitFor(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, WindowRequest::Kind::Send);
    EXPECT_EQ(requests[0].message, 43981u);
    EXPECT_EQ(requests[1].kind, WindowRequest::Kind::Post);
    EXPECT_EQ(requests[1].message, 16u);
    EXPECT_EQ(requests[1].wParam, -5);
    EXPECT_EQ(requests[1].lParam, 2147483648LL);
    EXPECT_EQ(requests[2].kind, WindowRequest::Kind::Show);
    EXPECT_EQ(requests[2].showCommand, 9);
}

TEST_F(WindowTest, SpeaksTheLineProtocolToAnyClient) {
    ServedWindow served(kClass, kTitle);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, platform::WindowSocketPath(kClass, kTitle).c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    const char line[] = "send 43981 3 4\n";
    // The terminating zero of the array is not part of the protocol and is left out.
    ASSERT_EQ(write(fd, line, sizeof(line) - 1), ssize_t(sizeof(line) - 1));
    char answer[32] = {};
    std::size_t got = 0;
    // A stream may deliver the answer in pieces, so this reads until the window closes its end.
    // The last byte of the buffer is never filled, which keeps the text terminated.
    while (got < sizeof(answer) - 1) {
        ssize_t n = read(fd, answer + got, sizeof(answer) - 1 - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    EXPECT_STREQ(answer, "3004\n"); // the answer, then the window closes
}

TEST_F(WindowTest, MalformedRequestsAreDroppedAndTheWindowGoesOn) {
    ServedWindow served(kClass, kTitle);
    auto window = platform::FindWindow(kClass, kTitle);
    ASSERT_TRUE(window.has_value());
    // Each line breaks one rule: a number missing, an unknown word, a word for a number, no
    // number, nothing at all, one number too many, and a message beyond the 32-bit limit of
    // 4294967295.
    for (const char* bad : {"send 1 2\n", "shout 1 2 3\n", "post x 1 2\n", "show\n", "\n",
                            "show 9 9\n", "post 99999999999 0 0\n"}) {
        SCOPED_TRACE(bad);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, window->socket.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ASSERT_GT(write(fd, bad, std::strlen(bad)), 0);
        close(fd);
    }
    auto result = platform::SendWindowMessage(*window, 7, 0, 1);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 1);
    // Only the good send is recorded; none of the bad lines got as far as the handler.
    EXPECT_EQ(served.Requests().size(), 1u);
}

TEST_F(WindowTest, StaleSocketCountsAsNoWindowAndIsReplaced) {
    fs::path path = platform::WindowSocketPath(kClass, kTitle);
    MakeStaleSocket(path);
    EXPECT_FALSE(platform::WindowExists(kClass, kTitle));

    // The constructor succeeds although the path is taken, because nobody answers on the old
    // socket.
    ServedWindow served(kClass, kTitle);
    auto window = platform::FindWindow(kClass, kTitle);
    ASSERT_TRUE(window.has_value());
    // Comparing the optional itself covers both points: a missing result would differ from 2 *
    // 1000 + 3.
    EXPECT_EQ(platform::SendWindowMessage(*window, 1, 2, 3), 2003);
}

TEST_F(WindowTest, WindowOfAProcessThatIsGoneCountsAsNoWindow) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    ChildProcess child = ChildProcess::Fork([&] {
        close(ready[0]);
        // Allocated and never deleted, so no destructor can remove the socket file.
        auto* window = new platform::OwnedWindow(kClass, kTitle); // never closed
        (void)window;
        char c = 1;
        (void)!write(ready[1], &c, 1);
        // Keeps the process, and with it the listening socket, alive until the parent kills it.
        pause();
        return 0;
    });
    close(ready[1]);
    char c = 0;
    // The byte is sent after the window was made, so the checks below cannot run too early.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_TRUE(platform::WindowExists(kClass, kTitle));

    child.Kill();
    // The kernel closed the listener with the process, but the file stays. Existence must
    // therefore be judged by connecting, not by the file.
    EXPECT_TRUE(fs::exists(fs::symlink_status(platform::WindowSocketPath(kClass, kTitle))));
    EXPECT_FALSE(platform::WindowExists(kClass, kTitle));
    platform::OwnedWindow replacement(kClass, kTitle);
    EXPECT_TRUE(platform::WindowExists(kClass, kTitle));
}

TEST_F(WindowTest, SecondLiveWindowIsRefusedAndCloseRemovesTheSocket) {
    fs::path path;
    {
        platform::OwnedWindow first(kClass, kTitle);
        path = first.SocketPath();
        // The failed constructor must leave the socket of the first window in place, which the
        // next check confirms.
        EXPECT_THROW(platform::OwnedWindow second(kClass, kTitle), std::runtime_error);
        EXPECT_TRUE(platform::WindowExists(kClass, kTitle)); // the first one is untouched
        // Windows of another title are separate.
        platform::OwnedWindow other(kClass, "Other");
        EXPECT_TRUE(platform::WindowExists(kClass, "Other"));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_FALSE(platform::WindowExists(kClass, kTitle));
}

TEST_F(WindowTest, ExistsWhileNobodyServesAndWhenTheQueueIsFull) {
    // WindowExists must neither block on a full queue nor take it for a missing window.
    platform::OwnedWindow window(kClass, kTitle);
    // Connections pile up in the queue of a window that does not serve.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(platform::WindowExists(kClass, kTitle)) << i;
}

TEST_F(WindowTest, SendTimesOutOnAWindowThatDoesNotAnswer) {
    platform::OwnedWindow window(kClass, kTitle);
    auto handle = platform::FindWindow(kClass, kTitle);
    ASSERT_TRUE(handle.has_value());
    // The connection is queued without anyone accepting it, so it is the limit of 50 that ends the
    // wait for an answer.
    EXPECT_FALSE(platform::SendWindowMessage(*handle, 1, 0, 0, 50).has_value());
}

TEST_F(WindowTest, GoneWindowGivesNoResult) {
    platform::WindowHandle handle;
    {
        platform::OwnedWindow window(kClass, kTitle);
        // Copied out so that it outlives the window: the handle still names the socket, but nobody
        // listens there any more.
        handle = *platform::FindWindow(kClass, kTitle);
    }
    EXPECT_FALSE(platform::SendWindowMessage(handle, 1, 0, 0).has_value());
    EXPECT_FALSE(platform::PostWindowMessage(handle, 1, 0, 0));
    EXPECT_FALSE(platform::ShowWindowRequest(handle, 9));
}

TEST_F(WindowTest, WorksUnderARuntimeFolderLongerThanASocketName) {
    fs::path deep = base / std::string(60, 'a') / std::string(60, 'b');
    fs::create_directories(deep);
    // Has to come before the window is made, since the socket path is derived from this variable.
    // The two 60-letter folders alone exceed the 108 bytes that sun_path holds on Linux.
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    ASSERT_GT(platform::WindowSocketPath(kClass, kTitle).string().size(), 108u);
    ServedWindow served(kClass, kTitle);
    auto window = platform::FindWindow(kClass, kTitle);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(platform::SendWindowMessage(*window, 43981, 0, 0), 0);
}

// For a line that is not valid only the first two fields are looked at; the rest are fillers.
struct ParseCase {
    const char* line;
    bool valid;
    WindowRequest::Kind kind;
    unsigned message;
    std::int64_t wParam, lParam;
    int show;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    std::string line = c.line;
    // A raw carriage return would send the terminal back to the start of the line, so it is shown
    // as two visible characters.
    if (!line.empty() && line.back() == '\r')
        line.replace(line.size() - 1, 1, "\\r");
    *os << '[' << line << ']';
}

class ParseWindowRequestTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWindowRequestTest, Parses) {
    const ParseCase& c = GetParam();
    SCOPED_TRACE(c.line);
    auto request = platform::ParseWindowRequest(c.line);
    ASSERT_EQ(request.has_value(), c.valid);
    // An empty optional must not be dereferenced, so the field checks are left to valid lines.
    if (!c.valid)
        return;
    EXPECT_EQ(request->kind, c.kind);
    // Fields that a kind does not use are expected to be 0, as the message of a show or the
    // showCommand of a send.
    EXPECT_EQ(request->message, c.message);
    EXPECT_EQ(request->wParam, c.wParam);
    EXPECT_EQ(request->lParam, c.lParam);
    EXPECT_EQ(request->showCommand, c.show);
}

// One carriage return at the end is tolerated. Words are lower case, numbers are decimal and must
// fill their field, and the count must be exact; wParam may be negative, but the message may not.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseWindowRequestTest,
    ::testing::Values(ParseCase{"send 43981 0 0", true, WindowRequest::Kind::Send, 43981, 0, 0, 0},
                      ParseCase{"post 16 -1 7\r", true, WindowRequest::Kind::Post, 16, -1, 7, 0},
                      ParseCase{"show 9", true, WindowRequest::Kind::Show, 0, 0, 0, 9},
                      ParseCase{"send 1 2", false, {}, 0, 0, 0, 0},
                      ParseCase{"send 1 2 3 4", false, {}, 0, 0, 0, 0},
                      ParseCase{"send -1 2 3", false, {}, 0, 0, 0, 0},
                      ParseCase{"send 0x10 2 3", false, {}, 0, 0, 0, 0},
                      ParseCase{"SEND 1 2 3", false, {}, 0, 0, 0, 0},
                      ParseCase{"show 9x", false, {}, 0, 0, 0, 0},
                      ParseCase{"", false, {}, 0, 0, 0, 0}));
