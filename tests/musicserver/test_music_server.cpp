// The music server as a real process on SDL's disk driver, driven through its
// control block the way the game drives it, with the game's window present.
#include "tests/musicserver/music_test_support.h"

#include "musicserver/music_server.h"
#include "platform/message_box.h"
#include "platform/runtime_dir.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace musictest;
using namespace std::chrono_literals;

namespace {

// Two seconds of 16-bit stereo at 44100 Hz: 44100 frames * 4 bytes * 2. The first test takes the
// decoded size modulo this to learn where a track's data ends in the circular buffer.
constexpr std::size_t kRingBytes = 352800;

// Works in the fixture's constructor too, because GoogleTest sets the current test before it
// constructs the fixture; outside a running test the pointer would be null.
std::string TestName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Parameterised tests have a slash in their names, so "ShowsItsMessageAndStaysStopped/fifo"
// becomes "ShowsItsMessageAndStaysStopped_fifo". The cast to unsigned char keeps a negative char
// from reaching isalnum, where it would be undefined behaviour.
std::string SafeName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Members are destroyed in reverse order: the server's process handle goes first, and the fixture
// that supplies the directory and the output file goes last. Keep that order when adding members
// that use the fixture.
class MusicServerTest : public ::testing::Test {
protected:
    MusicServerTest() : fixture(SafeName(TestName())) {}

    fs::path Track(const std::string& name, const Tone& tone) {
        fs::path file = fixture.dir() / (name + ".ogg");
        MakeOgg(file, tone);
        return file;
    }

    // Starts the server beside the game's window and connects to its block.
    void StartServer() {
        server = fixture.StartServer();
        // An ASSERT leaves just this helper, not the test that called it. Callers therefore wrap
        // the call in ASSERT_NO_FATAL_FAILURE, or they would go on without a connected block.
        ASSERT_TRUE(game.Connect()) << fixture.ServerErrorText();
    }

    // Quits the server and checks it ends with code 1.
    void QuitServer() {
        // Command 4 is the quit command. The tests below expect exit code 1 for a lost window, a
        // second instance and SIGTERM as well, so the code alone does not tell why a server ended.
        ASSERT_TRUE(game.Send(4));
        EXPECT_EQ(server->Wait(10s), std::optional<int>(1));
    }

    // The interleaved stereo samples the device received.
    Samples Received() { return ReadSamples(fixture.audioFile()); }

    MusicFixture fixture;
    GameWindow window;
    GameSide game;
    std::unique_ptr<ChildProcess> server;
};

// The range is half open and counted in samples, not frames or bytes. An empty range counts as
// silent; the caller has to make sure that end lies within the vector.
bool AllZero(const Samples& s, std::size_t begin, std::size_t end) {
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(begin),
                       s.begin() + static_cast<std::ptrdiff_t>(end),
                       [](std::int16_t v) { return v == 0; });
}

// Copies the samples from begin up to but not including end. Nothing is checked here, so begin <=
// end <= size must already hold.
Samples Slice(const Samples& s, std::size_t begin, std::size_t end) {
    return Samples(s.begin() + static_cast<std::ptrdiff_t>(begin),
                   s.begin() + static_cast<std::ptrdiff_t>(end));
}

// Checks the whole way from file to device bit for bit, at full volume and in the device's own
// format, where neither scaling nor rate conversion may change a sample.
TEST_F(MusicServerTest, DeliversTheDecodedSamplesExactlyAndEndsByItself) {
    // 82000 frames: the data ends within the last 44100 bytes of the circular buffer.
    fs::path file = Track("tail", {2, 44100, 82000, 440.0, 0.5});
    Samples decoded = DecodeWithOggdec(file);
    // Guards the test's own premise. 82000 stereo frames are 164000 samples or 328000 bytes, which
    // is below 352800 but above 308700, so the end falls in the last quarter second of the buffer.
    ASSERT_GT(decoded.size() * 2 % kRingBytes, kRingBytes - 44100);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    Status idle = game.Read();
    EXPECT_EQ(idle.stopped, 1);
    EXPECT_EQ(idle.length, 0);

    ASSERT_TRUE(game.Play(file));
    Status playing = game.Read();
    EXPECT_EQ(playing.stopped, 0);
    EXPECT_EQ(playing.length, 1); // 1.86 s, truncated
    ASSERT_TRUE(game.WaitStopped(6s));
    EXPECT_EQ(game.Read().length, 0);
    ASSERT_NO_FATAL_FAILURE(QuitServer());

    // Read after the process has exited, when it can add nothing more to the output.
    Samples got = Received();
    // Both sides are cut to their sounding part, because the device output also holds silence from
    // before and after the track.
    Span d = NonSilent(decoded, 2);
    Span g = NonSilent(got, 2);
    ASSERT_GT(d.end, d.begin);
    // The track's own leading silence is delivered too, so sound cannot start earlier in the
    // output than it does in the decoded file.
    ASSERT_GE(g.begin, d.begin);
    // Silence, the decoder's samples exactly, silence.
    EXPECT_TRUE(Slice(got, g.begin, g.end) == Slice(decoded, d.begin, d.end));
    EXPECT_TRUE(AllZero(got, 0, g.begin) && AllZero(got, g.end, got.size()));
    // The server's error boxes also appear in its error text, so this shows that the track played
    // without one.
    EXPECT_EQ(fixture.ServerErrorText().find("Mureq-S Critical Error"), std::string::npos);
}

TEST_F(MusicServerTest, PauseAndResumeKeepTheTrackAndItsPlace) {
    fs::path file = Track("long", {2, 44100, 66150, 330.0, 0.4}); // 1.5 s
    Samples decoded = DecodeWithOggdec(file);
    ASSERT_NO_FATAL_FAILURE(StartServer());

    ASSERT_TRUE(game.Do(2)); // pause while stopped changes nothing
    EXPECT_EQ(game.Read().stopped, 1);
    ASSERT_TRUE(game.Do(3)); // and so does resume
    EXPECT_EQ(game.Read().stopped, 1);

    ASSERT_TRUE(game.Play(file));
    ASSERT_TRUE(game.Do(3)); // resume while playing changes nothing
    // Pauses well inside the 1.5 s track, so that there is sound on both sides of the gap.
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(game.Do(2));
    Status paused = game.Read();
    EXPECT_EQ(paused.stopped, 0);
    EXPECT_EQ(paused.length, 1);
    // After 0.4 s of play and 0.6 s of waiting, a 1.5 s track would still be running even if the
    // pause had done nothing. The status below therefore cannot prove the pause; the silence
    // measured in the output does.
    std::this_thread::sleep_for(600ms);
    paused = game.Read();
    EXPECT_EQ(paused.stopped, 0);
    EXPECT_EQ(paused.length, 1);
    ASSERT_TRUE(game.Do(3));
    EXPECT_EQ(game.Read().stopped, 0);
    ASSERT_TRUE(game.WaitStopped(6s));
    EXPECT_EQ(game.Read().length, 0);
    ASSERT_NO_FATAL_FAILURE(QuitServer());

    // The output is the track with one stretch of silence (the pause) inside.
    Samples got = Received();
    Span g = NonSilent(got, 2);
    Samples core = Slice(got, g.begin, g.end);
    // Finds the longest run of zero samples. A tone crosses zero now and then, so short runs are
    // normal and the longest one is taken as the pause. For 5 0 7 0 0 0 9 the result is begin 3,
    // length 3.
    std::size_t bestBegin = 0, bestLength = 0;
    for (std::size_t i = 0; i < core.size();) {
        if (core[i] != 0) {
            ++i;
            continue;
        }
        // The inner scan runs to the end of the zeros and i then jumps there, so no run is counted
        // twice or from its middle. A run that reaches the end of the data stops at the size
        // check.
        std::size_t j = i;
        while (j < core.size() && core[j] == 0)
            ++j;
        if (j - i > bestLength) {
            bestBegin = i;
            bestLength = j - i;
        }
        i = j;
    }
    EXPECT_GT(bestLength, 44100u * 2 * 4 / 10); // at least 0.4 s of silence
    // Cuts the gap out and joins what is left. If resuming had skipped or repeated a part of the
    // track, the result would differ from the decoded samples.
    Samples joined = Slice(core, 0, bestBegin);
    Samples after = Slice(core, bestBegin + bestLength, core.size());
    joined.insert(joined.end(), after.begin(), after.end());
    Span d = NonSilent(decoded, 2);
    Samples expected = Slice(decoded, d.begin, d.end);
    // Zero samples at the edges of the gap may belong to the track: compare
    // with every zero sample taken out on both sides, and the lengths.
    auto withoutZeros = [](Samples s) {
        // The vector is taken by value, so the erase works on a copy and the lengths compared
        // below are those of the untouched vectors.
        s.erase(std::remove(s.begin(), s.end(), std::int16_t{0}), s.end());
        return s;
    };
    EXPECT_TRUE(withoutZeros(joined) == withoutZeros(expected));
    // Taking out zeros hides any extra silence elsewhere in the track, and this check catches it.
    // The joined part may be shorter, since zeros of the track next to the pause were cut with it,
    // but not longer.
    EXPECT_LE(joined.size(), expected.size());
}

// The lengths tell the tracks apart in the status: 90000 frames are 2.04 s and read as 2, while
// 48000 frames are 1.09 s and read as 1.
TEST_F(MusicServerTest, PlayDuringPlayStartsTheNewTrackFromItsBeginning) {
    fs::path first = Track("first", {2, 44100, 90000, 300.0, 0.4});
    fs::path second = Track("second", {2, 44100, 48000, 520.0, 0.3});
    Samples decodedFirst = DecodeWithOggdec(first);
    Samples decodedSecond = DecodeWithOggdec(second);
    ASSERT_NO_FATAL_FAILURE(StartServer());

    ASSERT_TRUE(game.Play(first));
    EXPECT_EQ(game.Read().length, 2);
    // Leaves about 1.5 s of the first track unplayed, so the second Play has to interrupt it.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(game.Play(second));
    Status now = game.Read();
    EXPECT_EQ(now.stopped, 0);
    EXPECT_EQ(now.length, 1);
    ASSERT_TRUE(game.WaitStopped(6s));
    ASSERT_NO_FATAL_FAILURE(QuitServer());

    Samples got = Received();
    Span g = NonSilent(got, 2);
    Span s = NonSilent(decodedSecond, 2);
    Samples secondCore = Slice(decodedSecond, s.begin, s.end);
    // The second track ends the output, whole and unchanged.
    ASSERT_GE(g.end - g.begin, secondCore.size());
    // The subtraction is unsigned, so it relies on the size check just above. Comparing from the
    // end backwards avoids having to know where the first track was cut off.
    EXPECT_TRUE(Slice(got, g.end - secondCore.size(), g.end) == secondCore);
    // Before it: a beginning of the first track, then at most silence.
    Samples before = Slice(got, g.begin, g.end - secondCore.size());
    // A second trim removes the silence between the two tracks, so that just the played part of
    // the first one remains.
    Span b = NonSilent(before, 2);
    Span f = NonSilent(decodedFirst, 2);
    Samples playedFirst = Slice(before, b.begin, b.end);
    // A good part of the 0.5 s: at least a quarter second, which a machine busy
    // with other work still plays.
    ASSERT_GT(playedFirst.size(), 22050u);
    // Fewer samples than the whole track prove that it was interrupted, and also keep the slice
    // below inside the decoded data.
    ASSERT_LT(playedFirst.size(), f.end - f.begin);
    // An exact match with the beginning of the first track shows that the two were not mixed at
    // the change.
    EXPECT_TRUE(playedFirst == Slice(decodedFirst, f.begin, f.begin + playedFirst.size()));
}

// One level as the game sends it, with the volume the server should make of it.
struct VolumeCase {
    int level;
    int volume; // hundredths of a decibel
};
// GoogleTest finds this by the argument's type and uses it to print the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class MusicServerVolumeTest : public MusicServerTest,
                              public ::testing::WithParamInterface<VolumeCase> {};

// Sets the level before anything has played, so the volume must be kept until the next track
// starts. The expected samples are computed here from the decoded file, independently of the
// server.
TEST_P(MusicServerVolumeTest, TheLevelSetWhileStoppedScalesTheNextTrack) {
    const VolumeCase c = GetParam();
    fs::path file = Track("tone", {2, 44100, 22050, 440.0, 0.8});
    Samples decoded = DecodeWithOggdec(file);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_TRUE(game.Do(5, c.level));
    ASSERT_TRUE(game.Play(file));
    ASSERT_TRUE(game.WaitStopped(5s));
    ASSERT_NO_FATAL_FAILURE(QuitServer());

    // Hundredths of a decibel become an amplitude factor: 100 per decibel times 20 gives the
    // divisor 2000. For example, -1366 gives 10^-0.683, about 0.21, and 0 gives exactly 1.
    const double gain = std::pow(10.0, c.volume / 2000.0);
    Samples expected(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i)
        expected[i] = static_cast<std::int16_t>(std::lrint(decoded[i] * gain));
    Samples got = Received();
    // Level 0 has a gain of about 0.00002, which leaves almost nothing to align by, so this case
    // checks just the range of the output and stops.
    if (gain < 0.01) {
        // -92.3 dB leaves at most one step of the loudest sample.
        EXPECT_LE(*std::max_element(got.begin(), got.end()), 1);
        EXPECT_GE(*std::min_element(got.begin(), got.end()), -1);
        return;
    }
    // Align the scaled decoder output with what the device got: near the first
    // sounding samples, the shift with the fewest differences.
    Span e = NonSilent(expected, 2);
    Span g = NonSilent(got, 2);
    ASSERT_GT(e.end, e.begin);
    ASSERT_GT(g.end, g.begin);
    // Signed, because the difference of two unsigned positions would wrap if the output began
    // sounding earlier than the expected samples.
    const std::ptrdiff_t guess =
        static_cast<std::ptrdiff_t>(g.begin) - static_cast<std::ptrdiff_t>(e.begin);
    // Counts the samples that are more than one step apart when the expected data is laid over the
    // output at this shift. Positions outside the output count as silence, so any shift can be
    // tried without reading out of bounds.
    auto differences = [&](std::ptrdiff_t shift) {
        std::size_t off = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + shift;
            int have = j >= 0 && j < static_cast<std::ptrdiff_t>(got.size()) ? got[j] : 0;
            if (std::abs(have - expected[i]) > 1)
                ++off;
        }
        return off;
    };
    std::ptrdiff_t shift = guess;
    // Quiet first samples can round to zero on one side and not on the other, so the guess may be
    // slightly off. The search covers 16 frames each way in steps of two samples, which keeps left
    // and right in their places. On a tie the shift found earlier stays.
    for (std::ptrdiff_t k = -32; k <= 32; k += 2)
        if (differences(guess + k) < differences(shift))
            shift = guess + k;
    // Every sample within one step of the scaled decoder output...
    EXPECT_EQ(differences(shift), 0u);
    // ...silence around it...
    ASSERT_GE(shift, 0);
    // This end and the sign of the shift are checked before they serve as indexes below.
    std::size_t end = static_cast<std::size_t>(shift) + expected.size();
    ASSERT_LE(end, got.size());
    EXPECT_TRUE(AllZero(got, 0, static_cast<std::size_t>(shift)) && AllZero(got, end, got.size()));
    // ...and the gain measured over the track is the level's volume.
    double cross = 0, energy = 0;
    // The least-squares gain: if the output is g times the decoded data, cross / energy gives g.
    // Rounding errors largely cancel over the track, so this finds a slightly wrong volume that
    // the one-step tolerance above would let pass.
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        cross += static_cast<double>(got[static_cast<std::size_t>(shift) + i]) * decoded[i];
        energy += static_cast<double>(decoded[i]) * decoded[i];
    }
    // Turns the measured gain back into hundredths of a decibel, the inverse of the formula above.
    // The tolerance is 0.005 dB.
    EXPECT_NEAR(2000.0 * std::log10(cross / energy), c.volume, 0.5);
}

// Full volume, the step next to it, the middle and the bottom of the scale. The same pairs are
// checked directly on the formula in the sound tests.
INSTANTIATE_TEST_SUITE_P(Levels, MusicServerVolumeTest,
                         ::testing::Values(VolumeCase{100, 0}, VolumeCase{99, -19},
                                           VolumeCase{50, -1366}, VolumeCase{0, -9230}),
                         [](const auto& testInfo) {
                             return "level" + std::to_string(testInfo.param.level);
                         });

TEST_F(MusicServerTest, OtherFormatsPlayAndEndToo) {
    struct Case {
        const char* name;
        Tone tone;
    };
    const Case cases[] = {{"mono44100", {1, 44100, 55125, 440.0, 0.5}},
                          {"stereo22050", {2, 22050, 27563, 440.0, 0.5}}};
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::size_t previousEnd = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = Track(c.name, c.tone);
        ASSERT_TRUE(game.Play(file));
        Status playing = game.Read();
        EXPECT_EQ(playing.stopped, 0);
        EXPECT_EQ(playing.length, 1);
        ASSERT_TRUE(game.WaitStopped(6s));
        EXPECT_EQ(game.Read().length, 0);
        // It reached the device at the device's rate: about 1.25 s of sound.
        Samples got = Received();
        // The output file keeps growing while the server runs. Starting where the previous reading
        // ended keeps the first track out of the second one's measurement.
        Samples fresh = Slice(got, previousEnd, got.size());
        Span g = NonSilent(fresh, 2);
        // Two samples make a frame, and the device runs at 44100 frames a second, so about 110250
        // samples are expected. Data played without conversion would last half as long and fail.
        double seconds = (g.end - g.begin) / 2.0 / 44100.0;
        EXPECT_NEAR(seconds, 1.25, 0.05);
        previousEnd = got.size();
    }
    ASSERT_NO_FATAL_FAILURE(QuitServer());
}

// Known bytes are planted in the block while the first server is idle; a second instance that set
// up the block again would wipe them.
TEST_F(MusicServerTest, ASecondInstanceEndsAtOnceAndLeavesTheBlockAlone) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    game.WithBlock([](unsigned char* block) {
        // Seven bytes take in the terminating NUL, which the string comparison below needs.
        std::memcpy(block + 4, "marker", 7);
        block[264] = 77;
    });
    auto second = fixture.StartServer("second.err");
    EXPECT_EQ(second->Wait(3s), std::optional<int>(1));
    game.WithBlock([](unsigned char* block) {
        EXPECT_STREQ(reinterpret_cast<char*>(block + 4), "marker");
        EXPECT_EQ(block[264], 77);
    });
    // Both instances would end with code 1, so the first one has to be checked separately.
    EXPECT_TRUE(server->Running());
    ASSERT_NO_FATAL_FAILURE(QuitServer());
}

TEST_F(MusicServerTest, EndsWithinAboutFiveSecondsAfterTheGameWindowGoes) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // A server without a window ends in its first pass, as the next test shows. One that still
    // runs after this wait did not take that way out.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(server->Running());
    // Taken before the window closes, so the time for closing counts as well. The wait of 8 s is
    // longer than the limit of 6.5 s, so a slightly late end is reported as late and not as
    // missing.
    auto gone = std::chrono::steady_clock::now();
    window.Close();
    EXPECT_EQ(server->Wait(8s), std::optional<int>(1));
    auto after = std::chrono::steady_clock::now() - gone;
    EXPECT_LT(after, 6500ms);
}

TEST_F(MusicServerTest, EndsInItsFirstPassWithoutAGameWindow) {
    window.Close();
    // Starts the process directly, because the helper would also demand a connection to the block,
    // and this server may be gone before that succeeds.
    server = fixture.StartServer();
    EXPECT_EQ(server->Wait(3s), std::optional<int>(1));
}

TEST_F(MusicServerTest, AQuitSignalEndsItWithCode1) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // A process killed by the default action of SIGTERM has no exit code, so code 1 shows that the
    // server caught the signal and ended in its own way.
    kill(server->Pid(), SIGTERM);
    EXPECT_EQ(server->Wait(3s), std::optional<int>(1));
}

// The name chooses the path that the test body builds and also becomes part of the test's name;
// the number selects the expected text.
struct RefusedCase {
    const char* name;
    int message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class MusicServerRefusedTest : public MusicServerTest,
                               public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MusicServerRefusedTest, ShowsItsMessageAndStaysStopped) {
    const RefusedCase c = GetParam();
    fs::path text = fixture.dir() / "notes.ogg";
    std::ofstream(text) << "These are not the sounds you are looking for.\n";
    std::string path;
    // The names must match those in the list of cases below. A name that is not recognised falls
    // through to the overlong path at the end.
    if (std::string(c.name) == "notVorbis")
        path = text.string();
    else if (std::string(c.name) == "missing")
        path = (fixture.dir() / "missing.ogg").string();
    else if (std::string(c.name) == "fifo") {
        // Opening a FIFO waits for a writer that never comes: refused, not waited for.
        path = (fixture.dir() / "pipe.ogg").string();
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (std::string(c.name) == "folder") {
        path = (fixture.dir() / "folder.ogg").string();
        fs::create_directories(path);
    } else
        path = text.string() + std::string(260, 'x'); // no NUL within the 260 bytes
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_TRUE(game.Do(1, 0, path));
    // The refused file must leave the same status as a server that has not played anything.
    Status s = game.Read();
    EXPECT_EQ(s.stopped, 1);
    EXPECT_EQ(s.length, 0);
    EXPECT_TRUE(server->Running());
    // The server goes on and still plays.
    fs::path good = Track("good", {2, 44100, 11025, 440.0, 0.5});
    ASSERT_TRUE(game.Play(good));
    // A quarter-second track has a truncated length of 0, so the stopped flag is what shows that
    // it plays.
    EXPECT_EQ(game.Read().stopped, 0);
    ASSERT_TRUE(game.WaitStopped(5s));
    ASSERT_NO_FATAL_FAILURE(QuitServer());
    // The expected line is put together from the server's own message table, so a change of
    // wording there does not break the test.
    std::string line = std::string("Mureq-S Critical Error: ") + mureq::MessageText(c.message);
    EXPECT_NE(fixture.ServerErrorText().find(line), std::string::npos) << fixture.ServerErrorText();
}

// Message 14 is for a readable file with the wrong contents; 13 covers the paths that do not lead
// to a usable file.
INSTANTIATE_TEST_SUITE_P(Files, MusicServerRefusedTest,
                         ::testing::Values(RefusedCase{"notVorbis", 14}, RefusedCase{"missing", 13},
                                           RefusedCase{"pathWithoutEnd", 13},
                                           RefusedCase{"fifo", 13}, RefusedCase{"folder", 13}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MusicServerTest, RefusedFilesLeaveNoDescriptorOpen) {
    fs::path text = fixture.dir() / "notes.ogg";
    std::ofstream(text) << "plain text\n";
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // On Linux this folder has one entry for each descriptor the server holds open.
    fs::path fds = fs::path("/proc") / std::to_string(server->Pid()) / "fd";
    auto count = [&] {
        return std::distance(fs::directory_iterator(fds), fs::directory_iterator());
    };
    // One refusal comes before the first count, so anything the server opens once and keeps on
    // first use is already included. After that, a single leaked descriptor per refusal would add
    // ten.
    ASSERT_TRUE(game.Do(1, 0, text.string()));
    auto before = count();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(game.Do(1, 0, text.string()));
    EXPECT_EQ(count(), before);
    ASSERT_NO_FATAL_FAILURE(QuitServer());
}

class MusicServerCommandTest : public MusicServerTest, public ::testing::WithParamInterface<int> {};

// Sends the number once while stopped and once while playing, so an unintended start, stop or quit
// would show in the status. The 1.5 s track is long enough to be still playing when it is read.
TEST_P(MusicServerCommandTest, IsClearedWithoutEffect) {
    fs::path file = Track("tone", {2, 44100, 66150, 440.0, 0.5});
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_TRUE(game.Do(GetParam()));
    EXPECT_EQ(game.Read().stopped, 1);
    ASSERT_TRUE(game.Play(file));
    ASSERT_TRUE(game.Do(GetParam()));
    Status s = game.Read();
    EXPECT_EQ(s.stopped, 0);
    EXPECT_EQ(s.length, 1);
    EXPECT_TRUE(server->Running());
    ASSERT_NO_FATAL_FAILURE(QuitServer());
}

INSTANTIATE_TEST_SUITE_P(Values, MusicServerCommandTest,
                         ::testing::Values(6, 7, -1, 1000, INT32_MIN), [](const auto& testInfo) {
                             // Test names may not contain a minus sign, so -1 becomes
                             // "commandMinus1". Widening to long long comes before abs because the
                             // absolute value of INT32_MIN does not fit in an int.
                             return "command" + std::string(testInfo.param < 0 ? "Minus" : "") +
                                    std::to_string(
                                        std::abs(static_cast<long long>(testInfo.param)));
                         });

// In process: a start-up failure lets the mutex go before its box, so a game
// waiting on the mutex does not freeze behind the box.
TEST(MusicServerStartUp, AFailureReleasesTheMutexBeforeItsBox) {
    TempFolder folder("music_startup");
    // Set before the runtime folder is first used here, so that the mutex and the mapping are
    // looked for in this test's own folder.
    const testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().string());
    const testsupport::ScopedEnv boxesShown("VANTORRA_NO_DIALOGS", std::nullopt);
    // A folder in the mapping file's place makes the mapping fail (message 4).
    fs::create_directories(platform::RuntimeDir() / "mureqMapping.map");
    std::vector<std::string> shown;
    bool mutexFree = false;
    // The presenter is called while Run is still inside its failure path, so trying the mutex here
    // shows its state at the moment the box would be on screen. Trying it after Run returned would
    // prove nothing about the order.
    platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& request) {
        shown.push_back(request.caption + "|" + request.text);
        auto probe = platform::NamedMutex::Open("mureqMutex");
        mutexFree = probe->TryLock();
        // Answers the box at once, so Run can return without a user.
        return request.defaultResult;
    });
    mureq::MusicServer server;
    EXPECT_EQ(server.Run(), 1);
    // The presenter refers to local variables, so it is taken away before an assertion can leave
    // the test.
    platform::SetMessageBoxPresenter({});
    // Exactly one box, which also makes the access to the first element below valid.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Mureq-S Critical Error|Can not create file mapping (4)");
    EXPECT_TRUE(mutexFree);
}

} // namespace
