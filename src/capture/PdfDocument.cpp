/*
 * Opens PDFs through poppler and hands back their text, their lines with positions, and drawn
 * pages. Both ways in, by path or by bytes, install the message handler first and then pass
 * poppler's raw pointer through one helper that sorts out failed and locked documents. Page
 * indexes count from 0 and are checked before use; a page object is created afresh for each call
 * and freed on return. Grey and colour drawing share one routine and differ in pixel format and
 * bytes per pixel.
 */
#include "capture/PdfDocument.h"

#include "kit/Log.h"
#include "kit/Text.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vorstel {
namespace {

constexpr std::string_view kPdfDocumentArea = "[PdfDocument]";

// The PDF library reports damaged files on standard error; those notes go to the trace log
// (VORSTEL_TRACE_PDF=1) and the caller gets a DocumentReadError or an empty page instead.
void routeLibraryMessages() {
    // The handler is a setting of the whole process, while documents may be opened on several
    // threads at once; a second opener waits here until it is in place.
    static std::once_flag once;
    std::call_once(once, [] {
        poppler::set_debug_error_function(
            [](const std::string& message, void*) { log::trace("PDF", kPdfDocumentArea, "{}", message); }, nullptr);
    });
}

std::string utf8(const poppler::ustring& text) {
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

// Takes ownership of `raw` at once, so a locked document is freed on the way out. A failed load
// arrives as null and must be tested before is_locked() is called. `make` comes from the caller
// because PdfDocument's constructor is private: a lambda written inside a member function may call
// it, this free function may not.
Result<PdfDocument, DocumentReadError> adopt(poppler::document* raw, auto make) {
    std::unique_ptr<poppler::document> document(raw);
    if (!document) return makeFailure(DocumentReadError::cannotOpen);
    if (document->is_locked()) return makeFailure(DocumentReadError::locked);
    return make(std::move(document));
}

}  // namespace

std::string description(DocumentReadError error) {
    switch (error) {
        case DocumentReadError::cannotOpen: return "Couldn't open the PDF.";
        case DocumentReadError::locked:
            return "This PDF is password-protected. Save a copy without the password, and try again.";
        case DocumentReadError::notAPicture: return "Couldn't open that picture.";
        case DocumentReadError::pictureTooLarge: return "That picture is too large to read.";
    }
    return {};
}

// These members are defined here because the header only declares poppler::document, and
// unique_ptr needs the complete type to delete it. A moved-from PdfDocument holds null, so it may
// only be assigned to or destroyed.
PdfDocument::PdfDocument(std::unique_ptr<poppler::document> document) : document_(std::move(document)) {}
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;
PdfDocument::~PdfDocument() = default;

Result<PdfDocument, DocumentReadError> PdfDocument::open(const std::filesystem::path& file) {
    routeLibraryMessages();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return makeFailure(DocumentReadError::cannotOpen);
    return adopt(poppler::document::load_from_file(file.string()),
                 [](std::unique_ptr<poppler::document> document) { return PdfDocument(std::move(document)); });
}

Result<PdfDocument, DocumentReadError> PdfDocument::openBytes(std::string_view bytes) {
    routeLibraryMessages();
    if (bytes.empty()) return makeFailure(DocumentReadError::cannotOpen);
    // The library takes the buffer over (it swaps the contents out), so the bytes live as long as
    // the document does.
    poppler::byte_array data(bytes.begin(), bytes.end());
    return adopt(poppler::document::load_from_data(&data),
                 [](std::unique_ptr<poppler::document> document) { return PdfDocument(std::move(document)); });
}

int PdfDocument::pageCount() const { return std::max(0, document_->pages()); }

std::optional<std::string> PdfDocument::pageText(int index) const {
    if (index < 0 || index >= pageCount()) return std::nullopt;
    std::unique_ptr<poppler::page> page(document_->create_page(index));
    if (!page) return std::nullopt;
    return utf8(page->text(poppler::rectf(), poppler::page::physical_layout));
}

std::string PdfDocument::documentText() const {
    std::string out;
    const int count = pageCount();
    for (int i = 0; i < count; ++i) {
        // The line feed depends on the position, not on whether a page gave text: three pages of
        // which the second gives nothing come out as the first text, two line feeds and the third
        // text.
        if (i > 0) out += '\n';
        if (auto text = pageText(i)) out += *text;
    }
    return out;
}

std::vector<PdfTextRun> PdfDocument::textRuns(int index) const {
    std::vector<PdfTextRun> runs;
    if (index < 0 || index >= pageCount()) return runs;
    std::unique_ptr<poppler::page> page(document_->create_page(index));
    if (!page) return runs;

    bool spaceAfterLast = false;
    double lastLeft = 0;
    double lastRight = 0;
    double lastMiddle = 0;
    double lastHeight = 0;
    for (const auto& word : page->text_list()) {
        const std::string text = utf8(word.text());
        const poppler::rectf box = word.bbox();
        const double middle = box.y() + box.height() / 2;
        // Each word is compared with the word before it, not with the whole run, so a line that
        // drifts slightly stays together. With both heights 10, the middles may lie up to 5 points
        // apart. Testing against the last word's left edge rather than its right lets overlapping
        // pieces join.
        const bool sameLine = !runs.empty() && box.x() >= lastLeft &&
                              std::abs(middle - lastMiddle) <= 0.5 * std::max(box.height(), lastHeight);
        if (sameLine) {
            // With heights of 10, a gap of 1.5 points or more earns a blank even when the document
            // reports no space after the last word; a gap of 1 does not.
            PdfTextRun& run = runs.back();
            // Pieces of one word (a hyphen break, a change of font) touch; words have a gap.
            if (spaceAfterLast || box.x() - lastRight >= 0.15 * std::max(box.height(), lastHeight)) run.text += ' ';
            run.text += text;
            // Both edges are worked out before the run changes: top 100 and height 10, joined by a
            // word at 98 with height 14, becomes top 98 and height 14. The left edge stays, since
            // a joining word never starts left of the one before it.
            const double top = std::min(run.top, box.y());
            const double bottom = std::max(run.top + run.height, box.y() + box.height());
            run.width = std::max(run.left + run.width, box.x() + box.width()) - run.left;
            run.top = top;
            run.height = bottom - top;
        } else {
            runs.push_back(PdfTextRun{text, box.x(), box.y(), box.width(), box.height()});
        }
        spaceAfterLast = word.has_space_after();
        lastLeft = box.x();
        lastRight = box.x() + box.width();
        lastMiddle = middle;
        lastHeight = box.height();
    }
    return runs;
}

std::optional<PageImage> PdfDocument::renderPage(int index, int width) const {
    return renderPageAs(index, width, false);
}

std::optional<PageImage> PdfDocument::renderPageInColour(int index, int width) const {
    return renderPageAs(index, width, true);
}

std::optional<PageImage> PdfDocument::renderPageAs(int index, int width, bool colour) const {
    if (index < 0 || index >= pageCount() || width <= 0) return std::nullopt;
    std::unique_ptr<poppler::page> page(document_->create_page(index));
    if (!page) return std::nullopt;

    // Pages are drawn by their crop box, turned as the page says it is shown.
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    double shownWidth = std::abs(box.width());
    double shownHeight = std::abs(box.height());
    // A quarter turn swaps the sides: a 595 × 842 box shown as landscape is 842 wide and 595 high,
    // and the scale must come from the width as shown.
    const auto orientation = page->orientation();
    if (orientation == poppler::page::landscape || orientation == poppler::page::seascape)
        std::swap(shownWidth, shownHeight);
    if (!std::isfinite(shownWidth) || !std::isfinite(shownHeight) || shownHeight <= 0) return std::nullopt;

    // A page of 595 × 842 points asked for at 1190 pixels gives scale 2, a height of 1684 and 144
    // dots per inch. A width of zero points avoids the division and is refused below, because its
    // ceiling is 0.
    const double scale = shownWidth <= 1 ? 1.0 : width / shownWidth;
    const double pictureWidth = shownWidth <= 1 ? std::ceil(shownWidth) : width;
    const double pictureHeight = std::max(1.0, std::round(shownHeight * scale));
    // Compared as doubles first, because converting a value too large for long long is undefined;
    // the negated form also refuses anything that is not a number.
    if (!(pictureWidth <= PageImage::kMaxSide && pictureHeight <= PageImage::kMaxSide) ||
        !PageImage::fitsLimits(static_cast<long long>(pictureWidth), static_cast<long long>(pictureHeight))) {
        log::info(kPdfDocumentArea, "refused to draw page {} at {} × {} pixels", index + 1, pictureWidth,
                  pictureHeight);
        return std::nullopt;
    }

    poppler::page_renderer renderer;
    const auto format = colour ? poppler::image::format_argb32 : poppler::image::format_gray8;
    const std::size_t bytesPerPixel = colour ? 4 : 1;
    renderer.set_image_format(format);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    const double dotsPerInch = 72.0 * scale;
    // Drawn as a slice of exactly the size worked out above, so the picture is as wide as asked
    // whatever the rounding of the page's size in points.
    poppler::image drawn = renderer.render_page(page.get(), dotsPerInch, dotsPerInch, 0, 0,
                                                static_cast<int>(pictureWidth), static_cast<int>(pictureHeight));
    // The copy below counts on the requested bytes per pixel, so a picture in another format would
    // be read with the wrong row length.
    if (!drawn.is_valid() || drawn.format() != format) return std::nullopt;
    if (!PageImage::fitsLimits(drawn.width(), drawn.height())) return std::nullopt;

    PageImage image;
    image.width = drawn.width();
    image.height = drawn.height();
    image.dotsPerInch = static_cast<int>(std::lround(dotsPerInch));
    image.bytesPerPixel = static_cast<int>(bytesPerPixel);
    const std::size_t row = static_cast<std::size_t>(image.width) * bytesPerPixel;
    image.pixels.resize(row * static_cast<std::size_t>(image.height));
    const char* rows = drawn.const_data();
    // The library's rows may be padded at the end, so each is found by its stride but copied
    // without the padding; PageImage's rows follow one another directly.
    const auto stride = static_cast<std::size_t>(drawn.bytes_per_row());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * row, rows + y * stride, row);
    return image;
}

}  // namespace vorstel
