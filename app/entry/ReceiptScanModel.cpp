/*
 * Takes one receipt at a time from the file chooser through text reading and parsing to a map of
 * values for the sheet. choose leads to read, which sets reading_ and hands the file to
 * BillPDFReader; its callback either reports a failure or parses the text and passes it to finish.
 * reading_ is the gate: it refuses a second reading, so both ways out of the callback must reset
 * it while the model lives.
 */
#include "entry/ReceiptScanModel.h"

#include "accounts/HapticsService.h"
#include "capture/BillPDFReader.h"
#include "capture/LearnedCategorySuggester.h"
#include "capture/ReceiptTextParser.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "engines/TaxEngine.h"
#include "kit/Log.h"

#include <filesystem>

namespace vorstel {

ReceiptScanModel::ReceiptScanModel(QObject* parent) : QObject(parent) {}

void ReceiptScanModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit changed();
}

// Text that names no transaction type is ignored.
void ReceiptScanModel::setType(const QString& type) {
    const auto parsed = enumFromRaw<TransactionType>(type.toStdString());
    if (!parsed || *parsed == type_) return;
    type_ = *parsed;
    emit changed();
}

QString ReceiptScanModel::accessibleName() const {
    return type_ == TransactionType::expense ? QStringLiteral("Scan expense receipt")
                                             : QStringLiteral("Scan income document");
}

// The tap is given on each press, but `changed` is emitted only if there was a message to remove.
void ReceiptScanModel::pressed() {
    if (services_) HapticsService(services_->settings()).tap(HapticType::light);
    if (message_.isEmpty()) return;
    message_.clear();
    emit changed();
}

void ReceiptScanModel::choose() {
    if (!services_ || reading_) return;
    services_->files().chooseFile(this,
                                  {FileKind::receipts,
                                   QStringLiteral("Choose a receipt"),
                                   {QStringLiteral("Photo or PDF (*.png *.jpg *.jpeg *.pdf)")},
                                   {}},
                                  [this](const QUrl& file) {
                                      // Announced before read, so listeners hear of the pick
                                      // before `reading` turns true.
                                      emit picked();
                                      read(file);
                                  });
}

void ReceiptScanModel::read(const QUrl& file) {
    // Checked again although choose did so, because the services or the reading state may have
    // changed while the chooser was open, and read can be called directly.
    if (!services_ || reading_) return;
    // A URL that is not a local file is used by its text, so a bare "receipt.pdf" still works as a
    // path. An empty one returns before reading_ is set.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty()) return;
    // Set before the reader is called: a callback that came at once would otherwise reset it too
    // early and leave the model blocked.
    reading_ = true;
    message_.clear();
    emit changed();
    BillPDFReader::readText(services_->recognition(), std::filesystem::path(path.toStdString()),
                            [self = QPointer<ReceiptScanModel>(this)](BillPDFReader::TextResult result) {
                                // The model may be destroyed while the file is being read; the
                                // QPointer is then null and the result is dropped.
                                if (!self) return;
                                // The services can also go away during the reading, and the parser
                                // needs them. A result that is ok here therefore means "no books"
                                // in the log.
                                if (!result.ok() || !self->services_) {
                                    log::info("Entry", "a receipt could not be read: {}",
                                              result.ok() ? std::string_view("no books") : description(result.error()));
                                    // Without this reset later calls to choose and read would
                                    // return at once.
                                    self->reading_ = false;
                                    self->message_ = toQString(kReadTooLittle);
                                    emit self->changed();
                                    return;
                                }
                                const AccountingStore& store = self->services_->store();
                                LearnedCategorySuggester categories(self->services_->learning());
                                ReceiptTextParser parser(categories, self->services_->calendar(),
                                                         TaxEngine::currentSystem(store.currentBusiness().country));
                                // A successful reading without text is parsed as an empty text, so
                                // finish still runs and `scanned` still follows. type_ is taken
                                // now, so a type changed during the reading is the one applied.
                                self->finish(parser.parseDocumentText(result.value().value_or(std::string()),
                                                                      self->type_, store.activeTransactions()));
                            });
}

// Resets reading_ before it emits, so a handler of `scanned` can start the next reading.
void ReceiptScanModel::finish(const ParsedDocument& document) {
    reading_ = false;
    // An amount of 0 with an empty name is not enough, while a name without an amount is. This
    // decides only the tap and the message; the result is handed over either way.
    const bool enough =
        (document.amount && *document.amount > 0) || (document.merchantOrPayer && !document.merchantOrPayer->empty());
    if (enough && services_) HapticsService(services_->settings()).tap(HapticType::success);
    message_ = enough ? QString() : toQString(kReadTooLittle);
    emit changed();
    emit scanned(resultOf(document));
}

// A receiver must test for a key before using it; "deductible" is the one that is always there. An
// amount of 0 is still inserted, since only its presence is checked.
QVariantMap ReceiptScanModel::resultOf(const ParsedDocument& document) {
    QVariantMap result;
    if (document.amount) result.insert(QStringLiteral("amount"), *document.amount);
    if (document.merchantOrPayer) result.insert(QStringLiteral("merchant"), toQString(*document.merchantOrPayer));
    if (document.category) result.insert(QStringLiteral("category"), toQString(*document.category));
    if (document.date) result.insert(QStringLiteral("date"), toDateTime(*document.date));
    result.insert(QStringLiteral("deductible"), document.isTaxDeductible);
    if (document.gstAmount) result.insert(QStringLiteral("gst"), *document.gstAmount);
    return result;
}

}  // namespace vorstel

#include "moc_ReceiptScanModel.cpp"
