#include "shell/ReceiptAttaching.h"

#include "kit/Uuid.h"

#include <utility>

namespace vorstel {

ReceiptAttaching::ReceiptAttaching(QObject& owner) : work_(owner, worker()) {}

SerialQueue& ReceiptAttaching::worker() {
    static SerialQueue* const queue = new SerialQueue("com.vorstel.receipt-files");
    return *queue;
}

bool ReceiptAttaching::attach(const ReceiptStorageService* receipts, const std::filesystem::path& from, Stored done) {
    if (busy_) return false;
    if (!receipts) {
        done(std::nullopt);
        return true;
    }
    busy_ = true;
    // Every attachment gets a file of its own, so a replacement never overwrites the old file.
    work_.run([folder = *receipts, from]() mutable { return folder.saveReceiptFile(from, Uuid::random()); },
              [this, done = std::move(done)](std::optional<std::string> name) {
                  busy_ = false;
                  done(std::move(name));
              });
    return true;
}

}  // namespace vorstel
