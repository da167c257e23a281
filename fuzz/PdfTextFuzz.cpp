// Fuzz target for the PDF reader: broken, encrypted and oversized PDFs. Opening must refuse or
// open; an open document's pages give text, rows and pictures within the limits (a page that would
// draw past them gives no picture); a reading of many pages reads at most the page limit and says
// so. Drawing is kept small to keep runs quick, except for one page drawn at the bill width to
// reach the picture limits.
#include "DocumentFuzzSupport.h"
#include "FuzzTarget.h"
#include "capture/BillPDFReader.h"
#include "capture/PdfDocument.h"

#include <cstdint>
#include <stop_token>
#include <string_view>

VORSTEL_FUZZ_TARGET(PdfTextFuzz) {
    using namespace vorstel;
    if (size > fuzzing::kMaxDocumentInput) return 0;
    auto document = PdfDocument::openBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;

    const int pages = document->pageCount();
    if (pages < 0) fuzzing::failDocument("a negative page count");
    for (int i = 0; i < pages && i < 3; ++i) {
        (void)document->pageText(i);
        (void)BillPDFReader::rowText(*document, i);
        if (const auto picture = document->renderPage(i, 120)) {
            if (picture->pixels.size() !=
                static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height))
                fuzzing::failDocument("a picture whose pixels do not match its size");
        }
    }
    if (pages > 0) {
        if (const auto picture = document->renderPage(0, BillPDFReader::kBillWidth)) {
            if (!PageImage::fitsLimits(picture->width, picture->height))
                fuzzing::failDocument("a picture past the limits");
        }
    }
    if (document->pageText(pages) || document->renderPage(-1, 100)) fuzzing::failDocument("a page that is not there");

    // The many-page reading, stopped after two pages to keep runs quick.
    std::stop_source stop;
    const ReadingJob job(nullptr, stop.get_token(), [&stop](int done, int) {
        if (done >= 2) stop.request_stop();
    });
    const auto reading = BillPDFReader::pageTextsNow(*document, job);
    if (reading.pageLimitReached != (pages > BillPDFReader::kMaxPages))
        fuzzing::failDocument("the page limit is wrong");
    if (reading.pages.size() > 2) fuzzing::failDocument("the reading went on after it was cancelled");
    return 0;
}
