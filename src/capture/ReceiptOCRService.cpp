/*
 * Hands text recognition to a worker: each recognize call moves its picture or file into a closure
 * for run, and the closure reads through the ReadingJob it is given. The engine is made by the
 * factory on first use and kept for later readings.
 */
#include "capture/ReceiptOCRService.h"

#include "capture/TesseractRecognizer.h"
#include "kit/Log.h"

namespace vorstel {

ReceiptOCRService::ReceiptOCRService(MainQueue& main, RecognizerFactory factory)
    : main_(main), factory_(std::move(factory)), worker_(std::make_unique<SerialQueue>(kQueueLabel)) {}

ReceiptOCRService::~ReceiptOCRService() {
    // Requested before the queue is destroyed, so work that checks the token can end early.
    shutdown_.request_stop();
    worker_.reset();
}

ReceiptOCRService::RecognizerFactory ReceiptOCRService::defaultRecognizer() {
    return [] { return std::unique_ptr<TextRecognizer>(TesseractRecognizer::make()); };
}

TextRecognizer* ReceiptOCRService::engine() {
    if (!engineTried_) {
        // Set before the factory runs, so a failed attempt is neither repeated nor logged again.
        engineTried_ = true;
        if (factory_) recognizer_ = factory_();
        if (!recognizer_) log::error("[ReceiptOCRService]", "text recognition is unavailable: no engine");
    }
    return recognizer_.get();
}

ReadingJob::Progress ReceiptOCRService::onMain(ReadingJob::Progress progress) {
    if (!progress) return {};
    return [this, progress = std::move(progress)](int done, int total) {
        // The posted call has its own copy of progress and needs nothing of the service when it
        // runs; the wrapper around it uses main_ and must not outlive the service.
        main_.post([progress, done, total] { progress(done, total); });
    };
}

void ReceiptOCRService::recognizeText(PageImage image, TextCompletion completion) {
    run(
        {}, {},
        [image = std::move(image)](const ReadingJob& job) -> std::optional<std::string> {
            const auto page = job.recognizeText(image);
            return page ? page->plainText() : std::nullopt;
        },
        std::move(completion));
}

void ReceiptOCRService::recognizeTableText(std::vector<PageImage> pages, std::stop_token stop,
                                           TextCompletion completion) {
    run(
        std::move(stop), {}, [pages = std::move(pages)](const ReadingJob& job) { return tableText(pages, job); },
        std::move(completion));
}

// A failure comes from PictureDecoder; success without a value means the picture decoded but gave
// no text.
void ReceiptOCRService::recognizePicture(
    std::filesystem::path file, std::function<void(Result<std::optional<std::string>, PictureError>)> completion) {
    run(
        {}, {},
        [file = std::move(file)](const ReadingJob& job) -> Result<std::optional<std::string>, PictureError> {
            auto image = PictureDecoder::readFile(file);
            if (!image) return makeFailure(image.error());
            const auto page = job.recognizeText(*image);
            return page ? page->plainText() : std::optional<std::string>();
        },
        std::move(completion));
}

std::optional<std::string> ReceiptOCRService::tableText(const std::vector<PageImage>& pages, const ReadingJob& job) {
    std::string out;
    bool any = false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Cancelling keeps what was read: stopped before the third page, the result is the text of
        // the first two.
        if (job.isCancelled()) break;
        const auto page = job.recognize(pages[i]);
        job.reportProgress(static_cast<int>(i + 1), static_cast<int>(pages.size()));
        const auto text = page ? page->tableText() : std::nullopt;
        if (!text) continue;
        // Pages reading "A", nothing and "B" give "A", a newline and "B".
        if (any) out += '\n';
        out += *text;
        any = true;
    }
    if (!any) return std::nullopt;
    return out;
}

}  // namespace vorstel
