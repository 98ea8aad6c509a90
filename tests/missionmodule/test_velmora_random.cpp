// velmora's own random generator: one sequence per thread, starting at 1.
#include "missionmodule/velmora_random.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Draws from velmora::NextRandom on newly started threads and compares the results with fixed
// numbers. A new thread gives a known starting point whatever the calling thread drew before.
// FirstDraws joins its thread before returning, so the vector captured by reference is complete.
std::vector<int> FirstDraws(int count) {
    std::vector<int> draws;
    std::thread([&] {
        for (int i = 0; i < count; ++i)
            draws.push_back(velmora::NextRandom());
    }).join();
    return draws;
}

TEST(VelmoraRandom, AFreshThreadStartsTheSequenceFromOne) {
    EXPECT_EQ(FirstDraws(4), (std::vector<int>{41, 18467, 6334, 26500}));
}

TEST(VelmoraRandom, ThreadsDoNotShareTheirState) {
    // Draws on this thread do not move another thread's sequence.
    for (int i = 0; i < 10; ++i)
        velmora::NextRandom();
    // One vector per thread, as both may append at the same time without a lock.
    std::vector<int> a, b;
    std::thread first([&] {
        for (int i = 0; i < 3; ++i)
            a.push_back(velmora::NextRandom());
    });
    std::thread second([&] {
        for (int i = 0; i < 3; ++i)
            b.push_back(velmora::NextRandom());
    });
    first.join();
    second.join();
    EXPECT_EQ(a, (std::vector<int>{41, 18467, 6334}));
    EXPECT_EQ(b, a);
}

TEST(VelmoraRandom, DrawsStayWithin0To32767) {
    std::thread([] {
        for (int i = 0; i < 100000; ++i) {
            const int r = velmora::NextRandom();
            // A failed ASSERT returns from the lambda, which ends the loop at the first bad draw.
            ASSERT_GE(r, 0);
            ASSERT_LE(r, 32767);
        }
    }).join();
}

} // namespace
