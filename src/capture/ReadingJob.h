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
    // Two lines of bare figures: one could be a reference number printed on its own.
    static constexpr int kFigureOnlyLinesToReread = 2;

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

    // What the engine reads in the picture as lines of text. When the automatic layout reads
    // figures apart from their words (a receipt's prices far to the right), the picture is read
    // again as one column, and that reading is kept if it puts more figures beside words.
    std::optional<RecognizedPage> recognizeText(const PageImage& image) const {
        auto page = recognize(image);
        if (!page || page->figureOnlyLines() < kFigureOnlyLinesToReread) return page;
        auto column = recognizer_->recognizeAsColumn(image);
        if (column && column->labelledFigureLines() > page->labelledFigureLines()) return column;
        return page;
    }

    bool hasRecognizer() const { return recognizer_ != nullptr; }

private:
    TextRecognizer* recognizer_;
    std::stop_token stop_;
    std::stop_token shutdown_;
    Progress progress_;
};

}  // namespace vorstel
