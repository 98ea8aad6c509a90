/*
 * Checks that the tick count follows real time in milliseconds and that differences stay right
 * across the 32-bit wrap.
 */
#include "platform/ticks.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

TEST(Ticks, AdvanceWithTheMonotonicClock) {
    std::uint32_t before = platform::TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::uint32_t elapsed = platform::TicksBetween(before, platform::TickCount());
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 60000u);
}

TEST(Ticks, DifferencesSurviveTheWrap) {
    // 16 ticks lead up to the wrap and 16 follow it: 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32.
    EXPECT_EQ(platform::TicksBetween(0xFFFFFFF0u, 0x10u), 0x20u);
    EXPECT_EQ(platform::TicksBetween(0u, 5001u), 5001u);
}
