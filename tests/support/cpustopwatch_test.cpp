// The growth checks' clock counts the thread's own work, not the time it
// waits.

#include "support/vykcpustopwatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(CpuStopwatch, CountsWorkButNotWaiting) {
    Vyk_CpuStopwatch waiting;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(waiting.Seconds(), 0.1);

    Vyk_CpuStopwatch working;
    volatile unsigned sink = 0;
    // Bounded by the wall clock too, so a clock that never moves fails
    // instead of hanging.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (working.Seconds() < 0.05 && std::chrono::steady_clock::now() < giveUp) sink = sink * 31u + 7u;
    const double spent = working.Seconds();
    EXPECT_GE(spent, 0.05);
    working.Restart();
    EXPECT_LT(working.Seconds(), spent);
}

}  // namespace
