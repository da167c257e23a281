/*
 * Turns invoice data into the words and figures shown for it, reads typed amounts back into
 * numbers, and finds invoices by id. It keeps no state between calls: time, locale and money sign
 * come from the caller. The order of the tests matters most in pill, where an earlier match hides
 * the later ones.
 */
#include "invoices/InvoiceTexts.h"

#include "kit/MoneyText.h"
#include "kit/NumberText.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

namespace vorstel {

QString InvoicePill::toneName() const {
    switch (tone) {
        case Tone::green: return QStringLiteral("green");
        case Tone::muted: return QStringLiteral("muted");
        case Tone::warning: return QStringLiteral("warning");
        case Tone::primary: return QStringLiteral("primary");
    }
    // Reached only by a value outside the four listed tones.
    return QStringLiteral("muted");
}

QString InvoiceTexts::money(double amount, const std::string& localeId, std::string_view sign) {
    // Rounding to cents before the test keeps the choice of decimals in step with the amount
    // shown: 1199.999 becomes 120000 cents and counts as whole, while 1200.5 becomes 120050 and
    // gets two decimals.
    const double cents = std::round(std::abs(amount) * 100.0);
    const bool whole = std::fmod(cents, 100.0) == 0.0;
    return QString::fromStdString(moneytext::grouped(amount, localeId, sign, whole ? 0 : 2));
}

bool InvoiceTexts::pastDue(const Invoice& invoice, Date now) {
    // A due date equal to now is not yet past. Only paid invoices are excluded, so a voided one
    // can count as past due, and pill has to test for voided first.
    return invoice.status != InvoiceStatus::paid && invoice.dueDate < now;
}

InvoicePill InvoiceTexts::pill(const Invoice& invoice, Date now) {
    using Tone = InvoicePill::Tone;
    if (invoice.status == InvoiceStatus::paid) return {QStringLiteral("Paid"), Tone::green, {}};
    if (invoice.status == InvoiceStatus::voided) return {QStringLiteral("Cancelled"), Tone::muted, {}};
    // Comes before the remaining statuses, so a part-paid invoice past its date reads "Overdue"
    // and shows no progress.
    if (pastDue(invoice, now)) return {QStringLiteral("Overdue"), Tone::warning, {}};
    switch (invoice.status) {
        case InvoiceStatus::partiallyPaid: {
            InvoicePill pill{QStringLiteral("Part paid"), Tone::primary, {}};
            // Capped at the total: 50 paid of 200 gives 0.25, and 250 paid of 200 gives 1. A total
            // of zero or less skips the division.
            if (invoice.total > 0) pill.progress = std::min(invoice.total, invoice.paidAmount) / invoice.total;
            return pill;
        }
        case InvoiceStatus::sent:
        // A stored overdue status gets here only if the due date has not passed, so the date
        // decides and the pill reads "Sent".
        case InvoiceStatus::overdue: return {QStringLiteral("Sent"), Tone::primary, {}};
        default: return {QStringLiteral("Draft"), Tone::muted, {}};
    }
}

std::optional<double> InvoiceTexts::typedAmount(const QString& text) {
    // Accepts forms such as "12.", ".5", "-3" and "1e3", but not "inf" or "nan", which from_chars
    // would read as numbers.
    static const std::regex number(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    const std::optional<std::string> plain = numbertext::ungrouped(text.toStdString());
    if (!plain) return std::nullopt;
    const std::string& typed = *plain;
    // A match also proves that the text is not empty, which front() below needs.
    if (!std::regex_match(typed, number)) return std::nullopt;
    // from_chars takes no plus sign and never reads the process locale.
    const char* first = typed.data() + (typed.front() == '+' ? 1 : 0);
    const char* last = typed.data() + typed.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Refuses a value too large for a double, such as "1e999", and any text left unread.
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString InvoiceTexts::cancelQuestion(const Invoice& invoice) {
    if (!invoice.journalEntryId) return {};
    return QStringLiteral("Cancel ") + QString::fromStdString(invoice.number) +
           QStringLiteral("? It is voided in the books and moved to the archive.");
}

// The pointer leads into the caller's vector and lasts only as long as that element stays in
// place. An id that does not parse gives null, just like one that is not found.
const Invoice* InvoiceTexts::findInvoice(const std::vector<Invoice>& invoices, const QString& id) {
    const auto uuid = Uuid::parse(id.toStdString());
    if (!uuid) return nullptr;
    for (const Invoice& invoice : invoices)
        if (invoice.id == *uuid) return &invoice;
    return nullptr;
}

QString InvoiceTexts::documentTitle(CountryTaxSystem system, bool taxRegistered) {
    return system == CountryTaxSystem::unitedStates || !taxRegistered ? QStringLiteral("Invoice")
                                                                      : QStringLiteral("Tax Invoice");
}

QString InvoiceTexts::taxLabel(CountryTaxSystem system) { return QString::fromUtf8(taxName(system)); }

QString InvoiceTexts::customerNameExample(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::unitedStates: return QStringLiteral("e.g. Pat Example or Acme Inc.");
        case CountryTaxSystem::unitedKingdom: return QStringLiteral("e.g. Pat Example or Acme Ltd");
        case CountryTaxSystem::nepal: return QStringLiteral("e.g. Pat Example or Acme Pvt. Ltd.");
        // Shares the return below with any value outside the enum.
        case CountryTaxSystem::australia: break;
    }
    return QStringLiteral("e.g. Pat Example or Acme Pty Ltd");
}

QString InvoiceTexts::addressExample(CountryTaxSystem system) {
    if (system == CountryTaxSystem::unitedStates) return QStringLiteral("Street, city, state, ZIP code");
    if (system == CountryTaxSystem::nepal) return QStringLiteral("Street, city, district");
    return QStringLiteral("Street, city, postcode");
}

QString InvoiceTexts::taxIdentifierLine(CountryTaxSystem system, const QString& abn, const QString& pan,
                                        const QString& vat) {
    if (system == CountryTaxSystem::nepal) {
        QStringList parts;
        if (!pan.isEmpty()) parts << QStringLiteral("PAN ") + pan;
        if (!vat.isEmpty()) parts << QStringLiteral("VAT ") + vat;
        // Either number may be absent: with only a PAN the line is "PAN " and the number, without
        // a separator, and with neither it is empty.
        return parts.join(QStringLiteral(" · "));
    }
    return abn.isEmpty() ? QString() : QString::fromUtf8(businessIdentifierLabel(system)) + QLatin1Char(' ') + abn;
}

}  // namespace vorstel
