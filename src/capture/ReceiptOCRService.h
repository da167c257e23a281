#pragma once
// ReceiptOCRService: text recognition of pictures and pages, off the main thread.
//
// It owns one worker ("com.vorstel.text-recognition") with one recognition engine, made on the
// worker the first time it is needed and kept there. Readings run on the worker one after another,
// page by page; results come back on the main queue. A reading that cannot recognise (no engine
// data) gives what it would give for a picture without text.
//
//   recognizeText       plain text of one picture: its lines in reading order joined with "\n";
//                       nothing when no text was found (never an empty text)
//   recognizeTableText  table text of page pictures: each page's phrases put into rows
//                       (TableReading, three blanks between cells), the rows of every page joined
//                       with "\n" and no mark between pages; a page without text adds nothing;
//                       nothing when no page had text
//   recognizePicture    a picture file decoded and read as plain text
//   run                 any reading of the document readers (BillPDFReader, BillBatch) on the
//                       worker, with its engine, cancellation and progress
//
// Cancellation: a std::stop_token per reading, looked at between pages; a cancelled reading still
// completes once, with what it says about itself. Destroying the service cancels every reading
// still queued and waits for the one in progress to reach its next page.
//
// Thread-safety: main thread only (calls and completions); the engine lives on the worker.

#include "capture/PageImage.h"
#include "capture/PictureDecoder.h"
#include "capture/ReadingJob.h"
#include "capture/TextRecognizer.h"
#include "kit/Result.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

class ReceiptOCRService {
public:
    using RecognizerFactory = std::function<std::unique_ptr<TextRecognizer>()>;
    using TextCompletion = std::function<void(std::optional<std::string>)>;

    static constexpr const char* kQueueLabel = "com.vorstel.text-recognition";

    // `factory` makes the engine on the worker; by default Tesseract with its English data.
    explicit ReceiptOCRService(MainQueue& main, RecognizerFactory factory = defaultRecognizer());
    ~ReceiptOCRService();
    ReceiptOCRService(const ReceiptOCRService&) = delete;
    ReceiptOCRService& operator=(const ReceiptOCRService&) = delete;

    static RecognizerFactory defaultRecognizer();

    void recognizeText(PageImage image, TextCompletion completion);
    void recognizeTableText(std::vector<PageImage> pages, std::stop_token stop, TextCompletion completion);
    void recognizePicture(std::filesystem::path file,
                          std::function<void(Result<std::optional<std::string>, PictureError>)> completion);

    // Runs `work(job)` on the worker and `completion(result)` on the main queue; `progress`
    // (optional) gets each report of the reading on the main queue.
    template <class Work, class Completion>
    void run(std::stop_token stop, ReadingJob::Progress progress, Work work, Completion completion) {
        worker_->async(
            [this, stop = std::move(stop), progress = onMain(std::move(progress)), work = std::move(work)]() mutable {
                const ReadingJob job(engine(), stop, progress, shutdown_.get_token());
                return work(job);
            },
            main_, std::move(completion));
    }

    // The table reading itself, for the worker: pages in order until cancelled.
    static std::optional<std::string> tableText(const std::vector<PageImage>& pages, const ReadingJob& job);

private:
    // The worker's engine, made on first use; null when it cannot be made (logged once).
    TextRecognizer* engine();
    ReadingJob::Progress onMain(ReadingJob::Progress progress);

    MainQueue& main_;
    RecognizerFactory factory_;
    std::stop_source shutdown_;
    std::unique_ptr<TextRecognizer> recognizer_;  // worker only
    bool engineTried_ = false;                    // worker only
    std::unique_ptr<SerialQueue> worker_;         // last: joined first, while the rest still exists
};

}  // namespace vorstel
