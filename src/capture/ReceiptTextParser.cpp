/*
 * Reads a merchant, an amount, GST, a date and a category out of the plain text of a receipt or
 * similar document. parseDocumentText splits the text into trimmed lines once and hands the same
 * lines to separate readers, so a field that is not found leaves the others standing. The amount
 * is tried in falling order of certainty, which also sets the document's confidence. The merchant
 * is found before the category because the category is looked up by it first. Each pattern is
 * compiled on first use and then kept.
 */
#include "capture/ReceiptTextParser.h"

#include "capture/StatementText.h"
#include "kit/Money.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace vorstel {
namespace {

// Words that never start a business name on a document but do start instructions hidden in a
// document's text; a line holding one anywhere (also inside a longer word) is not the merchant.
constexpr std::array<std::string_view, 9> kGuardWords = {
    "ignore", "system", "delete", "eval", "exec", "script", "select", "drop table", "truncate",
};

// Headings and labels printed above or beside the name; a line that is one of them, or starts with
// one followed by ":" or a blank, is not the merchant.
constexpr std::array<std::string_view, 28> kHeadingWords = {
    "tax invoice",
    "receipt",
    "welcome",
    "order",
    "invoice",
    "payment receipt",
    "sale receipt",
    "customer receipt",
    "total",
    "grand total",
    "amount due",
    "subtotal",
    "gst",
    "abn",
    "acn",
    "remittance advice",
    "payment confirmation",
    "statement",
    "credit note",
    "direct deposit",
    "transfer confirmation",
    "eftpos",
    "approved",
    "merchant copy",
    "customer copy",
    "terminal",
    "auth no",
    "card",
};

// Counted in lines that are not empty, since documentLines has dropped the others.
constexpr std::size_t kMerchantLines = 7;
constexpr std::size_t kMinMerchantCharacters = 2;
constexpr std::size_t kMaxMerchantCharacters = 60;

// Fallback for labels that totalLinePattern does not know, such as "Paid $45.00" or "EFTPOS
// 45.00". The decimals are required, so "Paid 45" does not match.
const Regex& keywordTotalPattern() {
    static const Regex regex =
        Regex::make(
            R"((?:total|amount due|balance due|grand total|payment amount|paid|amount|balance|eftpos)\s*[:\$]*\s*(?:aud|usd|\$)?\s*(\d+(?:,\d{3})*(?:\.\d{2})))",
            {.caseInsensitive = true})
            .value();
    return regex;
}

// A stated total with its figure, by how surely it is the sum to pay: the figure due first, then a
// total, then a paid or tendered amount. Subtotals and totals without GST are the net.
const Regex& totalLinePattern() {
    // Group 1 is the label for totalKind, group 2 the figure. The word boundary keeps the "total"
    // inside "Subtotal" from matching as a plain total, and the lookahead shuts out "totals". Only
    // signs, a colon or a currency may stand between label and figure, so "Total 3 items 45.00"
    // does not match.
    static const Regex regex =
        Regex::make(
            R"(\b(sub[\s-]?total|total\s*\(?\s*(?:ex|excl|excluding)\.?\s*(?:gst|tax|vat)\s*\)?|total\s+due|amount\s+due|balance\s+due|amount\s+payable|total\s+payable|total\s*\(?\s*(?:inc|incl|including)\.?\s*(?:gst|tax|vat)\s*\)?|grand\s+total|invoice\s+total|total)(?![a-z])\s*[:\$]*\s*(?:aud|usd|nzd|gbp|\$|£)?\s*(\d+(?:,\d{3})*(?:\.\d{2})))",
            {.caseInsensitive = true})
            .value();
    return regex;
}

// The values index the stated array in readAmount: net must stay 0, and the count must fit the
// array's size of 3.
enum class TotalKind { net, total, due };

TotalKind totalKind(std::string_view label) {
    const std::string lower = text::lowercased(label);
    if (lower.starts_with("sub") || lower.find(" ex") != std::string::npos || lower.find("(ex") != std::string::npos)
        return TotalKind::net;
    if (lower.find("due") != std::string::npos || lower.find("payable") != std::string::npos) return TotalKind::due;
    return TotalKind::total;
}

// "Total inc GST 363.00": a total, not the GST in it.
const Regex& totalWithTaxPattern() {
    static const Regex regex =
        Regex::make(R"(total\s*\(?\s*(?:inc|incl|including)\.?\s*(?:gst|tax|vat))", {.caseInsensitive = true}).value();
    return regex;
}

const Regex& dollarPattern() {
    // Whole dollars count here, since the sign already marks the figure as money: "$45" reads as
    // 45.
    static const Regex regex = Regex::make(R"(\$\s*(\d+(?:,\d{3})*(?:\.\d{2})?))").value();
    return regex;
}

const Regex& plainFigurePattern() {
    // With no sign or label to go by, exactly two decimals mark a price; the closing boundary
    // rejects "1.234".
    static const Regex regex = Regex::make(R"(\b(\d+\.\d{2})\b)").value();
    return regex;
}

const Regex& gstPattern() {
    // Words and a rate between label and figure are skipped: in "GST (10%): $3.30" the group takes
    // 3.30.
    static const Regex regex =
        Regex::make(
            R"((?:gst|tax|vat)(?:\s*(?:incl\.?|included|includes|of|amount|total|\(?\s*\d{1,2}(?:\.\d+)?\s*%\s*\)?))*\s*[:\$]*\s*(?:aud|usd|nzd|gbp|\$|£)?\s*(\d+(?:,\d{3})*(?:\.\d{2})))",
            {.caseInsensitive = true})
            .value();
    return regex;
}

// These only cut a candidate out of a line; parseDateString decides whether it is a date. "[a-z]*"
// lets "March" through but also "Marble", which monthNumber then refuses. The year-first form
// needs its own pattern, as the first one cannot match within "2024-03-15".
const std::array<Regex, 4>& datePatterns() {
    static const std::array<Regex, 4> patterns{
        Regex::make(R"(\b(\d{1,2}[\/\-\.]\d{1,2}[\/\-\.]\d{2,4})\b)", {.caseInsensitive = true}).value(),
        Regex::make(R"(\b(\d{1,2}\s+(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*\s+\d{2,4})\b)",
                    {.caseInsensitive = true})
            .value(),
        Regex::make(R"(\b((?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*\s+\d{1,2},?\s+\d{2,4})\b)",
                    {.caseInsensitive = true})
            .value(),
        Regex::make(R"(\b(\d{4}[\/\-\.]\d{1,2}[\/\-\.]\d{1,2})\b)", {.caseInsensitive = true}).value(),
    };
    return patterns;
}

// The forms parseDateString reads. Digits are ASCII only: other scripts' digits never make a date.
const Regex& numericDatePattern() {  // d/M/yyyy, dd-MM-yy, ...; also yyyy-MM-dd
    // Group 2 is the separator and \2 demands the same one again, so "3/4-2024" is refused. The
    // numbers are groups 1, 3 and 4.
    static const Regex regex = Regex::make(R"(^([0-9]{1,4})([/\-])([0-9]{1,2})\2([0-9]{1,4})$)").value();
    return regex;
}
const Regex& dayMonthNamePattern() {  // d MMM yyyy, d MMMM yyyy
    static const Regex regex = Regex::make(R"(^([0-9]{1,2})\s+([A-Za-z]+)\s+([0-9]{2,4})$)").value();
    return regex;
}
const Regex& monthNameDayPattern() {  // MMM d, yyyy, MMMM d, yyyy
    static const Regex regex = Regex::make(R"(^([A-Za-z]+)\s+([0-9]{1,2}),?\s+([0-9]{2,4})$)").value();
    return regex;
}

constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december",
};

// 1-12 for a month's full English name or its three-letter abbreviation (and "sept"), any case.
std::optional<int> monthNumber(std::string_view word) {
    const std::string lower = text::lowercased(word);
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        if (lower == kMonthNames[i] || lower == kMonthNames[i].substr(0, 3)) return static_cast<int>(i + 1);
    }
    if (lower == "sept") return 9;
    return std::nullopt;
}

std::optional<int> asciiNumber(std::string_view digits) {
    int value = 0;
    // Text left over after the number ("12a") and a value too large for int both give nothing.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Four digits as written; two digits in 1950-2049; anything else is no year.
std::optional<int> yearNumber(std::string_view digits) {
    const auto value = asciiNumber(digits);
    if (!value) return std::nullopt;
    if (digits.size() == 4) return value;
    if (digits.size() == 2) return *value < 50 ? 2000 + *value : 1900 + *value;
    return std::nullopt;
}

// A captured figure with its thousands commas removed; nothing when it does not read.
std::optional<double> figure(std::string_view captured) {
    // "1,234.50" is read as 1234.5. The empty text that callers pass for a missing group fails in
    // from_chars and gives nothing.
    std::string plain;
    for (const char c : captured)
        if (c != ',') plain += c;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool hasLetter(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The cap is needed because the index is an int32. U8_NEXT advances i itself and sets c
    // negative for malformed bytes, which are passed over.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && u_isalpha(c)) return true;
    }
    return false;
}

// The text's lines: split at every line break (LF, VT, FF, CR, NEL, LS, PS), trimmed, empty ones
// dropped.
std::vector<std::string> documentLines(std::string_view text) {
    std::vector<std::string> lines;
    for (const auto piece : statementtext::splitAtLineBreaks(text)) {
        std::string line = text::trimmed(piece);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// Expects lower-case text. The character after the word decides: "receipt no 12" is a heading,
// "receipts plus" is not.
bool isHeading(std::string_view lower) {
    for (const auto word : kHeadingWords) {
        if (lower == word) return true;
        if (lower.size() > word.size() && lower.starts_with(word) &&
            (lower[word.size()] == ':' || lower[word.size()] == ' '))
            return true;
    }
    return false;
}

// Returns the first line that passes, in its own case. From "TAX INVOICE", "ABN 12 345", "Corner
// Cafe" the first two are headings and the third is the result.
std::optional<std::string> merchantLine(const std::vector<std::string>& lines) {
    const std::size_t count = std::min(lines.size(), kMerchantLines);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& line = lines[i];
        const std::string lower = text::lowercased(line);
        bool guarded = false;
        for (const auto word : kGuardWords) guarded = guarded || lower.find(word) != std::string::npos;
        if (guarded || isHeading(lower)) continue;
        // Graphemes, not bytes, so an accented letter counts once against the limits.
        const std::size_t characters = text::graphemeCount(line);
        if (characters < kMinMerchantCharacters || characters > kMaxMerchantCharacters) continue;
        if (!hasLetter(line)) continue;
        return line;
    }
    return std::nullopt;
}

struct AmountReading {
    std::optional<double> amount;
    OCRConfidence confidence = OCRConfidence::low;
    std::optional<double> net;  // a subtotal or total without GST printed beside the total
};

// The largest figure of `pattern` on any line that is at most `ceiling`; nothing when none is above 0.
std::optional<double> largestFigure(const std::vector<std::string>& lines, const Regex& pattern, double ceiling) {
    // Starting at 0 with a strict comparison leaves zero figures out. A figure over the ceiling is
    // skipped, not clipped: with a ceiling of 100, the figures 250 and 80 give 80.
    double kept = 0;
    for (const auto& line : lines) {
        for (const auto& match : pattern.allMatches(line)) {
            const auto value = figure(match.group(1).value_or(""));
            if (value && *value <= ceiling && *value > kept) kept = *value;
        }
    }
    if (kept > 0) return kept;
    return std::nullopt;
}

AmountReading readAmount(const std::vector<std::string>& lines) {
    // A stated total: the amount due over any other total, the bottom-most of a kind (totals are
    // printed below subtotals); a subtotal is never the total.
    std::optional<double> stated[3];
    // Walks upwards and fills each slot once, so the lowest line wins for its kind and, within a
    // line, the leftmost figure. "Subtotal 330.00" above "Total inc GST 363.00" gives a total of
    // 363 and a net of 330.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        for (const auto& match : totalLinePattern().allMatches(*line)) {
            const auto value = figure(match.group(2).value_or(""));
            // A refused figure leaves its slot open, so "Balance due 0.00" on a paid receipt does
            // not hide the total printed above it.
            if (!value || *value <= 0 || *value > ReceiptTextParser::kMaxTotal) continue;
            auto& kept = stated[static_cast<int>(totalKind(match.group(1).value_or("")))];
            if (!kept) kept = roundMoney(*value);
        }
    }
    if (stated[static_cast<int>(TotalKind::due)])
        return {*stated[static_cast<int>(TotalKind::due)], OCRConfidence::high, stated[0]};
    if (stated[static_cast<int>(TotalKind::total)])
        return {*stated[static_cast<int>(TotalKind::total)], OCRConfidence::high, stated[0]};
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const auto match = keywordTotalPattern().firstMatch(*line);
        if (!match) continue;
        const auto value = figure(match->group(1).value_or(""));
        if (value && *value > 0 && *value <= ReceiptTextParser::kMaxTotal)
            return {roundMoney(*value), OCRConfidence::high, stated[0]};
    }
    // Without a label the largest figure is taken, since a sum is no smaller than its parts:
    // $4.50, $12.00 and $16.50 give 16.50. That is an inference, hence only medium confidence.
    if (const auto dollars = largestFigure(lines, dollarPattern(), ReceiptTextParser::kMaxTotal))
        return {roundMoney(*dollars), OCRConfidence::medium, stated[0]};
    if (const auto plain = largestFigure(lines, plainFigurePattern(), ReceiptTextParser::kMaxPlainFigure))
        return {roundMoney(*plain), OCRConfidence::medium, stated[0]};
    return {};
}

std::optional<double> readGst(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        // The whole line is passed over, because gstPattern would take the 363.00 of "Total inc
        // GST 363.00" as the tax.
        if (totalWithTaxPattern().firstMatch(line)) continue;
        const auto match = gstPattern().firstMatch(line);
        if (!match) continue;
        const auto value = figure(match->group(1).value_or(""));
        // Zero is accepted, so a printed "GST 0.00" gives 0 and not nothing. A figure above
        // kMaxGst sends the search on to the next line.
        if (value && *value >= 0 && *value <= ReceiptTextParser::kMaxGst) return roundMoney(*value);
    }
    return std::nullopt;
}

// These are the names parseDocumentText starts from, so a suggestion with either one counts as no
// real answer. The strings here and there must stay the same.
bool isUnknownCategory(const std::string& category) { return category == "Other" || category == "Sales"; }

}  // namespace

// Month-first dates apply to the United States only; any other country reads the day first.
ReceiptTextParser::ReceiptTextParser(CategorySuggester& categories, Calendar calendar, CountryTaxSystem country)
    : categories_(categories), calendar_(std::move(calendar)), monthFirst_(country == CountryTaxSystem::unitedStates) {}

std::optional<Date> ReceiptTextParser::parseDateString(std::string_view input) const {
    const std::string text = text::trimmed(input);
    int year = 0, month = 0, day = 0;
    if (const auto match = numericDatePattern().firstMatch(text)) {
        const std::string first = match->group(1).value_or("");
        const std::string second = match->group(3).value_or("");
        const std::string third = match->group(4).value_or("");
        // A four-digit first number settles the order as year, month, day, whatever the country.
        if (first.size() == 4) {  // yyyy-MM-dd, yyyy/MM/dd
            if (third.size() > 2) return std::nullopt;
            year = asciiNumber(first).value_or(0);
            month = asciiNumber(second).value_or(0);
            day = asciiNumber(third).value_or(0);
        } else {
            if (first.size() > 2) return std::nullopt;
            const auto y = yearNumber(third);
            if (!y) return std::nullopt;
            year = *y;
            const int a = asciiNumber(first).value_or(0);
            const int b = asciiNumber(second).value_or(0);
            // "03/04/2024" is 4 March with monthFirst_ and 3 April without it. The order comes
            // from the country, not from the values.
            month = monthFirst_ ? a : b;
            day = monthFirst_ ? b : a;
        }
    } else if (const auto named = dayMonthNamePattern().firstMatch(text)) {
        const auto m = monthNumber(named->group(2).value_or(""));
        const auto y = yearNumber(named->group(3).value_or(""));
        if (!m || !y) return std::nullopt;
        day = asciiNumber(named->group(1).value_or("")).value_or(0);
        month = *m;
        year = *y;
    } else if (const auto named = monthNameDayPattern().firstMatch(text)) {
        const auto m = monthNumber(named->group(1).value_or(""));
        const auto y = yearNumber(named->group(3).value_or(""));
        if (!m || !y) return std::nullopt;
        day = asciiNumber(named->group(2).value_or("")).value_or(0);
        month = *m;
        year = *y;
    } else {
        return std::nullopt;
    }
    // Also stops four-digit years such as "0024", which yearNumber passes on as 24. Day and month
    // are not range-checked here; they go to calendar_ as read.
    if (year < 1900 || year > 2100) return std::nullopt;
    return calendar_.date({year, month, day});
}

ParsedDocument ReceiptTextParser::parseDocumentText(std::string_view text, TransactionType context,
                                                    const NewestFirstView<Transaction>& history) {
    ParsedDocument document;
    document.rawText = std::string(text);
    // This value stands only for a text without lines, which returns early; otherwise the chosen
    // category's flag replaces it at the end.
    document.isTaxDeductible = context == TransactionType::expense;

    const auto lines = documentLines(text);
    if (lines.empty()) return document;

    document.merchantOrPayer = merchantLine(lines);

    const AmountReading amount = readAmount(lines);
    document.amount = amount.amount;
    document.confidence = amount.confidence;
    document.netAmount = amount.net;

    if (context == TransactionType::expense) document.gstAmount = readGst(lines);

    // Pattern order beats line order: a numeric date on the last line wins over "3 Mar 2024" on
    // the first. Each pattern offers one candidate per line, and when parseDateString refuses it
    // the search goes on.
    for (const auto& pattern : datePatterns()) {
        for (const auto& line : lines) {
            const auto match = pattern.firstMatch(line);
            if (!match) continue;
            document.date = parseDateString(match->group(1).value_or(""));
            if (document.date) break;
        }
        if (document.date) break;
    }

    CategorySuggestion chosen =
        context == TransactionType::expense ? CategorySuggestion{"Other", true} : CategorySuggestion{"Sales", false};
    if (document.merchantOrPayer) chosen = categories_.suggestCategory(*document.merchantOrPayer, context, history);
    // The whole text is consulted only when the merchant gave no real category, and its answer is
    // taken only if it is one. Otherwise the first choice stays, together with its deductible
    // flag.
    if (isUnknownCategory(chosen.category)) {
        CategorySuggestion fromText = categories_.suggestCategory(text, context, history);
        if (!isUnknownCategory(fromText.category)) chosen = std::move(fromText);
    }
    document.category = std::move(chosen.category);
    document.isTaxDeductible = chosen.isDeductible;
    return document;
}

// Fixing the context to expense means GST is read and the starting category is a deductible
// "Other".
ParsedDocument ReceiptTextParser::parseReceiptText(std::string_view text, const NewestFirstView<Transaction>& history) {
    return parseDocumentText(text, TransactionType::expense, history);
}

}  // namespace vorstel
