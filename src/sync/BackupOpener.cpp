#include "sync/BackupOpener.h"

#include <openssl/crypto.h>

#include <memory>
#include <utility>

namespace vorstel {

BackupOpener::BackupOpener(MainQueue& main) : main_(main), worker_(std::string(queueLabel)) {}

BackupOpener::~BackupOpener() {
    // Every waiting opening sees the stop at once and a running one within its next few thousand
    // rounds; the worker's own destructor then waits for them.
    closing_.request_stop();
}

std::stop_source BackupOpener::open(std::string file, std::optional<crypto::SymmetricKey> deviceKey,
                                    std::optional<std::string> recoveryKey, Completion done) {
    std::stop_source request;
    worker_.async([this, file = std::move(file), deviceKey, recoveryKey = std::move(recoveryKey),
                   done = std::move(done), asked = request.get_token(), closing = closing_.get_token()]() mutable {
        std::stop_source either;
        std::stop_callback onRequest(asked, [&either] { either.request_stop(); });
        std::stop_callback onClosing(closing, [&either] { either.request_stop(); });
        auto outcome = EncryptedBackup::openUnlessStopped(file, deviceKey, recoveryKey, either.get_token());
        if (recoveryKey) OPENSSL_cleanse(recoveryKey->data(), recoveryKey->size());
        if (deviceKey) OPENSSL_cleanse(deviceKey->data(), deviceKey->size());
        if (!outcome) return;
        // A move-only outcome rides in a shared pointer: a queued task must be copyable.
        auto result = std::make_shared<Outcome>(std::move(*outcome));
        main_.post([done = std::move(done), result, asked, closing] {
            // Asked on the main thread, so a stop requested before this runs is always seen.
            if (asked.stop_requested() || closing.stop_requested()) return;
            done(std::move(*result));
        });
    });
    return request;
}

}  // namespace vorstel
