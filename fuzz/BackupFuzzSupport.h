#pragma once
// What the backup readers' fuzz targets share: the device key the sealed seeds of
// fuzz/seeds/backupcontainer/ were made with (bytes 0, 1, …, 31).

#include "platform/Crypto.h"

#include <cstddef>
#include <cstdint>

namespace vorstel::fuzzing {

inline crypto::SymmetricKey seedDeviceKey() {
    crypto::SymmetricKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
    return key;
}

}  // namespace vorstel::fuzzing
