#pragma once
// SecretRequests: a secret store asked without waiting for it. Each request hands its answer to
// `done` later, never inside a caller that may not wait (the window's thread handling an event);
// the answers are the ones SecretStore's calls give.
//
//   ImmediateSecretRequests  over a store that answers at once (in memory, a file beside the
//                            books): `done` runs within the call.
//   QueuedSecretRequests     over any store, asked on a worker thread of its own, one request at a
//                            time in the order made; `done` is posted to the main queue.
//
// A store that has its own asynchronous form (the desktop keyring) implements this interface too.
//
// Thread-safety: requests may be made from any thread; a request's answer reaches its `done` once.

#include "platform/MainQueue.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class SecretRequests {
public:
    using ReadAnswer = Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError>;
    using ChangeAnswer = Result<void, SecretStoreError>;
    using ReadDone = std::function<void(ReadAnswer)>;
    using ChangeDone = std::function<void(ChangeAnswer)>;

    virtual ~SecretRequests() = default;
    // A read's answer when it is known here without asking the store (nothing otherwise); for a
    // caller that must know at once, such as a screen's first frame.
    virtual std::optional<ReadAnswer> knownRead(std::string_view service, std::string_view account) = 0;
    virtual void requestRead(std::string_view service, std::string_view account, ReadDone done) = 0;
    virtual void requestWrite(std::string_view service, std::string_view account, std::vector<std::uint8_t> bytes,
                              ChangeDone done) = 0;
    virtual void requestRemove(std::string_view service, std::string_view account, ChangeDone done) = 0;
};

class ImmediateSecretRequests final : public SecretRequests {
public:
    explicit ImmediateSecretRequests(SecretStore& store) : store_(store) {}

    std::optional<ReadAnswer> knownRead(std::string_view service, std::string_view account) override;
    void requestRead(std::string_view service, std::string_view account, ReadDone done) override;
    void requestWrite(std::string_view service, std::string_view account, std::vector<std::uint8_t> bytes,
                      ChangeDone done) override;
    void requestRemove(std::string_view service, std::string_view account, ChangeDone done) override;

private:
    SecretStore& store_;
};

class QueuedSecretRequests final : public SecretRequests {
public:
    // `main` must outlive this; the destructor lets the requests already made finish.
    QueuedSecretRequests(std::shared_ptr<SecretStore> store, MainQueue& main);

    std::optional<ReadAnswer> knownRead(std::string_view, std::string_view) override { return std::nullopt; }
    void requestRead(std::string_view service, std::string_view account, ReadDone done) override;
    void requestWrite(std::string_view service, std::string_view account, std::vector<std::uint8_t> bytes,
                      ChangeDone done) override;
    void requestRemove(std::string_view service, std::string_view account, ChangeDone done) override;

private:
    const std::shared_ptr<SecretStore> store_;
    MainQueue& main_;
    SerialQueue worker_{"com.vorstel.secret-requests"};
};

}  // namespace vorstel
