#include "capture/TesseractRecognizer.h"

#include "kit/Log.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

namespace vorstel {
namespace {

constexpr std::string_view kTesseractRecognizerArea = "[TesseractRecognizer]";

struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};

// The engine splits its work across OpenMP threads. On a busy machine those threads wait on one
// another so badly that a receipt takes a minute instead of a tenth of a second, and readings
// already run on workers of their own. Making every parallel region of this thread inactive keeps
// the engine on the calling thread. The OpenMP runtime comes with the engine's library; its setting
// is looked up at run time so no build needs OpenMP's headers.
void keepRecognitionOnThisThread() {
    using SetMaxActiveLevels = void (*)(int);
    static const auto setMaxActiveLevels =
        reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setMaxActiveLevels != nullptr) setMaxActiveLevels(0);
}

PixelBox boxAt(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom)) return {};
    return {left, top, right - left, bottom - top};
}

}  // namespace

std::unique_ptr<TesseractRecognizer> TesseractRecognizer::make(const std::optional<std::filesystem::path>& dataFolder) {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // The engine's notes (estimated resolutions, empty pages) are not for the person or the log.
    api->SetVariable("debug_file", "/dev/null");
    const std::string folder = dataFolder ? dataFolder->string() : std::string();
    if (api->Init(dataFolder ? folder.c_str() : nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        log::error(kTesseractRecognizerArea, "the English recognition data could not be loaded{}",
                   dataFolder ? " from " + folder : std::string());
        return nullptr;
    }
    api->SetPageSegMode(tesseract::PSM_AUTO);
    return std::unique_ptr<TesseractRecognizer>(new TesseractRecognizer(std::move(api)));
}

TesseractRecognizer::TesseractRecognizer(std::unique_ptr<tesseract::TessBaseAPI> api) : api_(std::move(api)) {}

TesseractRecognizer::~TesseractRecognizer() {
    if (api_) api_->End();
}

std::optional<RecognizedPage> TesseractRecognizer::recognize(const PageImage& image) { return read(image, false); }

std::optional<RecognizedPage> TesseractRecognizer::recognizeAsColumn(const PageImage& image) {
    return read(image, true);
}

std::optional<RecognizedPage> TesseractRecognizer::read(const PageImage& image, bool asColumn) {
    if (image.isEmpty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
        return std::nullopt;
    keepRecognitionOnThisThread();
    api_->SetPageSegMode(asColumn ? tesseract::PSM_SINGLE_COLUMN : tesseract::PSM_AUTO);
    api_->SetImage(image.pixels.data(), image.width, image.height, 1, image.width);
    if (image.dotsPerInch > 0) api_->SetSourceResolution(image.dotsPerInch);
    if (api_->Recognize(nullptr) != 0) {
        api_->Clear();
        log::warning(kTesseractRecognizerArea, "recognition failed on a picture of {} × {}", image.width, image.height);
        return std::nullopt;
    }

    RecognizedPage page;
    page.width = image.width;
    page.height = image.height;
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    if (it) {
        do {
            if (it->Empty(tesseract::RIL_WORD)) continue;
            if (page.lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                page.lines.emplace_back();
                page.lines.back().box = boxAt(*it, tesseract::RIL_TEXTLINE);
            }
            std::unique_ptr<char, TextDeleter> text(it->GetUTF8Text(tesseract::RIL_WORD));
            if (!text) continue;
            page.lines.back().words.push_back(RecognizedWord{text.get(), boxAt(*it, tesseract::RIL_WORD)});
        } while (it->Next(tesseract::RIL_WORD));
    }
    api_->Clear();
    return page;
}

}  // namespace vorstel
