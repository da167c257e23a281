#pragma once
// BooksFormat: how the book-keeping pages and their sheets write days and amounts, read typed
// amounts, and say why the store refused a change.
// - `day`: day, abbreviated month and year in the person's locale ("5 Mar 2025", "30 Jun 2025" in
//   en_AU: the kit's "dMMMy" short day), the day taken in the books' calendar, so every moment of
//   that day gives the same text. A list of many days makes one `dayFormatter` and asks it for each.
// - `money`: moneyText, the screens' money form, with the book's own sign ("$0.00", "$1,234.50",
//   "-$12.50"; "£1,234.50" in pound books).
// - `amount`: the one strict reader of an amount typed into a book sheet: a decimal number with an
//   optional sign, point and exponent, nothing around it (no spaces or currency sign), finite and
//   at most 10,000,000,000 either way. Thousands commas read only where they group
//   (numbertext::ungrouped: "2,750", never "12,50"). Anything else is no amount.
// - `chargeable`: a typed total a quote or a recurring invoice can bill: an `amount` that is at
//   least one cent once rounded to cents (0.004 would make an invoice of nothing).
// - `receivablesMessage`: the one sentence for each refusal of a manual journal, a credit note, a
//   write-off or a credit; a read-only refusal says why the books are read-only.
//
// Thread-safety: GUI thread only (it reads the store).

#include <QString>

#include <optional>
#include <string>
#include <string_view>

#ifndef Q_MOC_RUN
#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/LocaleFormat.h"
#include "store/AccountingStore.h"
#include "store/ReceivablesError.h"
#endif

namespace vorstel {

class ScreenServices;

struct BooksFormat {
    BooksFormat() = delete;

    // The largest amount, either way, a book sheet takes.
    static constexpr double kLargestAmount = 10'000'000'000.0;

    static QString day(Date date, const Calendar& calendar, const std::string& localeId);
    static DateFormatter dayFormatter(const Calendar& calendar, const std::string& localeId);
    static QString money(double amount, const std::string& localeId, std::string_view sign);
    // `money` in the services' locale with the open book's sign.
    static QString money(double amount, const ScreenServices& services);
    // `day` in the services' calendar and locale.
    static QString day(Date date, const ScreenServices& services);
    static std::optional<double> amount(std::string_view text);
    // `amount` of a typed text, 0 when it is no amount: what the totals count and the post sends.
    static double amountOrZero(const QString& text);
    static bool chargeable(const QString& text);
    static QString receivablesMessage(ReceivablesError error, const AccountingStore& store);
    // Why a change the store keeps silently was not kept: the books' read-only reason, or that
    // they could not hold it.
    static QString unsavedReason(const AccountingStore& store);
};

}  // namespace vorstel
