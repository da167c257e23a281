#pragma once
// TesseractRecognizer: text recognition with the Tesseract engine and its English data.
//
// Both readings use the engine's LSTM recogniser ("accurate") with automatic page layout, on the
// grey picture as given; recognizeAsColumn reads the picture as one column of lines instead. The engine has no switch that matches turning "language correction" on
// for plain text and off for table text: its own word lists shape every reading alike, so the two
// readings differ only in how the lines and words found are put together (RecognizedPage).
// Recognition runs on the calling thread only (the engine's own OpenMP threads are turned off for
// it): the service's worker is the place for it, and spread over threads on a busy machine the
// engine was hundreds of times slower.
//
// Thread-safety: one engine per thread. It is not safe to share; ReceiptOCRService makes one on its
// worker the first time it recognises something and keeps it there.

#include "capture/TextRecognizer.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace tesseract {
class TessBaseAPI;
}

namespace vorstel {

class TesseractRecognizer final : public TextRecognizer {
public:
    // An engine loaded with the English data from `dataFolder`, or from the engine's own default
    // folder (which the TESSDATA_PREFIX environment variable may name); nothing, logged, when the
    // data cannot be loaded.
    static std::unique_ptr<TesseractRecognizer> make(const std::optional<std::filesystem::path>& dataFolder = {});
    ~TesseractRecognizer() override;

    std::optional<RecognizedPage> recognize(const PageImage& image) override;
    std::optional<RecognizedPage> recognizeAsColumn(const PageImage& image) override;

private:
    explicit TesseractRecognizer(std::unique_ptr<tesseract::TessBaseAPI> api);
    std::optional<RecognizedPage> read(const PageImage& image, bool asColumn);
    std::unique_ptr<tesseract::TessBaseAPI> api_;
};

}  // namespace vorstel
