#pragma once
// PdfPageCopier: copies a run of pages of one PDF into a new PDF file of its own, such as one bill
// of a batch, so the bill keeps exactly its own pages. The copy is a plain, unencrypted document
// (a source that opens without a password is read as it is; one that needs a password is not
// opened).
//
// Thread-safety: a copier is used by one thread at a time. Nothing here throws.

#include <filesystem>
#include <memory>
#include <optional>

class QPDF;

namespace vorstel {

class PdfPageCopier {
public:
    // Nothing when the file cannot be read as a PDF.
    static std::optional<PdfPageCopier> open(const std::filesystem::path& file);

    PdfPageCopier(PdfPageCopier&&) noexcept;
    PdfPageCopier& operator=(PdfPageCopier&&) noexcept;
    ~PdfPageCopier();

    int pageCount() const;
    // Writes the pages start..<end (0-based, in order) as a new document at `to`. False, with no
    // file left behind, when the range is empty or outside the document or writing fails.
    bool writePages(int start, int end, const std::filesystem::path& to) const;

private:
    struct Source;
    explicit PdfPageCopier(std::unique_ptr<Source> source);
    std::unique_ptr<Source> source_;
};

}  // namespace vorstel
