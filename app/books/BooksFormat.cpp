/*
 * Gives the book pages one place for writing days and money, reading typed amounts and wording
 * refusals. The overloads that take the services only look up locale, calendar and sign, then pass
 * on to the plain ones. Typed text goes through amount(), on which amountOrZero() and chargeable()
 * both rest, so a sheet's totals and its checks agree on what counts as a number. Nothing here
 * keeps state.
 */
#include "books/BooksFormat.h"

#include "kit/Money.h"
#include "kit/NumberText.h"
#include "shell/MoneyText.h"
#include "shell/ScreenServices.h"

#include <cmath>

namespace vorstel {

QString BooksFormat::day(Date date, const Calendar& calendar, const std::string& localeId) {
    // Builds a formatter on each call, which is why long lists should hold one from dayFormatter()
    // instead.
    return QString::fromStdString(dayFormatter(calendar, localeId).format(date));
}

DateFormatter BooksFormat::dayFormatter(const Calendar& calendar, const std::string& localeId) {
    return DateFormatter::shortDay(localeId, calendar.timeZoneId());
}

QString BooksFormat::money(double amount, const std::string& localeId, std::string_view sign) {
    return moneyText(amount, localeId, sign);
}

QString BooksFormat::money(double amount, const ScreenServices& services) {
    return money(amount, services.localeId(), services.store().moneySign());
}

QString BooksFormat::day(Date date, const ScreenServices& services) {
    return day(date, services.calendar(), services.localeId());
}

std::optional<double> BooksFormat::amount(std::string_view text) {
    // Must come first: front() and back() are undefined on an empty view.
    if (text.empty()) return std::nullopt;
    // parseDecimal allows white space around the number; a typed amount does not.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    if (space(text.front()) || space(text.back())) return std::nullopt;
    const std::optional<std::string> plain = numbertext::ungrouped(text);
    if (!plain) return std::nullopt;
    const std::optional<double> value = numbertext::parseDecimal(*plain);
    // The finite test is needed beside the limit, since a NaN compares false with everything and
    // would pass. The limit itself is accepted, as the comparison is strict.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kLargestAmount) return std::nullopt;
    return value;
}

// Unreadable text and a typed 0 look the same here; a caller that must tell them apart needs
// amount().
double BooksFormat::amountOrZero(const QString& text) { return amount(text.toStdString()).value_or(0); }

bool BooksFormat::chargeable(const QString& text) {
    const std::optional<double> value = amount(text.toStdString());
    // Rounding comes before the comparison, so 0.004 becomes 0 and is refused, while 0.01 passes.
    // Negative amounts and unreadable text are refused too.
    return value && roundMoney(*value) > 0;
}

QString BooksFormat::receivablesMessage(ReceivablesError error, const AccountingStore& store) {
    // There is no default case, so a compiler that checks enum switches can point out a new error
    // without a sentence. The return after the switch covers a value outside the listed ones.
    switch (error) {
        case ReceivablesError::notFound: return QStringLiteral("That record no longer exists.");
        case ReceivablesError::periodLocked:
            return QStringLiteral(
                "That date is in a closed period. Pick a later date or reopen the books in Settings.");
        case ReceivablesError::invalidAmount:
            return QStringLiteral("Enter an amount above zero; each line is a debit or a credit, not both.");
        case ReceivablesError::exceedsInvoice:
            return QStringLiteral("That is more than the invoice has left to credit.");
        case ReceivablesError::nothingOwing: return QStringLiteral("Nothing is owing on this invoice.");
        case ReceivablesError::unbalanced: return QStringLiteral("Debits and credits must be equal.");
        case ReceivablesError::unknownAccount: return QStringLiteral("Pick an account for every line.");
        case ReceivablesError::tooFewLines: return QStringLiteral("Enter at least two lines.");
        case ReceivablesError::exceedsCredit: return QStringLiteral("That is more than the customer's unused credit.");
        case ReceivablesError::readOnly:
            // The store's own reason is preferred; the general description is used only when it
            // gives none.
            if (const std::optional<std::string> reason = store.readOnlyReason())
                return QString::fromStdString(*reason);
            return QString::fromUtf8(description(error));
        case ReceivablesError::notSaved:
            return QStringLiteral("The books could not be written, so nothing was posted.");
        case ReceivablesError::invalidDate: return QString::fromUtf8(description(error));
    }
    return QString::fromUtf8(description(error));
}

// Does not check that a change failed: with writable books it gives the second sentence
// regardless, so call it only after a change was not kept.
QString BooksFormat::unsavedReason(const AccountingStore& store) {
    if (const std::optional<std::string> reason = store.readOnlyReason()) return QString::fromStdString(*reason);
    return QStringLiteral("The books could not hold that, so nothing was saved.");
}

}  // namespace vorstel
