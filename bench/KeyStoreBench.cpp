// Device key costs. The ledger asks the key store for its chain key on every append and every
// check, so a warm lookup must stay far below one HKDF derivation; the cold path (read the stored
// master key, derive) is what the first use after start pays.
#include "ledger/LocalKeyStore.h"
#include "platform/Crypto.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace vorstel {
namespace {

std::shared_ptr<InMemorySecretStore> storeWithMasterKey() {
    auto store = std::make_shared<InMemorySecretStore>();
    LocalKeyStore keys(store);
    if (!keys.masterKey(LocalKeyStore::currentKeyId).ok()) return nullptr;
    return store;
}

void BM_DerivedKeyWarmCache(benchmark::State& state) {
    auto store = storeWithMasterKey();
    if (!store) return state.SkipWithError("no master key");
    LocalKeyStore keys(store);
    if (!keys.derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId).ok())
        return state.SkipWithError("derivation failed");
    for (auto _ : state) {
        auto key = keys.derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_DerivedKeyWarmCache);

// A fresh key store each time: one read of the stored master key and one derivation.
void BM_DerivedKeyCold(benchmark::State& state) {
    auto store = storeWithMasterKey();
    if (!store) return state.SkipWithError("no master key");
    for (auto _ : state) {
        LocalKeyStore keys(store);
        auto key = keys.derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_DerivedKeyCold);

void BM_HkdfSha256Derivation(benchmark::State& state) {
    crypto::SymmetricKey master{};
    master.fill(0x11);
    const auto info = crypto::bytesOf(rawValue(LocalKeyStore::Purpose::ledger));
    for (auto _ : state) {
        auto key = crypto::hkdfSha256Key(master, {}, info);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_HkdfSha256Derivation);

}  // namespace
}  // namespace vorstel
