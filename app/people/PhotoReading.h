#pragma once
// PhotoReading: a picked photo or logo read and made small (PersonPhoto::read: decoded, scaled,
// written as JPEG) on the picture worker, so a large picture never holds up the window. One at a
// time per screen: while a file is being read another is not taken. The outcome, the kept bytes
// or the sentence of the refusal, comes back on the screen's thread while the screen is there.
//
// Thread-safety: made, used and destroyed on the owner's thread.

#ifndef Q_MOC_RUN
#include "kit/Result.h"
#endif
#include "controls/ScreenWork.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

namespace vorstel {

class PhotoReading {
public:
    using Kept = Result<std::vector<std::uint8_t>, QString>;

    // `owner` is the screen's model, whose thread the outcome comes back on.
    explicit PhotoReading(QObject& owner);

    // True from `read` until its outcome has come back.
    bool busy() const { return busy_; }
    // Reads `file` on the worker, then runs `done` with what it gave on the owner's thread (busy()
    // already false there). False, and nothing started, while a read is under way.
    bool read(const QUrl& file, std::function<void(Kept kept)> done);

    // The worker pictures are read on, for the program's life (tests hold it).
    static SerialQueue& worker();

private:
    ScreenWork work_;
    bool busy_ = false;
};

}  // namespace vorstel
