// The decoder's read-ahead against ov_read on real files made with oggenc: the
// same bytes in the same order, the same end, and a damaged stream's gaps at the
// same places in the stream.
#include "musicserver/decode_ahead.h"
#include "tests/musicserver/music_test_support.h"
#include "tests/support/files.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace musictest;
using mureq::DecodeAhead;

namespace {

// What a reader gets from a stream: every byte in order, and each negative
// result with the number of bytes that came before it.
struct Stream {
    std::string bytes;
    std::vector<std::pair<std::size_t, long>> failures;
    long steps = 0;
};

// A decoder open on a file for as long as it lives.
class Decoder {
public:
    explicit Decoder(const fs::path& file) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        open_ = f && ov_open_callbacks(f, &vf_, nullptr, 0, OV_CALLBACKS_DEFAULT) == 0;
        if (f && !open_)
            std::fclose(f);
    }
    ~Decoder() {
        if (open_)
            ov_clear(&vf_);
    }
    bool open() const { return open_; }
    OggVorbis_File& get() { return vf_; }

private:
    OggVorbis_File vf_{};
    bool open_ = false;
};

// Reads to the end with `read` (one step: count, 0 or negative, into *bytes);
// gives up after many failures in a row, as the server does.
template <typename Read> Stream ReadAll(Read read) {
    Stream stream;
    int failuresInARow = 0;
    for (;;) {
        const char* bytes = nullptr;
        const long got = read(&bytes);
        ++stream.steps;
        if (got == 0)
            break;
        if (got < 0) {
            stream.failures.emplace_back(stream.bytes.size(), got);
            if (++failuresInARow >= 256)
                break;
            continue;
        }
        failuresInARow = 0;
        stream.bytes.append(bytes, static_cast<std::size_t>(got));
    }
    return stream;
}

Stream ReadWithOvRead(const fs::path& file) {
    Decoder decoder(file);
    EXPECT_TRUE(decoder.open());
    char buffer[4096];
    int section = 0;
    return ReadAll([&](const char** bytes) {
        *bytes = buffer;
        return ov_read(&decoder.get(), buffer, sizeof buffer, 0, 2, 1, &section);
    });
}

Stream ReadAhead(const fs::path& file, std::size_t step) {
    Decoder decoder(file);
    EXPECT_TRUE(decoder.open());
    DecodeAhead ahead;
    int section = 0;
    std::size_t largest = 0;
    Stream stream = ReadAll([&](const char** bytes) {
        const long got = ahead.Next(decoder.get(), step, &section, bytes);
        largest = std::max(largest, got > 0 ? static_cast<std::size_t>(got) : 0);
        return got;
    });
    EXPECT_LE(largest, step);
    // The end stays the end.
    const char* bytes = nullptr;
    EXPECT_EQ(ahead.Next(decoder.get(), step, &section, &bytes), 0);
    return stream;
}

std::size_t ClippedSamples(const std::string& bytes) {
    std::size_t clipped = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int sample = static_cast<std::int16_t>(
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        clipped += sample == 32767 || sample == -32768;
    }
    return clipped;
}

struct TrackCase {
    const char* name;
    Tone tone;
    std::size_t step;
};

void PrintTo(const TrackCase& track, std::ostream* out) {
    *out << track.name;
}

class DecodeAheadTest : public ::testing::TestWithParam<TrackCase> {
protected:
    TempFolder folder{"music_decode_ahead"};
};

TEST_P(DecodeAheadTest, GivesTheDecodersBytesExactly) {
    const fs::path file = folder.Path() / "track.ogg";
    MakeOgg(file, GetParam().tone);
    const Stream expected = ReadWithOvRead(file);
    const Stream got = ReadAhead(file, GetParam().step);
    // More than the first run ahead: the second run begins inside the track.
    ASSERT_GT(expected.bytes.size(), DecodeAhead::kFirstAheadBytes);
    EXPECT_TRUE(got.bytes == expected.bytes);
    EXPECT_TRUE(got.failures.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, DecodeAheadTest,
    ::testing::Values(TrackCase{"stereo", {2, 44100, 6 * 44100, 261.6, 0.4, 0.1}, 4096},
                      TrackCase{"mono", {1, 44100, 3 * 44100, 440.0, 0.5, 0.05}, 4096},
                      TrackCase{"slowStereo", {2, 22050, 5 * 22050, 330.0, 0.5}, 4096},
                      TrackCase{"smallSteps", {2, 44100, 2 * 44100, 261.6, 0.4, 0.1}, 1000}),
    [](const ::testing::TestParamInfo<TrackCase>& track) { return track.param.name; });

TEST(DecodeAhead, ClipsAsTheDecoderDoes) {
    TempFolder folder("music_decode_ahead_loud");
    const fs::path file = folder.Path() / "loud.ogg";
    MakeOgg(file, {2, 44100, 2 * 44100, 3000.0, 0.97, 0.03});
    const Stream expected = ReadWithOvRead(file);
    ASSERT_GT(ClippedSamples(expected.bytes), 0u); // the decoded waves overshoot full scale
    EXPECT_TRUE(ReadAhead(file, 4096).bytes == expected.bytes);
}

TEST(DecodeAhead, FollowsAChainedStreamIntoAnotherChannelCount) {
    TempFolder folder("music_decode_ahead_chain");
    const fs::path mono = folder.Path() / "mono.ogg";
    const fs::path stereo = folder.Path() / "stereo.ogg";
    MakeOgg(mono, {1, 44100, 44100, 440.0, 0.5});
    MakeOgg(stereo, {2, 44100, 2 * 44100, 330.0, 0.5, 0.05});
    const fs::path chained = folder.Path() / "chained.ogg";
    testsupport::WriteFile(chained, testsupport::ReadFile(mono) + testsupport::ReadFile(stereo) +
                                        testsupport::ReadFile(mono));
    const Stream expected = ReadWithOvRead(chained);
    EXPECT_TRUE(ReadAhead(chained, 4096).bytes == expected.bytes);
}

TEST(DecodeAhead, GivesADamagedStreamsGapsWhereTheyCame) {
    TempFolder folder("music_decode_ahead_damaged");
    const fs::path file = folder.Path() / "damaged.ogg";
    MakeOgg(file, {2, 44100, 4 * 44100, 261.6, 0.4, 0.1});
    std::string bytes = testsupport::ReadFile(file);
    for (double at : {0.3, 0.6})
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * at), 300, '\x55');
    testsupport::WriteFile(file, bytes);
    const Stream expected = ReadWithOvRead(file);
    ASSERT_FALSE(expected.failures.empty());
    const Stream got = ReadAhead(file, 4096);
    EXPECT_TRUE(got.bytes == expected.bytes);
    EXPECT_EQ(got.failures, expected.failures);
}

TEST(DecodeAhead, StartsAgainAfterClear) {
    TempFolder folder("music_decode_ahead_clear");
    const fs::path file = folder.Path() / "track.ogg";
    MakeOgg(file, {2, 44100, 44100, 440.0, 0.5});
    const Stream expected = ReadWithOvRead(file);
    DecodeAhead ahead;
    int section = 0;
    const char* bytes = nullptr;
    {
        Decoder first(file);
        ASSERT_TRUE(first.open());
        ASSERT_GT(ahead.Next(first.get(), 4096, &section, &bytes), 0);
    }
    ahead.Clear(); // what the first decoder left ahead is gone
    Decoder second(file);
    ASSERT_TRUE(second.open());
    const Stream got =
        ReadAll([&](const char** out) { return ahead.Next(second.get(), 4096, &section, out); });
    EXPECT_TRUE(got.bytes == expected.bytes);
}

} // namespace

// A stream's first sound waits for one second's decoding, not for four; a
// stream begun again after Clear starts with one second again.
TEST(DecodeAhead, DecodesOneSecondAtTheStartOfAStreamAndFourAfterIt) {
    TempFolder folder("music_decode_ahead_runs");
    const fs::path file = folder.Path() / "track.ogg";
    MakeOgg(file, {2, 44100, 8 * 44100, 261.6, 0.4, 0.1});
    constexpr ogg_int64_t kSecond = 44100;
    constexpr ogg_int64_t kStepFrames = DecodeAhead::kStepBytes / 4;
    DecodeAhead ahead;
    int section = 0;
    const char* bytes = nullptr;
    for (int stream = 0; stream < 2; ++stream) {
        SCOPED_TRACE(stream);
        ahead.Clear();
        Decoder decoder(file);
        ASSERT_TRUE(decoder.open());
        ASSERT_GT(ahead.Next(decoder.get(), DecodeAhead::kFirstAheadBytes, &section, &bytes), 0);
        const ogg_int64_t first = ov_pcm_tell(&decoder.get());
        EXPECT_GE(first, kSecond);
        EXPECT_LE(first, kSecond + kStepFrames);
        // What is left of the first run is handed out first; then the second runs.
        ogg_int64_t second = first;
        while (second == first && ahead.Next(decoder.get(), 4096, &section, &bytes) > 0)
            second = ov_pcm_tell(&decoder.get());
        EXPECT_GE(second, first + 4 * kSecond);
        EXPECT_LE(second, first + 4 * kSecond + kStepFrames);
    }
}
