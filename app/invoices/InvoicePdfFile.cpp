/*
 * Turns an invoice into a PDF file on disk. folder() and details() gather what depends on the open
 * books, and their results go into generate() as plain arguments, so that step needs no services.
 * generate() makes the bytes and hands them to write(), which prepares the folder and names the
 * file through fileName(). A step that fails logs the cause and ends the chain with nullopt.
 */
#include "invoices/InvoicePdfFile.h"

#include "engines/TaxEngine.h"
#include "invoices/InvoiceTexts.h"
#include "kit/Log.h"
#include "platform/AtomicFile.h"
#include "settings/PreferencesPanelModel.h"
#include "shell/ScreenServices.h"

#include <QStandardPaths>
#include <QString>

namespace vorstel {

namespace {

// With "Invoice " (8 bytes) and ".pdf" (4) around it, the longest name is 120 + 12 = 132 bytes.
constexpr std::size_t kLongestNumber = 120;  // bytes; file names stop at 255

std::string orEmpty(const std::optional<std::string>& value) { return value.value_or(std::string()); }

}  // namespace

// Works in a fixed order: replace refused characters, drop leading dots and spaces, shorten, then
// trim the end. The end comes last because shortening can itself leave a space or dot there.
// "INV/7." becomes "INV_7." and then "Invoice INV_7.pdf"; "..." has nothing left and gives
// "Invoice.pdf".
std::string InvoicePdfFile::fileName(std::string_view invoiceNumber) {
    std::string safe;
    for (const char c : invoiceNumber) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // pass for control characters below 0x20; the cast keeps such letters in the name.
        const auto byte = static_cast<unsigned char>(c);
        const bool refused = byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                             c == '"' || c == '<' || c == '>' || c == '|';
        safe += refused ? '_' : c;
    }
    const std::size_t first = safe.find_first_not_of(". ");
    safe = first == std::string::npos ? std::string() : safe.substr(first);
    if (safe.size() > kLongestNumber) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so the cut moves back until it stands
        // on the start of a character. If a two-byte character fills bytes 119 and 120, the cut
        // goes from 120 to 119 and the whole character is dropped.
        std::size_t cut = kLongestNumber;
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        safe.resize(cut);
    }
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
    return safe.empty() ? std::string("Invoice.pdf") : "Invoice " + safe + ".pdf";
}

// The business id in the path keeps two businesses that use the same invoice number from
// overwriting each other's file.
std::filesystem::path InvoicePdfFile::folder(const Business& business) {
    const std::filesystem::path cache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString();
    return cache / "vorstel" / "invoices" / business.id.text();
}

InvoicePdfDetails InvoicePdfFile::details(const ScreenServices& services) {
    const AccountingStore& store = services.store();
    const Business& business = store.currentBusiness();
    const CountryTaxSystem system = TaxEngine::currentSystem(business.country);
    InvoicePdfDetails d;
    d.businessName = business.name;
    d.tradingName = orEmpty(business.tradingName);
    d.address = orEmpty(business.address);
    d.email = orEmpty(business.email);
    d.phone = orEmpty(business.phone);
    d.taxIdentifier = InvoiceTexts::taxIdentifierLine(system, QString::fromStdString(orEmpty(business.abn)),
                                                      QString::fromStdString(orEmpty(business.pan)),
                                                      QString::fromStdString(orEmpty(business.vat)))
                          .toStdString();
    d.title = InvoiceTexts::documentTitle(system, store.isTaxRegistered()).toStdString();
    d.taxLabel = InvoiceTexts::taxLabel(system).toStdString();
    d.country = business.country;
    // The bank details come from the settings, not from the business record. A missing value and
    // one of spaces only both end as empty text.
    d.bankDetails = QString::fromStdString(services.settings().textValue(PreferencesPanelModel::kBankKey).value_or(""))
                        .trimmed()
                        .toStdString();
    d.localeId = services.localeId();
    d.timeZoneId = services.calendar().timeZoneId();
    d.moneySign = store.moneySign();
    return d;
}

std::optional<std::filesystem::path> InvoicePdfFile::write(const std::filesystem::path& folder,
                                                           std::string_view invoiceNumber, std::string_view pdf) {
    if (auto made = ensureDirectory(folder); !made) {
        log::warning("[InvoicePdf]", "cannot make {}: {}", folder.string(), made.error().message);
        return std::nullopt;
    }
    const std::filesystem::path target = folder / fileName(invoiceNumber);
    if (auto written = writeFileAtomically(target, pdf); !written) {
        log::warning("[InvoicePdf]", "cannot write {}: {}", target.string(), written.error().message);
        return std::nullopt;
    }
    return target;
}

std::optional<std::filesystem::path> InvoicePdfFile::generate(const Invoice& invoice,
                                                              const std::optional<Person>& person,
                                                              const InvoicePdfDetails& details,
                                                              const std::filesystem::path& folder) {
    const std::string pdf = generateInvoicePdfData(invoice, person, details);
    // Empty data is how a failed PDF shows itself. Stopping here also keeps an earlier file of
    // this invoice from being replaced by an empty one.
    if (pdf.empty()) {
        log::warning("[InvoicePdf]", "no PDF made for invoice {}", invoice.number);
        return std::nullopt;
    }
    return write(folder, invoice.number, pdf);
}

}  // namespace vorstel
