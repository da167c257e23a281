#pragma once
// TextRecognizer: the text recognition engine as the readers see it: one picture in, the words it
// found out, line by line in reading order, each with its box in the picture's pixels.
//
// The engine behind it is TesseractRecognizer; tests give canned pages. An engine is used by one
// thread at a time: ReceiptOCRService keeps one on its worker and calls it only there.

#include "capture/PageImage.h"
#include "capture/RecognizedPage.h"

#include <optional>

namespace vorstel {

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // Everything the engine read in the picture (a page without text has no lines); nothing when
    // recognition failed.
    virtual std::optional<RecognizedPage> recognize(const PageImage& image) = 0;
    // The picture read again as one column of lines, each line across the whole picture: a receipt
    // whose prices stand far to the right of their words. An engine without a choice of layout
    // reads it as recognize does.
    virtual std::optional<RecognizedPage> recognizeAsColumn(const PageImage& image) { return recognize(image); }
};

}  // namespace vorstel
