/*
 * Checks the hand-driven clock, whose time changes only through set and advance, and the system
 * clock, which is compared with the standard library. Dates count seconds from a reference date
 * and convert to and from Unix seconds, so both scales are exercised. One test reads the fake
 * clock while another thread sets it.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorstel {
namespace {

TEST(FakeClock, HoldsStillUntilSetOrAdvanced) {
    FakeClock clock(Date::fromUnixSeconds(1'797'239'700));
    EXPECT_EQ(clock.now().unixSeconds(), 1'797'239'700);
    EXPECT_EQ(clock.now(), clock.now());

    clock.advance(0.25);
    // A quarter is exact in binary, so no rounding creeps into these sums. A negative advance
    // moves the clock back.
    EXPECT_DOUBLE_EQ(clock.now().unixSeconds(), 1'797'239'700.25);
    clock.advance(-60);
    EXPECT_DOUBLE_EQ(clock.now().unixSeconds(), 1'797'239'640.25);

    clock.set(Date::fromReferenceSeconds(0));
    EXPECT_EQ(clock.now().secondsSinceReference, 0);
}

TEST(FakeClock, ReadsFromAnotherThreadSeeWholeValues) {
    FakeClock clock(Date::fromReferenceSeconds(0));
    std::thread setter([&] {
        for (int i = 1; i <= 10'000; ++i) clock.set(Date::fromReferenceSeconds(i));
    });
    double last = 0;
    for (int i = 0; i < 10'000; ++i) {
        double seen = clock.now().secondsSinceReference;
        ASSERT_GE(seen, last) << "the clock only moves forward in this test";
        // Only whole seconds are ever set, so a fraction would mean a value mixed from the bytes
        // of two writes. The cast fits, as the values stop at 10,000.
        ASSERT_EQ(seen, static_cast<double>(static_cast<int>(seen)));
        last = seen;
    }
    setter.join();
    EXPECT_EQ(clock.now().secondsSinceReference, 10'000);
}

TEST(SystemClock, FollowsTheWallClockInReferenceSeconds) {
    using namespace std::chrono;
    auto unixNow = [] { return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count(); };
    // The reading is bracketed by two of the library's own, so no tolerance has to be guessed.
    double before = unixNow();
    Date now = SystemClock().now();
    double after = unixNow();
    EXPECT_GE(now.unixSeconds(), before);
    EXPECT_LE(now.unixSeconds(), after);
    // 2001-01-01 is the reference date, so today is some hundreds of millions of seconds after it.
    EXPECT_GT(now.secondsSinceReference, 7.0e8);
}

}  // namespace
}  // namespace vorstel
