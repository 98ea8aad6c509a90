// korun-sim's music command drives the real server through the control block.
#include "tests/musicserver/music_test_support.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

using namespace musictest;
using namespace std::chrono_literals;

namespace {

// Each test gets a fixture of its own, and with it a private runtime folder. Where korun-sim was
// not built, SetUp skips the test before its body runs.
class MusicCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(KorunSimProgram()))
            GTEST_SKIP() << "korun-sim is not part of this build";
    }

    struct Result {
        // Empty if the run timed out, so a comparison with any expected exit code fails then too.
        std::optional<int> code;
        std::string out;
        std::string err;
    };

    // Runs korun-sim as a process of its own with the server's environment, so that both use the
    // same runtime folder.
    Result Music(std::vector<std::string> args) {
        args.insert(args.begin(), "music");
        const testsupport::ProcessResult run =
            testsupport::RunProcess(KorunSimProgram(), args, fixture.ServerOptions(), 10s);
        Result r;
        if (!run.timedOut)
            r.code = run.exitCode;
        r.out = run.out;
        r.err = run.err;
        return r;
    }

    MusicFixture fixture{"command"};
};

TEST_F(MusicCommandTest, FailsClearlyWithoutAServer) {
    Result r = Music({"--timeout", "200", "status"});
    EXPECT_EQ(r.code, std::optional<int>(1));
    EXPECT_NE(r.err.find("the music server is not running"), std::string::npos) << r.err;
}

TEST_F(MusicCommandTest, DrivesTheServerThroughATrack) {
    // Declared before the server, so it is destroyed after it.
    GameWindow window;
    fs::path file = fixture.dir() / "song.ogg";
    // 66150 frames at 44100 Hz last 1.5 seconds, which the status below shows as length=1.
    MakeOgg(file, {2, 44100, 66150, 440.0, 0.5});
    auto server = fixture.StartServer();
    GameSide game;
    ASSERT_TRUE(game.Connect());

    EXPECT_EQ(Music({"status"}).out, "stopped=1 length=0 command=0\n");
    EXPECT_EQ(Music({"volume", "80"}).code, std::optional<int>(0));
    Result bad = Music({"volume", "101"});
    // A value out of range ends with 1, an unknown word with 2.
    EXPECT_EQ(bad.code, std::optional<int>(1));
    EXPECT_NE(bad.err.find("0 to 100"), std::string::npos);
    EXPECT_EQ(Music({"bogus"}).code, std::optional<int>(2));

    EXPECT_EQ(Music({"play", file.string()}).code, std::optional<int>(0));
    EXPECT_EQ(Music({"status"}).out, "stopped=0 length=1 command=0\n");
    EXPECT_EQ(Music({"pause"}).code, std::optional<int>(0));
    // Pausing does not count as stopping: the status reads as it did in play.
    EXPECT_EQ(Music({"status"}).out, "stopped=0 length=1 command=0\n");
    EXPECT_EQ(Music({"resume"}).code, std::optional<int>(0));
    ASSERT_TRUE(game.WaitStopped(5s));
    EXPECT_EQ(Music({"status"}).out, "stopped=1 length=0 command=0\n");

    EXPECT_EQ(Music({"quit"}).code, std::optional<int>(0));
    // Both tests expect exit code 1 after quit. Waiting for the exit also means that the server
    // has finished writing before its audio file is read.
    EXPECT_EQ(server->Wait(5s), std::optional<int>(1));
    // The track reached the device.
    Samples got = ReadSamples(fixture.audioFile());
    Span g = NonSilent(got, 2);
    // 44100 samples are half a second of stereo, well below the track's 132300.
    EXPECT_GT(g.end - g.begin, 44100u);
}

TEST_F(MusicCommandTest, AnyCommandWordAndAGameKilledInsideItsCriticalSection) {
    GameWindow window;
    auto server = fixture.StartServer();
    GameSide game;
    ASSERT_TRUE(game.Connect());
    EXPECT_EQ(Music({"command", "6"}).code, std::optional<int>(0)) << "cleared without effect";
    EXPECT_EQ(Music({"status"}).out, "stopped=1 length=0 command=0\n");

    // A game that dies holding the mutex lets it go with its death.
    const fs::path holding = fixture.dir() / "hold.out";
    testsupport::ProcessOptions options = fixture.ServerOptions("hold.err");
    options.stdoutFile = holding;
    ChildProcess holder(KorunSimProgram(), {"music", "hold", "60000"}, options);
    // Waits up to 5 seconds (500 times 10 ms) for the holder's first output. The file is opened
    // anew each time, as a stream that has met the end keeps its end-of-file state.
    for (int i = 0; i < 500 && std::ifstream(holding).peek() == EOF; ++i)
        std::this_thread::sleep_for(10ms);
    std::ifstream in(holding);
    std::string line;
    std::getline(in, line);
    ASSERT_EQ(line, "holding");
    // SIGKILL cannot be caught, so no code of the holder's gets to release the mutex.
    kill(holder.Pid(), SIGKILL);
    // The holder must be gone before the next command, whose exit code 0 then shows that the
    // server can still be driven.
    EXPECT_TRUE(holder.Wait(5s).has_value());
    EXPECT_EQ(Music({"volume", "40"}).code, std::optional<int>(0));
    EXPECT_EQ(Music({"status"}).out, "stopped=1 length=0 command=0\n");
    EXPECT_EQ(Music({"quit"}).code, std::optional<int>(0));
    EXPECT_EQ(server->Wait(5s), std::optional<int>(1));
}

} // namespace
