// The sound layer and the buffer cache on a real SDL device (the disk driver).
#include "musicserver/buffer_cache.h"
#include "musicserver/sound.h"
#include "musicserver/volume.h"
#include "tests/musicserver/music_test_support.h"

#include <SDL.h>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace musictest;
using namespace std::chrono_literals;
using mureq::BufferCache;
using mureq::BufferDescription;
using mureq::LockedRegion;
using mureq::SoundBuffer;
using mureq::SoundDevice;
using mureq::WaveFormat;

namespace {

// Gives each test a real device whose output goes to a file in the test's own folder. Buffers
// created in a test body are destroyed before TearDown closes the device.
class SoundTest : public ::testing::Test {
protected:
    // SDL takes the driver and the file name from the environment, so both are set before the
    // audio subsystem and the device are opened. The format is checked because the tests below
    // calculate with 44100 Hz stereo.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        std::string error;
        device = SoundDevice::Open(&error);
        ASSERT_TRUE(device) << error;
        EXPECT_EQ(device->rate(), 44100);
        EXPECT_EQ(device->channels(), 2);
        ASSERT_TRUE(device->Start());
    }
    // The device has to close before SDL's audio is shut down. Resetting it again does no harm
    // when a test has already done so to finish the file.
    void TearDown() override {
        device.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    fs::path output() const { return folder.Path() / "device.raw"; }

    std::unique_ptr<SoundBuffer> Buffer(std::uint16_t channels, std::uint32_t rate,
                                        std::uint32_t bytes) {
        BufferDescription description;
        description.bufferBytes = bytes;
        description.format = WaveFormat::Pcm16(channels, rate);
        return device->CreateBuffer(description, nullptr);
    }

    // Polls every 5 ms. The condition comes before the deadline, so it is tested at least once,
    // even with a timeout of zero.
    static bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    // Declared before the device and thus destroyed after it, so the folder is still there while
    // the device may be writing.
    TempFolder folder{"music_sound"};
    std::unique_ptr<SoundDevice> device;
};

TEST_F(SoundTest, LockWrapsIntoTwoPartsAndRefusesOutsideTheBuffer) {
    auto buffer = Buffer(2, 44100, 352800);
    ASSERT_TRUE(buffer);
    LockedRegion region;
    // From 352000 there are 800 bytes to the end of the buffer; the other 4096 - 800 = 3296
    // continue at its start.
    ASSERT_TRUE(buffer->Lock(352000, 4096, &region));
    EXPECT_EQ(region.bytes1, 800u);
    EXPECT_EQ(region.bytes2, 3296u);
    EXPECT_EQ(region.part2, region.part1 - 352000); // the second part starts the buffer
    buffer->Unlock(region);
    ASSERT_TRUE(buffer->Lock(0, 4096, &region));
    EXPECT_EQ(region.bytes1, 4096u);
    EXPECT_EQ(region.part2, nullptr);
    buffer->Unlock(region);
    // The size itself is already outside as an offset, since the last valid one is 352799. A
    // length may equal the whole buffer but not exceed it.
    EXPECT_FALSE(buffer->Lock(352800, 4, &region));
    EXPECT_FALSE(buffer->Lock(0, 352801, &region));
    // After a refusal the region holds no pointer that could be written through by mistake.
    EXPECT_EQ(region.part1, nullptr);
}

TEST_F(SoundTest, ABufferInTheDeviceFormatArrivesUnchanged) {
    const std::uint32_t bytes = 17640; // 0.1 s
    auto buffer = Buffer(2, 44100, bytes);
    ASSERT_TRUE(buffer);
    Samples pattern(bytes / 2);
    // A pattern between -29999 and 30000 in which neighbours differ widely, so a lost, swapped or
    // repeated sample shows. Its first value, -29999, and its last, 27662, are not zero, so
    // trimming the silence removes nothing of it.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::int16_t>((i * 7919) % 60000 - 30000 + 1);
    LockedRegion region;
    ASSERT_TRUE(buffer->Lock(0, bytes, &region));
    std::memcpy(region.part1, pattern.data(), bytes);
    buffer->Unlock(region);
    ASSERT_TRUE(buffer->Play(false));
    ASSERT_TRUE(WaitUntil([&] { return !buffer->playing(); }, 3s));
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u); // a one-shot buffer halts at its end
    std::this_thread::sleep_for(100ms);
    // The buffer goes first because it was created by the device.
    buffer.reset();
    device.reset(); // closes the output file
    Samples got = ReadSamples(output());
    Span g = NonSilent(got, 2);
    ASSERT_EQ(g.end - g.begin, pattern.size());
    EXPECT_TRUE(Samples(got.begin() + g.begin, got.begin() + g.end) == pattern);
}

TEST_F(SoundTest, ThePositionAdvancesWhilePlayingAndStaysWhenHalted) {
    auto buffer = Buffer(2, 44100, 352800);
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(buffer->Play(true));
    ASSERT_TRUE(WaitUntil([&] { return buffer->GetCurrentPosition() > 0; }, 2s));
    buffer->Stop();
    std::uint32_t halted = buffer->GetCurrentPosition();
    EXPECT_EQ(halted % 4, 0u);
    // A buffer that kept playing would move on by 26460 bytes in this time.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(buffer->GetCurrentPosition(), halted);
    EXPECT_TRUE(buffer->SetCurrentPosition(1001));
    EXPECT_EQ(buffer->GetCurrentPosition(), 1000u); // whole frames
    // An offset equal to the buffer size is refused, just as in Lock.
    EXPECT_FALSE(buffer->SetCurrentPosition(352800));
    // A converted buffer moves at its own rate: 22050 Hz mono takes a quarter.
    auto slow = Buffer(1, 22050, 352800);
    ASSERT_TRUE(slow);
    ASSERT_TRUE(slow->Play(true));
    // 22050 Hz mono uses 44100 bytes a second, so this position is reached after about half a
    // second of sound.
    ASSERT_TRUE(WaitUntil([&] { return slow->GetCurrentPosition() > 22050; }, 3s));
    slow->Stop();
}

// The refused values lie just above 0 and just below -10000. They are not clamped, and the volume
// set before them stays in force.
TEST_F(SoundTest, VolumeOutsideTheDeviceRangeIsRefused) {
    auto buffer = Buffer(2, 44100, 352800);
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(buffer->SetVolume(-19));
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_FALSE(buffer->SetVolume(-10001));
    EXPECT_EQ(buffer->GetVolume(), -19);
}

// Get returns the same pointer for a format it already has and makes that buffer the current one.
// The early pointers must stay valid while the cache grows, since callers keep them.
TEST_F(SoundTest, TheCacheKeepsOneBufferPerFormat) {
    BufferCache cache(*device);
    SoundBuffer* stereo = cache.Get(2, 44100);
    SoundBuffer* mono = cache.Get(1, 44100);
    ASSERT_TRUE(stereo && mono);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.current(), mono);

    // 44100 Hz stereo and mono reuse the start-up buffers...
    EXPECT_EQ(cache.Get(2, 44100), stereo);
    EXPECT_EQ(cache.current(), stereo);
    EXPECT_EQ(cache.Get(1, 44100), mono);
    EXPECT_EQ(cache.size(), 2u);
    // ...22050 Hz makes a third, kept for later.
    SoundBuffer* slow = cache.Get(2, 22050);
    ASSERT_TRUE(slow);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.Get(2, 44100), stereo);
    EXPECT_EQ(cache.Get(2, 22050), slow);
    EXPECT_EQ(cache.size(), 3u);

    // Entries keep the order in which they were added, so the third format is at index 2. A frame
    // is 2 channels * 2 bytes = 4, and 22050 * 4 = 88200 bytes a second. The buffer size is fixed,
    // so at this rate it holds four seconds, not two.
    const BufferCache::Entry& entry = cache.entry(2);
    EXPECT_EQ(entry.format.formatTag, 1);
    EXPECT_EQ(entry.format.channels, 2);
    EXPECT_EQ(entry.format.samplesPerSec, 22050u);
    EXPECT_EQ(entry.format.blockAlign, 4);
    EXPECT_EQ(entry.format.avgBytesPerSec, 88200u);
    EXPECT_EQ(entry.format.bitsPerSample, 16);
    EXPECT_EQ(entry.description.size, 36u);
    EXPECT_EQ(entry.description.flags, 0x8080u);
    EXPECT_EQ(entry.description.bufferBytes, 352800u);

    // A format the device cannot take adds nothing and keeps the current one.
    EXPECT_EQ(cache.Get(9, 44100), nullptr);
    // A failed Get must not disturb the buffer in use, so the count and the current entry are
    // checked as well as the null result.
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.current(), slow);
}

struct LevelCase {
    int level;
    int volume;
};

class VolumeFormulaTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(VolumeFormulaTest, GivesTheKnownValues) {
    EXPECT_EQ(mureq::VolumeFromLevel(GetParam().level), GetParam().volume);
}

// The scale is far from linear: level 50 gives -13.66 dB, level 10 gives -44.34 dB and level 1
// gives -78.43 dB.
INSTANTIATE_TEST_SUITE_P(Levels, VolumeFormulaTest,
                         ::testing::Values(LevelCase{100, 0}, LevelCase{99, -19},
                                           LevelCase{50, -1366}, LevelCase{0, -9230},
                                           LevelCase{10, -4434}, LevelCase{1, -7843}));

// The formula does not clamp its input. A level outside 0 to 100 gives a volume outside the
// device's range, which SetVolume refuses, so the old volume stays.
TEST(VolumeFormula, LevelsOutsideTheRangeFallOutsideTheDeviceRange) {
    EXPECT_GT(mureq::VolumeFromLevel(101), mureq::kVolumeMax);
    EXPECT_LT(mureq::VolumeFromLevel(-1), mureq::kVolumeMin);
    int below = mureq::VolumeFromLevel(-5); // a logarithm of a negative number
    // Either side will do, since values beyond both ends are refused.
    EXPECT_TRUE(below > mureq::kVolumeMax || below < mureq::kVolumeMin);
}

} // namespace
