// Fuzz target for the file secret store: a service's file under the secrets folder is read on every
// call, and whatever it holds must never crash the reader or cost a secret. A file that reads keeps
// every secret through a write and a removal of another account (each rewrites the whole file); a
// file that does not read is refused by every call and never replaced.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "platform/AtomicFile.h"
#include "platform/SecretStore.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace {

constexpr std::string_view kService = "com.vorstel.local-security";
constexpr std::string_view kProbe = "fuzz.probe";

using Secrets = std::map<std::string, std::optional<std::vector<std::uint8_t>>>;

}  // namespace

VORSTEL_FUZZ_TARGET(SecretFileFuzz) {
    vorstel::fuzzing::silenceLog();
    static const vorstel::fuzzing::ScratchFolder folder;
    folder.clear();

    vorstel::FileSecretStore store(folder.path());
    const auto file = store.fileFor(kService).value();
    const std::string_view bytes = vorstel::fuzzing::inputText(data, size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    const std::vector<std::uint8_t> secret{0, 1, 2, 0xFF};
    auto probe = store.read(kService, kProbe);
    if (!probe) {
        VORSTEL_FUZZ_CHECK(probe.error().status == vorstel::kSecretStoreDecodeError);
        VORSTEL_FUZZ_CHECK(!store.write(kService, kProbe, secret));
        VORSTEL_FUZZ_CHECK(!store.remove(kService, kProbe));
        VORSTEL_FUZZ_CHECK(vorstel::readFile(file).value() == bytes);
        return 0;
    }

    // The accounts the file names (the file is a JSON object, or the read would have failed).
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    VORSTEL_FUZZ_CHECK(document.is_object());
    Secrets before;
    for (const auto& [account, value] : document.items()) {
        auto read = store.read(kService, account);
        VORSTEL_FUZZ_CHECK(read.ok() && read->has_value());
        before[account] = *read;
    }

    VORSTEL_FUZZ_CHECK(store.write(kService, kProbe, secret).ok());
    VORSTEL_FUZZ_CHECK(store.read(kService, kProbe).value() == secret);
    VORSTEL_FUZZ_CHECK(store.remove(kService, kProbe).ok());
    VORSTEL_FUZZ_CHECK(!store.read(kService, kProbe).value().has_value());
    for (const auto& [account, value] : before) {
        if (account == kProbe) continue;
        VORSTEL_FUZZ_CHECK(store.read(kService, account).value() == value);
    }
    return 0;
}
