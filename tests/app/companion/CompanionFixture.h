#pragma once
// A companion character over the in-memory session's books, its notices and fake seconds: tests
// move the seconds on in the 50 ms ticks the window's timer would give.

#include "app/AppFixture.h"

#include "companion/CompanionModel.h"
#include "shell/CompanionBus.h"
#include "shell/StoreBridge.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace vorstel::testing {

class CompanionFixture : public AppFixture {
protected:
    CompanionFixture() : bridge(store()) {}

    // What a character runs on here: the session's settings, clock and calendar, the books, the
    // bus and the fake seconds.
    CompanionModel::Dependencies dependencies(std::uint64_t seed) {
        CompanionModel::Dependencies d;
        d.settings = &session->settings();
        d.clock = clock.get();
        d.calendar = calendar();
        d.bridge = &bridge;
        d.bus = &bus;
        d.seed = seed;
        d.seconds = [this] { return seconds; };
        return d;
    }

    // Moves the fake seconds on by `span`, a tick every 50 ms.
    void pass(CompanionModel& model, double span) {
        const double end = seconds + span;
        while (seconds + 1e-9 < end) {
            seconds = std::min(end, seconds + 0.05);
            model.tick();
        }
    }

    StoreBridge bridge;
    CompanionBus bus;
    double seconds = 1000;
};

}  // namespace vorstel::testing
