/*
 * Runs one picture read at a time for its owner: the file is read on a shared worker queue and the
 * outcome handed back through ScreenWork.
 */
#include "people/PhotoReading.h"

#include "people/PersonPhoto.h"

#include <memory>
#include <utility>

namespace vorstel {

PhotoReading::PhotoReading(QObject& owner) : work_(owner, worker()) {}

SerialQueue& PhotoReading::worker() {
    // Created on first use and never deleted, so no static destructor tears it down at exit.
    static SerialQueue* const queue = new SerialQueue("com.vorstel.picture-import");
    return *queue;
}

bool PhotoReading::read(const QUrl& file, std::function<void(Kept kept)> done) {
    if (busy_) return false;
    busy_ = true;
    work_.run([file] { return std::make_shared<Kept>(PersonPhoto::read(file)); },
              [this, done = std::move(done)](const std::shared_ptr<Kept>& kept) {
                  // Cleared before done runs, so done may start another read and signals sent from
                  // it show busy() as false.
                  busy_ = false;
                  done(std::move(*kept));
              });
    return true;
}

}  // namespace vorstel
