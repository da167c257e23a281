#pragma once
// BillReader: what the bill screens ask of the document readers. `readText` reads a file's text
// off the GUI thread and hands it back on the GUI thread (nothing when no text could be read);
// `suggest` finds a supplier, bill number, date and total in a text; `importPDF` makes one draft
// bill per bill in a PDF, each with its own pages attached, and hands back how many it made and
// how many of those had nothing readable (a file that gives nothing makes 0). The screens make the
// document readers' own (DocumentBillReader) unless a test gives them one with canned answers.
//
// A reading that ends after its reader is gone is never handed back.
//
// Thread-safety: GUI thread only; the reading itself runs on the recognition worker.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/BillSuggestion.h"
#endif

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorstel {

class ScreenServices;

class BillReader {
public:
    using TextRead = std::function<void(std::optional<std::string> text)>;
    // `notes`: a sentence for each draft to look at before it is created.
    using Imported = std::function<void(int made, int unread, std::vector<std::string> notes)>;

    virtual ~BillReader() = default;
    virtual void readText(const std::filesystem::path& file, TextRead done) = 0;
    virtual BillSuggestion suggest(const std::string& text) = 0;
    virtual void importPDF(const std::filesystem::path& file, Imported done) = 0;
};

// The document readers over the screens' services: the text of the PDF, else recognised from its
// first pages or the picture, on the services' recognition worker; the suggestion from the
// receipt text parser in the book's country (money out, no history) and the invoice-number rule.
class DocumentBillReader final : public BillReader {
public:
    explicit DocumentBillReader(ScreenServices& services);
    ~DocumentBillReader() override;
    void readText(const std::filesystem::path& file, TextRead done) override;
    BillSuggestion suggest(const std::string& text) override;
    void importPDF(const std::filesystem::path& file, Imported done) override;

private:
    QPointer<ScreenServices> services_;
    // Tells a reading still on the worker that this reader is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorstel
