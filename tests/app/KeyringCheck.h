#pragma once
// Whether a desktop keyring answers on this session bus: the keyring tests run inside
// tests/app/with-keyring.sh, which starts one unlocked in a private bus, and skip elsewhere.

#include "keyring/KeyringSecretStore.h"

#include <cstdint>
#include <vector>

namespace vorstel::testing {

// A keyring that keeps an item and gives it back, or none.
inline bool keyringWorks() {
    KeyringSecretStore keyring(std::chrono::seconds(5));
    if (!keyring.isAvailable()) return false;
    const std::vector<std::uint8_t> probe{1, 2, 3};
    auto written = keyring.write("com.vorstel.test", "probe", probe);
    KeyringSecretStore fresh(std::chrono::seconds(5));  // asks the keyring, not a copy of the write
    auto back = fresh.read("com.vorstel.test", "probe");
    (void)keyring.remove("com.vorstel.test", "probe");
    return written.ok() && back.ok() && back.value() == std::optional(probe);
}

}  // namespace vorstel::testing

#define skipWithoutKeyring() \
    if (!keyringWorks())     \
    GTEST_SKIP() << "No desktop keyring answers on the session bus; CTest runs this inside tests/app/with-keyring.sh"
