#pragma once
// ReceiptTextParser: the text of a receipt, supplier bill or payment document (recognised from a
// picture, or a PDF's own text) read into a ParsedDocument. Deterministic: fixed patterns and word
// lists, and the category memory's suggestion; no model is asked.
//
//   lines     the text split at line breaks, each trimmed, empty ones dropped
//   merchant  the first of the first seven lines that holds no guard word (words of commands,
//             never a business name on a document: "system", "select", "drop table", ...), is not a
//             heading ("Tax Invoice", "Receipt: 0042", "Welcome to ..."), has 2 to 60 characters and
//             at least one letter
//   amount    the bottom-most keyword total with cents ("Total 44.00", "Total: AUD 1,234.50") above
//             0 and up to 10,000,000: high; else the largest "$" amount up to 10,000,000: medium;
//             else the largest plain figure with cents up to 50,000: medium; else none: low
//   GST       money out only: the first "GST", "tax" or "VAT" figure with cents from the top, 0 to
//             1,000,000
//   date      the first date found, by four patterns in turn: numeric with "/" or "-", day and
//             month name, month name and day, year first. Numeric dates are read in the books'
//             order: month first in the United States, day first elsewhere. A two-digit year is in
//             1950-2049. Dates written with dots are found but never read, being ambiguous in
//             every country. Only years 1900-2100 are dates.
//   category  the memory's suggestion for the merchant line; when that is "Other" or "Sales", its
//             suggestion for the whole text if that is neither
//
// Thread-safety: one parser per thread; the category suggester is called on the calling thread
// (the main thread in the application, where the category memory lives).

#include "capture/CategorySuggester.h"
#include "capture/ParsedDocument.h"
#include "engines/CountryTaxSystem.h"
#include "kit/Calendar.h"
#include "kit/NewestFirstView.h"
#include "model/Transaction.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class ReceiptTextParser {
public:
    static constexpr double kMaxTotal = 10'000'000;
    static constexpr double kMaxPlainFigure = 50'000;
    static constexpr double kMaxGst = 1'000'000;

    // `calendar` gives the days (in the person's zone); `country` the books' country, for the
    // order of numeric dates.
    ReceiptTextParser(CategorySuggester& categories, Calendar calendar, CountryTaxSystem country);

    ParsedDocument parseDocumentText(std::string_view text, TransactionType context,
                                     const NewestFirstView<Transaction>& history);
    // parseDocumentText as money out.
    ParsedDocument parseReceiptText(std::string_view text, const NewestFirstView<Transaction>& history);

    // One date text as the date patterns capture it; nothing when it reads as no real day.
    std::optional<Date> parseDateString(std::string_view text) const;

private:
    CategorySuggester& categories_;
    Calendar calendar_;
    bool monthFirst_;
};

}  // namespace vorstel
