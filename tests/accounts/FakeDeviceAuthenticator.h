#pragma once
// A device-owner check the test answers by hand: it notes each prompt's reason and keeps the
// callback until answer() is called. An unavailable one answers `unavailable` at answer() too.

#include "accounts/DeviceAuthenticator.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {

class FakeDeviceAuthenticator final : public DeviceAuthenticator {
public:
    bool available = true;
    std::vector<std::string> reasons;

    bool isAvailable() const override { return available; }
    void authenticate(const std::string& reason, std::function<void(DeviceAuthResult)> done) override {
        reasons.push_back(reason);
        pending_.push_back(std::move(done));
    }
    bool pending() const { return !pending_.empty(); }
    void answer(DeviceAuthResult result) {
        auto waiting = std::exchange(pending_, {});
        for (auto& done : waiting) done(result);
    }

private:
    std::vector<std::function<void(DeviceAuthResult)>> pending_;
};

}  // namespace vorstel::testing
