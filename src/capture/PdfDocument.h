#pragma once
// PdfDocument: one opened PDF for the document readers: its pages' text, the runs of text on a page
// with their places, and pages rendered as grey pictures.
//
// A document that asks for a password to be opened is refused as locked: no password is asked
// for or tried. A document encrypted only against changes (it opens without a password) reads like
// any other.
//
// Rendering keeps the page's proportions at the width asked for; a page whose picture would pass
// PageImage's limits is refused rather than drawn.
//
// Thread-safety: a document is used by one thread at a time; documents on different threads are
// independent. Nothing here throws.

#include "capture/PageImage.h"
#include "kit/Result.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace poppler {
class document;
}

namespace vorstel {

enum class DocumentReadError {
    cannotOpen,       // not a PDF, or one too broken to open
    locked,           // opening it needs a password
    notAPicture,      // a picture file that cannot be decoded
    pictureTooLarge,  // a picture past the size limits
};

// The sentence for the person.
std::string description(DocumentReadError error);

// A line of text on a page as the document lays it out, in points with the origin at the top-left
// corner of the page as shown.
struct PdfTextRun {
    std::string text;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

class PdfDocument {
public:
    static Result<PdfDocument, DocumentReadError> open(const std::filesystem::path& file);
    static Result<PdfDocument, DocumentReadError> openBytes(std::string_view bytes);

    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;
    ~PdfDocument();

    int pageCount() const;
    // The page's text in its physical layout (columns kept apart with blanks); nothing for a page
    // the document does not give.
    std::optional<std::string> pageText(int index) const;
    // Every page's text, in page order, joined with a line feed.
    std::string documentText() const;
    // The page's lines of text: words that follow one another on one line, in the order the
    // document gives them. A word that goes back to the left or sits off the line starts a new run.
    std::vector<PdfTextRun> textRuns(int index) const;
    // The page drawn `width` pixels wide (a page at most one point wide is drawn at its own size);
    // nothing for a missing page, a picture past the limits or a failure to draw.
    std::optional<PageImage> renderPage(int index, int width) const;
    // The same drawn in colour, for showing: four bytes a pixel (blue, green, red, alpha in memory,
    // as 32-bit ARGB words on this machine), never handed to text recognition.
    std::optional<PageImage> renderPageInColour(int index, int width) const;

private:
    explicit PdfDocument(std::unique_ptr<poppler::document> document);
    std::optional<PageImage> renderPageAs(int index, int width, bool colour) const;
    std::unique_ptr<poppler::document> document_;
};

}  // namespace vorstel
