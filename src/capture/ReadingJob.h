#pragma once
// ReadingJob: what a long document reading sees while it runs on a worker: the text recognition
// engine of that worker (none when the engine's data is missing), whether the person cancelled it
// (or the service is shutting down), and where to report how many pages are done.
//
// Readings check isCancelled between pages and stop there; a page in progress is finished.
//
// Thread-safety: made and used on the one worker that runs the reading. The progress function is
// called there too; ReceiptOCRService's passes the figures on to the main queue.

#include "capture/RecognizedPage.h"
#include "capture/TextRecognizer.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

namespace vorstel {

class ReadingJob {
public:
    using Progress = std::function<void(int pagesDone, int pagesTotal)>;

    explicit ReadingJob(TextRecognizer* recognizer, std::stop_token stop = {}, Progress progress = {},
                        std::stop_token shutdown = {})
        : recognizer_(recognizer),
          stop_(std::move(stop)),
          shutdown_(std::move(shutdown)),
          progress_(std::move(progress)) {}

    bool isCancelled() const { return stop_.stop_requested() || shutdown_.stop_requested(); }

    void reportProgress(int pagesDone, int pagesTotal) const {
        if (progress_) progress_(pagesDone, pagesTotal);
    }

    // What the engine reads in the picture; nothing without an engine or when recognition failed.
    std::optional<RecognizedPage> recognize(const PageImage& image) const {
        if (recognizer_ == nullptr) return std::nullopt;
        return recognizer_->recognize(image);
    }

    bool hasRecognizer() const { return recognizer_ != nullptr; }

private:
    TextRecognizer* recognizer_;
    std::stop_token stop_;
    std::stop_token shutdown_;
    Progress progress_;
};

}  // namespace vorstel
