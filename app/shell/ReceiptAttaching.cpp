/*
 * Queues receipt file work on one shared serial worker and brings results back through ScreenWork.
 * Attaching and copying out share one busy flag, so either refuses while the other runs;
 * discarding ignores the flag and just queues behind them.
 */
#include "shell/ReceiptAttaching.h"

#include "kit/Uuid.h"
#include "platform/AtomicFile.h"

#include <utility>

namespace vorstel {

ReceiptAttaching::ReceiptAttaching(QObject& owner) : work_(owner, worker()) {}

SerialQueue& ReceiptAttaching::worker() {
    // Never deleted, so static teardown at program exit does not destroy it.
    static SerialQueue* const queue = new SerialQueue("com.vorstel.receipt-files");
    return *queue;
}

bool ReceiptAttaching::attach(const ReceiptStorageService* receipts, const std::filesystem::path& from, Stored done) {
    if (busy_) return false;
    if (!receipts) {
        // Runs before attach returns, with busy_ still false; true means the request was taken,
        // not that a file was stored.
        done(std::nullopt);
        return true;
    }
    busy_ = true;
    // Every attachment gets a file of its own, so a replacement never overwrites the old file.
    work_.run([folder = *receipts, from]() mutable { return folder.saveReceiptFile(from, Uuid::random()); },
              [this, done = std::move(done)](std::optional<std::string> name) {
                  // Cleared before the callback, so `done` can itself start the next copy.
                  busy_ = false;
                  done(std::move(name));
              });
    return true;
}

bool ReceiptAttaching::copyOut(const std::filesystem::path& from, const std::filesystem::path& to, Copied done) {
    if (busy_) return false;
    busy_ = true;
    work_.run([from, to] { return copyFileInPlace(from, to); },
              [this, done = std::move(done)](std::string failure) {
                  busy_ = false;
                  done(std::move(failure));
              });
    return true;
}

void ReceiptAttaching::discard(const ReceiptStorageService* receipts, std::string name) {
    if (!receipts) return;
    // Posted straight to the worker, not through work_, with its own copies of the folder and
    // name.
    worker().async([folder = *receipts, name = std::move(name)] { static_cast<void>(folder.deleteReceipt(name)); });
}

std::string ReceiptAttaching::copyFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ignored;
    // Saving over the stored file itself would remove it before copying it.
    if (std::filesystem::equivalent(from, to, ignored)) return "that is the stored receipt itself";
    // For "scan.pdf" the copy is staged as "scan.pdf.part" in the same folder; `to` is untouched
    // until the move.
    const std::filesystem::path staged = to.parent_path() / (to.filename().string() + ".part");
    std::error_code error;
    std::filesystem::copy_file(from, staged, std::filesystem::copy_options::overwrite_existing, error);
    std::string failure;
    if (error) {
        failure = error.message();
    } else if (auto moved = moveFileIntoPlace(staged, to); !moved.ok()) {
        failure = moved.error().message;
    } else {
        // The move has already taken the staged file away, so nothing needs removing here.
        return {};
    }
    // Only a file of our own is taken away again, never something else under that name.
    if (std::filesystem::is_regular_file(staged, ignored)) std::filesystem::remove(staged, ignored);
    return failure;
}

}  // namespace vorstel
