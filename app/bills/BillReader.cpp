/*
 * Connects the bill screens to the capture code: it reads a document's text, suggests bill fields
 * from a text, and imports a PDF as draft bills. The text reading and the import take a
 * completion, and both guard it with the shared alive_ flag, which the destructor turns off. The
 * import also needs helper objects that outlast the call, so these are bundled in a shared
 * ImportParts that the completion holds. Drafts reach the books through StoreDrafts, which passes
 * them to the store's bill operations.
 */
#include "bills/BillReader.h"

#include "capture/BillBatch.h"
#include "capture/BillPDFReader.h"
#include "capture/LearnedCategorySuggester.h"
#include "capture/ReceiptTextParser.h"
#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "shell/ScreenServices.h"
#include "store/BillMessages.h"
#include "store/bills/BillOperations.h"

namespace vorstel {

namespace {

// The drafts of an import go into the books through the store's bill operations.
class StoreDrafts final : public BillDraftWriter {
public:
    StoreDrafts(AccountingStore& store, std::string localeId) : store_(store), localeId_(std::move(localeId)) {}
    Result<Bill, std::string> saveBillDraft(const Bill& bill) override {
        // Works on a copy and forces the lifecycle, so whatever state the incoming bill carries,
        // it is saved as a draft.
        Bill draft = bill;
        draft.lifecycle = BillLifecycle::draft;
        auto saved = BillOperations(store_).saveBillDraft(draft);
        // The writer interface reports errors as plain text, so the store's error is turned into
        // its sentence here, in the locale given at construction.
        if (!saved) return makeFailure(BillMessages::text(saved.error(), store_, localeId_));
        return saved.value();
    }
    void attachToBill(const Uuid& billId, const std::string& filename) override {
        BillOperations(store_).attachToBill(billId, filename);
    }
    std::optional<Bill> possibleDuplicate(const Bill& bill) const override {
        return BookFigures(store_).possibleDuplicate(bill);
    }

private:
    AccountingStore& store_;
    std::string localeId_;
};

// What an import refers to while it runs; kept alive by its completion.
struct ImportParts {
    ImportParts(ScreenServices& services)
        : drafts(services.store(), services.localeId()),
          categories(services.learning()),
          parser(categories, services.calendar(),
                 TaxEngine::currentSystem(services.store().currentBusiness().country)) {}
    // Keep categories above parser: members are initialised in the order they are declared, and
    // the parser is constructed with categories.
    StoreDrafts drafts;
    LearnedCategorySuggester categories;
    ReceiptTextParser parser;
};

}  // namespace

DocumentBillReader::DocumentBillReader(ScreenServices& services) : services_(&services) {}

// Completions hold their own share of the flag, so they can still read it after this object is
// gone.
DocumentBillReader::~DocumentBillReader() { *alive_ = false; }

void DocumentBillReader::readText(const std::filesystem::path& file, TextRead done) {
    // Without services the answer comes at once, inside this call, so a caller must be ready for
    // done before readText returns.
    if (!services_) {
        done(std::nullopt);
        return;
    }
    BillPDFReader::readText(services_->recognition(), file,
                            [alive = alive_, done = std::move(done)](BillPDFReader::TextResult result) {
                                if (!*alive) return;
                                if (!result) {
                                    done(std::nullopt);
                                    return;
                                }
                                done(result.value());
                            });
}

BillSuggestion DocumentBillReader::suggest(const std::string& text) {
    if (!services_) return {};
    const AccountingStore& store = services_->store();
    LearnedCategorySuggester categories(services_->learning());
    ReceiptTextParser parser(categories, services_->calendar(),
                             TaxEngine::currentSystem(store.currentBusiness().country));
    return BillPDFReader::suggest(text, parser);
}

void DocumentBillReader::importPDF(const std::filesystem::path& file, Imported done) {
    // With no services or no receipt storage nothing is started, and the caller gets the same zero
    // counts as for a file that gives nothing.
    ReceiptStorageService* receipts = services_ ? services_->receipts() : nullptr;
    if (!receipts) {
        done(0, 0, {});
        return;
    }
    // Shared rather than local, because destination is built from these objects and the completion
    // may run after this function has returned.
    auto parts = std::make_shared<ImportParts>(*services_);
    const BillBatch::Destination destination{parts->drafts, *receipts, parts->parser, services_->clock(),
                                             services_->calendar()};
    BillBatch::importPDF(services_->recognition(), file, destination, {}, {},
                         [alive = alive_, parts, done = std::move(done)](BillBatchResult result) {
                             if (*alive) done(result.made, result.unread, std::move(result.notes));
                         });
}

}  // namespace vorstel
