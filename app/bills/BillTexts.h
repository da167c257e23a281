#pragma once
// BillTexts: how the bill screens write and read their texts.
// - `refusal`: the one sentence for a refused bill operation (BillMessages, with the book's money
//   sign, and the reason the books are read-only when they are).
// - `duplicate`: the sentence for a post refused as a possible duplicate of `match`: "Matches bill
//   A12 from Acme. Void that one or change this bill's number." ("(no number)" when it has none);
//   with a status, it follows the supplier: "… from Acme (Unpaid). Void …". A match with payments
//   cannot be voided: "… Change this bill's number.".
// - `formMoney`: the bill form's totals in the screens' money form (moneyText) with the book's
//   sign ("$1,234.56", "-$2.50").
// - `number`: a number typed into a bill field, read in the person's locale ("1,234.5" in en_AU,
//   "1.234,5" in de_DE): the whole text must be one number, finite and at most 10,000,000,000
//   either way; anything else ("abc", "1e400", "inf", "nan", "5 kg") is none. An empty text is none.
// - `numberText`: a number as the number fields show it, in the locale, without grouping ("1",
//   "0.01", "1234.5"), so it reads back the same.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Bill.h"
#include "store/AccountingStore.h"
#include "store/BillStoreError.h"
#endif

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace vorstel {

struct BillTexts {
    BillTexts() = delete;

    static constexpr double kLargestNumber = 10'000'000'000.0;

    static QString refusal(const BillStoreError& error, const AccountingStore& store, const std::string& localeId);
    static QString duplicate(const Bill& match, const QString& status = {});
    // `duplicate` of the bill the store names as the one `bill` may repeat; `refusal` when none.
    static QString duplicateRefusal(const BillStoreError& error, const Bill& bill, const AccountingStore& store,
                                    const std::string& localeId);
    static QString formMoney(std::int64_t cents, const std::string& localeId, const std::string& sign);
    static std::optional<double> number(const QString& text, const std::string& localeId);
    static QString numberText(double value, const std::string& localeId);
};

}  // namespace vorstel
