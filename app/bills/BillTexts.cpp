/*
 * Writes the sentences and numbers the bill screens show, and reads numbers typed into them.
 * Refusals take their wording from BillMessages, except that a duplicate is described by the bill
 * it matches when one can be found. Typed numbers go through ICU in the person's locale, with
 * checks before and after the parse because the parser alone accepts more than a bill field
 * should. The functions keep no state, and a new ICU format is made on each call that needs one.
 */
#include "bills/BillTexts.h"

#include "figures/BookFigures.h"
#include "kit/IcuText.h"
#include "shell/MoneyText.h"
#include "store/BillMessages.h"

#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vorstel {

QString BillTexts::refusal(const BillStoreError& error, const AccountingStore& store, const std::string& localeId) {
    return QString::fromStdString(BillMessages::text(error, store, localeId));
}

QString BillTexts::duplicate(const Bill& match, const QString& status) {
    const std::string number = match.number.empty() ? std::string("(no number)") : match.number;
    const std::string state = status.isEmpty() ? std::string() : " (" + status.toStdString() + ")";
    // Only a posted bill matches, and a posted bill still owed cannot be archived: one without
    // payments can be voided, one with payments keeps its place in the books.
    const std::string advice =
        match.paidCents() <= 0 ? ". Void that one or change this bill's number." : ". Change this bill's number.";
    return QString::fromStdString("Matches bill " + number + " from " + match.supplier + state + advice);
}

QString BillTexts::duplicateRefusal(const BillStoreError& error, const Bill& bill, const AccountingStore& store,
                                    const std::string& localeId) {
    // The matching bill is searched for again in the store. If the search finds none, the general
    // refusal is used, so the caller still gets a sentence.
    if (error.kind == BillStoreErrorKind::duplicate)
        if (const std::optional<Bill> match = BookFigures(store).possibleDuplicate(bill)) return duplicate(*match);
    return refusal(error, store, localeId);
}

QString BillTexts::formMoney(std::int64_t cents, const std::string& localeId, const std::string& sign) {
    return moneyText(static_cast<double>(cents) / 100.0, localeId, sign);
}

namespace {

// Null when ICU reports a failure; a mere warning, such as falling back to a default locale,
// passes U_FAILURE. Callers must test the result.
std::unique_ptr<icu::NumberFormat> decimalFormat(const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status)) return nullptr;
    return format;
}

}  // namespace

std::optional<double> BillTexts::number(const QString& text, const std::string& localeId) {
    // Nothing around the number: a space before or after it is no number.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace()) return std::nullopt;
    const std::unique_ptr<icu::NumberFormat> format = decimalFormat(localeId);
    if (!format) return std::nullopt;
    // The parser passes over spaces; they group digits only where the locale groups with one.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })) {
        // In en_AU the separator is a comma, so "1 234" is refused here; in a locale that groups
        // with a space the text goes on to the parser.
        const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format.get());
        const icu::UnicodeString grouping =
            decimal ? decimal->getDecimalFormatSymbols()->getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol)
                    : icu::UnicodeString(",");
        if (grouping.length() != 1 || !QChar(grouping.charAt(0)).isSpace()) return std::nullopt;
    }
    // Strict parsing makes ICU refuse wrongly grouped digits instead of reading past them.
    format->setLenient(false);
    const icu::UnicodeString typed = icutext::toUnicode(text.toStdString());
    icu::Formattable value;
    icu::ParsePosition position(0);
    // ICU stops at the first character that does not fit: for "5kg" the position ends at 1 while
    // the length is 3, so the test below refuses it.
    format->parse(typed, value, position);
    // The whole text must be the number.
    if (position.getIndex() != typed.length() || position.getErrorIndex() >= 0) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double number = value.getDouble(status);
    // The limit itself is accepted on both sides; infinities and NaN are not.
    if (U_FAILURE(status) || !std::isfinite(number) || std::fabs(number) > kLargestNumber) return std::nullopt;
    return number;
}

QString BillTexts::numberText(double value, const std::string& localeId) {
    const std::unique_ptr<icu::NumberFormat> format = decimalFormat(localeId);
    // Without an ICU format the number is still shown, in Qt's plain form.
    if (!format) return QString::number(value);
    format->setGroupingUsed(false);
    // ICU's usual decimal pattern keeps three decimals, which would cut 1.2345 short. Six are kept
    // here, so 0.1234567 is written as 0.123457.
    format->setMaximumFractionDigits(6);
    icu::UnicodeString out;
    format->format(value, out);
    return QString::fromStdString(icutext::toUtf8(out));
}

}  // namespace vorstel
