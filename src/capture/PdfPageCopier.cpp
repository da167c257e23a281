/*
 * Reads a PDF with qpdf, keeps it open with its list of pages, and writes chosen ranges of them as
 * new documents. One opened copier can serve many writePages calls, since the source is only read
 * from. qpdf reports failure by throwing; both functions that touch files turn that into a log
 * line and an empty or false result.
 */
#include "capture/PdfPageCopier.h"

#include "kit/Log.h"

// qpdf's own smart pointer is std::shared_ptr throughout (the library's recommended setting).
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

namespace vorstel {

namespace {
constexpr std::string_view kPdfPageCopierArea = "[PdfPageCopier]";
}  // namespace

// The page helpers refer to objects inside `document`, so the two live and die together. Holding
// them behind a pointer lets the copier move while the QPDF stays where it is.
struct PdfPageCopier::Source {
    QPDF document;
    std::vector<QPDFPageObjectHelper> pages;
};

PdfPageCopier::PdfPageCopier(std::unique_ptr<Source> source) : source_(std::move(source)) {}
PdfPageCopier::PdfPageCopier(PdfPageCopier&&) noexcept = default;
PdfPageCopier& PdfPageCopier::operator=(PdfPageCopier&&) noexcept = default;
PdfPageCopier::~PdfPageCopier() = default;

std::optional<PdfPageCopier> PdfPageCopier::open(const std::filesystem::path& file) {
    try {
        auto source = std::make_unique<Source>();
        source->document.setSuppressWarnings(true);
        source->document.processFile(file.c_str());
        source->pages = QPDFPageDocumentHelper(source->document).getAllPages();
        return PdfPageCopier(std::move(source));
    } catch (const std::exception& error) {
        log::warning(kPdfPageCopierArea, "cannot read the PDF to copy its pages: {}", error.what());
        return std::nullopt;
    }
}

int PdfPageCopier::pageCount() const { return static_cast<int>(source_->pages.size()); }

bool PdfPageCopier::writePages(int start, int end, const std::filesystem::path& to) const {
    // The range is half open: start 2 and end 5 copy the third to fifth pages. A refused range
    // returns before anything at `to` is touched.
    if (start < 0 || end <= start || end > pageCount()) return false;
    try {
        QPDF copy;
        copy.emptyPDF();
        QPDFPageDocumentHelper pages(copy);
        // The false appends each page after those already added, which keeps their order. Stream
        // data may be fetched from the source only during write(), so the source must outlive it.
        for (int i = start; i < end; ++i) pages.addPage(source_->pages[static_cast<std::size_t>(i)], false);
        QPDFWriter writer(copy, to.c_str());
        writer.write();
        return true;
    } catch (const std::exception& error) {
        log::warning(kPdfPageCopierArea, "cannot write the copied pages: {}", error.what());
        std::error_code ignored;
        // A failed write may leave a partial file; the error_code form keeps the removal itself
        // from throwing.
        std::filesystem::remove(to, ignored);
        return false;
    }
}

}  // namespace vorstel
