#pragma once
// ReportFormat: the texts of the report screens and the tax page. Amounts are written with the
// book's money sign (AccountingStore::moneySign: "$", "£", "Rs "), the amount rounded to cents and
// grouped in the person's locale, with its cents only when there are some ("$1,234", "£1,234.50",
// "-$50"). The report screens write "–" (an en dash) for an amount that is 0 in cents; the tax
// page writes "$0".
//
// Thread-safety: plain functions, any thread.

#include <QString>

#include <string>
#include <string_view>

namespace vorstel {

class ReportFormat {
public:
    // The report screens' amount: "–" for 0 (and -0, and anything that rounds to 0 cents).
    static QString money(double amount, const std::string& localeId, std::string_view sign);
    // The tax page's amount: as money() but "$0" for 0.
    static QString gstMoney(double amount, const std::string& localeId, std::string_view sign);
    // The change percentage of `change` against `base`: "12.5%", "-40.0%"; "–" against 0.
    static QString changePercent(double change, double base);
    // "1 line", "2 lines", "0 lines".
    static QString lineCount(int count);
    // "1 result", "2 results".
    static QString resultCount(int count);
    // The BAS file's number: the shortest decimal that reads back as the same double, always with
    // a point and a digit after it ("1500.0", "12.5", "-42.1").
    static std::string basNumber(double value);
};

}  // namespace vorstel
