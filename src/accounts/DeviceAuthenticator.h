#pragma once
// DeviceAuthenticator: asks the computer to confirm that the person at it is its owner, for the
// app lock. The window's implementation checks the login password of the signed-in user.
//
// Thread-safety: main thread. authenticate() returns at once and calls `done` later, on the main
// thread, exactly once; never from inside the call itself.

#include <functional>
#include <string>

namespace vorstel {

enum class DeviceAuthResult {
    success,      // the owner was confirmed
    failed,       // refused, or any error other than a cancellation
    cancelled,    // the person, the application or the system dismissed the prompt
    unavailable,  // the computer cannot confirm its owner: no prompt was shown
};

class DeviceAuthenticator {
public:
    virtual ~DeviceAuthenticator() = default;

    // Whether the computer can ask for device-owner authentication now.
    virtual bool isAvailable() const = 0;
    // Shows the prompt with `reason` and answers how it ended.
    virtual void authenticate(const std::string& reason, std::function<void(DeviceAuthResult)> done) = 0;
};

}  // namespace vorstel
