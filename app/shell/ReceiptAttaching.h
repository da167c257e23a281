#pragma once
// ReceiptAttaching: a file the person picks as a receipt or a bill's attachment, copied into the
// receipts folder (ReceiptStorageService::saveReceiptFile) on the receipt worker, so a large photo
// or PDF never holds up the window. One at a time per screen: while a file is being copied another
// is not taken. The stored name, or none when the file could not be stored, comes back on the
// screen's thread while the screen is there. Every screen's copies go through the one worker, so
// the folder's index of given names is written by one thread at a time. A stored receipt copied out
// to a place the person chose (a download) goes through the same worker, one copy at a time with
// the attachments.
//
// Thread-safety: made, used and destroyed on the owner's thread.

#ifndef Q_MOC_RUN
#include "capture/ReceiptStorageService.h"
#endif
#include "controls/ScreenWork.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vorstel {

class ReceiptAttaching {
public:
    using Stored = std::function<void(std::optional<std::string> name)>;
    // Why a copy out failed, or empty when the file is in place.
    using Copied = std::function<void(std::string failure)>;

    // `owner` is the screen's model, whose thread the outcome comes back on.
    explicit ReceiptAttaching(QObject& owner);

    // True from `attach` or `copyOut` until its outcome has come back.
    bool busy() const { return busy_; }
    // Copies `from` into `receipts` as a file of its own on the worker, then runs `done` with its
    // stored name on the owner's thread (busy() already false there); `done` gets none at once
    // without a receipts folder. False, and nothing started, while a copy is under way.
    bool attach(const ReceiptStorageService* receipts, const std::filesystem::path& from, Stored done);
    // Replaces whatever is at `to` with a copy of the stored file `from` on the worker, then runs
    // `done` on the owner's thread. The copy is made beside `to` and then put in its place, so a copy
    // that fails (a full disk, a folder that takes no file) leaves the file that was there whole and
    // nothing beside it. False, and nothing started, while a copy is under way.
    bool copyOut(const std::filesystem::path& from, const std::filesystem::path& to, Copied done);
    // Removes the stored file `name`, which no record names, on the worker; nothing comes back (a
    // file that stays is logged by the storage). Nothing without a receipts folder.
    static void discard(const ReceiptStorageService* receipts, std::string name);
    // The copy itself, on the calling thread: why it failed, or empty.
    static std::string copyFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to);

    // The worker receipt files are copied on, for the program's life (tests hold it).
    static SerialQueue& worker();

private:
    ScreenWork work_;
    bool busy_ = false;
};

}  // namespace vorstel
