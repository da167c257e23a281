/*
 * Turns a blocking secret store into one that answers through a callback, in two ways. The
 * immediate form calls the store on the caller's thread and passes the result straight to the
 * callback. The queued form packs each call into a task for its own serial worker, so a read
 * requested after a write to the same account runs after that write.
 */
#include "platform/SecretRequests.h"

#include <string>

namespace vorstel {

// MARK: ImmediateSecretRequests

std::optional<SecretRequests::ReadAnswer> ImmediateSecretRequests::knownRead(std::string_view service,
                                                                             std::string_view account) {
    return store_.read(service, account);
}

// The store's call has returned before done is entered, so done may make another request without
// meeting a lock the store held for this one.
void ImmediateSecretRequests::requestRead(std::string_view service, std::string_view account, ReadDone done) {
    done(store_.read(service, account));
}

void ImmediateSecretRequests::requestWrite(std::string_view service, std::string_view account,
                                           std::vector<std::uint8_t> bytes, ChangeDone done) {
    done(store_.write(service, account, bytes));
}

void ImmediateSecretRequests::requestRemove(std::string_view service, std::string_view account, ChangeDone done) {
    done(store_.remove(service, account));
}

// MARK: QueuedSecretRequests

QueuedSecretRequests::QueuedSecretRequests(std::shared_ptr<SecretStore> store, MainQueue& main)
    : store_(std::move(store)), main_(main) {}

// The names are copied into owned strings because the caller's text may be gone by the time the
// worker runs; the shared pointer keeps the store alive until then.
void QueuedSecretRequests::requestRead(std::string_view service, std::string_view account, ReadDone done) {
    worker_.async([store = store_, service = std::string(service),
                   account = std::string(account)] { return store->read(service, account); },
                  main_, std::move(done));
}

void QueuedSecretRequests::requestWrite(std::string_view service, std::string_view account,
                                        std::vector<std::uint8_t> bytes, ChangeDone done) {
    // The task owns the bytes, and the span handed to the store points into them while the write
    // runs.
    worker_.async([store = store_, service = std::string(service), account = std::string(account),
                   bytes = std::move(bytes)] { return store->write(service, account, bytes); },
                  main_, std::move(done));
}

void QueuedSecretRequests::requestRemove(std::string_view service, std::string_view account, ChangeDone done) {
    worker_.async([store = store_, service = std::string(service),
                   account = std::string(account)] { return store->remove(service, account); },
                  main_, std::move(done));
}

}  // namespace vorstel
