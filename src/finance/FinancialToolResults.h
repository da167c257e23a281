#pragma once
// The records the financial calculations hand back (FinancialTools), the two item records
// they carry, and the records no calculation makes yet but answers and tests exchange.
//
// Every record is a plain value made from all of its fields in the order listed (aggregate
// initialisation); `lines` of RunwayResult and SimulationResult may be left off and is then empty.
// A record computes nothing and checks nothing: every figure is worked out by the calculation that
// makes it. Money fields are in the books' currency (12.5 is twelve fifty, not cents); rates are
// fractions (0.2 is 20 %); counts are 64-bit integers.
//
// `formatted…` fields hold the store's money text without decimals (AccountingStore::formatMoney
// with showDecimals false), made once when the record is made.
//
// JSON form: one object per record, one member per field named exactly as the field, in field
// order. Doubles are numbers, counts integral numbers, dates the document's date form, UUIDs
// upper-case text; CashProvenanceSource and TransactionType are their raw texts; item records and
// CalculationLine are nested objects; lists are arrays. An absent optional is left out (never
// null). Reading needs every non-optional member with the right JSON type (`lines` included: its
// empty default is only for records made in code); an optional may be missing or null; unknown
// members are ignored; an enumeration text naming no case fails the record. Writing a NaN or an
// infinity fails. No record is stored in a file: the form only has to read back what it wrote.
//
// Equality walks the same field table in order and stops at the first difference: doubles
// numerically (0 equals −0, NaN equals nothing), texts as Unicode (canonically equivalent spellings
// such as "é" and "e" + U+0301 are equal), optionals and lists element by element, nested records
// and CalculationLine by these same rules. Generated `id`s take part, so two runs of the bills
// calculation with items are never equal.
//
// Thread-safety: plain values; copies are independent.

#include "figures/SafeToSpendBreakdown.h"
#include "finance/CalculationLine.h"
#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Uuid.h"
#include "model/Transaction.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorstel {

// True when the two texts are the same Unicode text once canonically composed (NFC).
bool canonicallyEqual(std::string_view a, std::string_view b);

// Field-by-field equality of records that list their fields in `coding` (the JSON field table).
namespace resultfields {

template <class T>
bool same(const T& a, const T& b);

// Collects the address of every field, in table order, with the comparison for its type.
class FieldCollector {
public:
    static constexpr bool decoding = false;
    struct Field {
        const void* value;
        bool (*equal)(const void*, const void*);
    };

    template <class T>
    void required(std::string_view, const T& value) {
        fields.push_back({&value, [](const void* a, const void* b) {
                              return same(*static_cast<const T*>(a), *static_cast<const T*>(b));
                          }});
    }
    template <class T, class D>
    void fallback(std::string_view key, const T& value, D&&) {
        required(key, value);
    }
    template <class T>
    void optional(std::string_view key, const std::optional<T>& value) {
        required(key, value);
    }

    std::vector<Field> fields;
};

template <json::CodedRecord R>
bool equal(const R& a, const R& b) {
    FieldCollector left;
    FieldCollector right;
    // The field table is written against non-const members; collecting only takes addresses.
    const_cast<R&>(a).coding(left);
    const_cast<R&>(b).coding(right);
    for (std::size_t i = 0; i < left.fields.size(); ++i)
        if (!left.fields[i].equal(left.fields[i].value, right.fields[i].value)) return false;
    return true;
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
bool same(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, std::string>) {
        return canonicallyEqual(a, b);
    } else if constexpr (IsOptional<T>::value) {
        if (a.has_value() != b.has_value()) return false;
        return !a || same(*a, *b);
    } else if constexpr (IsVector<T>::value) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    } else if constexpr (json::CodedRecord<T>) {
        return equal(a, b);
    } else {
        return a == b;
    }
}

}  // namespace resultfields

// The business's cash figure as the store's cash position gives it.
struct BusinessCashPositionResult {
    static constexpr std::string_view codingName = "BusinessCashPositionResult";

    double totalCash = 0;
    CashProvenanceSource provenance = CashProvenanceSource::calculatedFromLedger;
    bool isReconciled = false;
    bool isEstimated = false;
    std::int64_t activeAccountsCount = 0;  // accounts in use (not archived)
    std::string formattedCash;

    template <class Fields>
    void coding(Fields& f) {
        f.required("totalCash", totalCash);
        f.required("provenance", provenance);
        f.required("isReconciled", isReconciled);
        f.required("isEstimated", isEstimated);
        f.required("activeAccountsCount", activeAccountsCount);
        f.required("formattedCash", formattedCash);
    }
    bool operator==(const BusinessCashPositionResult& other) const { return resultfields::equal(*this, other); }
};

// The income tax to set aside.
struct TaxReserveResult {
    static constexpr std::string_view codingName = "TaxReserveResult";

    double taxableProfit = 0;  // the base the reserve is taken from, never below 0
    double taxReserveAmount = 0;
    double taxRate = 0;
    std::string taxSystem;  // "Australia", "Nepal", "United Kingdom" or "United States"
    double totalDeductibles = 0;
    bool isEstimate = true;
    std::string formattedReserve;

    template <class Fields>
    void coding(Fields& f) {
        f.required("taxableProfit", taxableProfit);
        f.required("taxReserveAmount", taxReserveAmount);
        f.required("taxRate", taxRate);
        f.required("taxSystem", taxSystem);
        f.required("totalDeductibles", totalDeductibles);
        f.required("isEstimate", isEstimate);
        f.required("formattedReserve", formattedReserve);
    }
    bool operator==(const TaxReserveResult& other) const { return resultfields::equal(*this, other); }
};

// One falling-due of one recurring expense, or of one unpaid posted supplier bill (then
// `recurringItemId` is the bill's id, `name` its supplier, `category` "Bills" and `frequency`
// "One time").
struct RecurringCommitmentOccurrence {
    static constexpr std::string_view codingName = "RecurringCommitmentOccurrence";

    Uuid id;  // new for every entry of every run
    Uuid recurringItemId;
    std::string name;
    double amount = 0;
    Date dueDate;
    std::string category;
    std::string frequency;  // the item's frequency text as stored

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("recurringItemId", recurringItemId);
        f.required("name", name);
        f.required("amount", amount);
        f.required("dueDate", dueDate);
        f.required("category", category);
        f.required("frequency", frequency);
    }
    bool operator==(const RecurringCommitmentOccurrence& other) const { return resultfields::equal(*this, other); }
};

// What falls due within a number of days.
struct UpcomingBillsResult {
    static constexpr std::string_view codingName = "UpcomingBillsResult";

    double totalAmount = 0;  // the items' amounts summed, rounded to cents
    std::int64_t horizonDays = 0;
    std::vector<RecurringCommitmentOccurrence> items;  // earliest due date first
    std::string formattedTotal;

    template <class Fields>
    void coding(Fields& f) {
        f.required("totalAmount", totalAmount);
        f.required("horizonDays", horizonDays);
        f.required("items", items);
        f.required("formattedTotal", formattedTotal);
    }
    bool operator==(const UpcomingBillsResult& other) const { return resultfields::equal(*this, other); }
};

// One open invoice as the money-owed answer shows it.
struct InvoiceSummaryItem {
    static constexpr std::string_view codingName = "InvoiceSummaryItem";

    Uuid id;  // the invoice's id
    std::string number;
    std::string clientName;
    double total = 0;
    double balanceRemaining = 0;  // total − paid − credited, rounded to cents, never below 0
    Date dueDate;
    bool isOverdue = false;  // due before the calculation and not today, whatever the status
    std::string status;      // the status's raw text; never "paid" or "void" here

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("number", number);
        f.required("clientName", clientName);
        f.required("total", total);
        f.required("balanceRemaining", balanceRemaining);
        f.required("dueDate", dueDate);
        f.required("isOverdue", isOverdue);
        f.required("status", status);
    }
    bool operator==(const InvoiceSummaryItem& other) const { return resultfields::equal(*this, other); }
};

// What customers still owe on open invoices (status neither paid nor void).
struct MoneyOwedResult {
    static constexpr std::string_view codingName = "MoneyOwedResult";

    double totalOwed = 0;
    std::int64_t openInvoicesCount = 0;
    std::int64_t overdueInvoicesCount = 0;
    double overdueAmount = 0;
    std::vector<InvoiceSummaryItem> invoices;  // in the store's order
    std::string formattedTotal;

    template <class Fields>
    void coding(Fields& f) {
        f.required("totalOwed", totalOwed);
        f.required("openInvoicesCount", openInvoicesCount);
        f.required("overdueInvoicesCount", overdueInvoicesCount);
        f.required("overdueAmount", overdueAmount);
        f.required("invoices", invoices);
        f.required("formattedTotal", formattedTotal);
    }
    bool operator==(const MoneyOwedResult& other) const { return resultfields::equal(*this, other); }
};

// What the transaction search looks for. An absent field filters nothing; so does an empty text.
struct TransactionFilterQuery {
    static constexpr std::string_view codingName = "TransactionFilterQuery";

    std::optional<std::string> keyword{};   // in the title, the category or the notes
    std::optional<std::string> merchant{};  // in the title
    std::optional<std::string> category{};  // in the category
    std::optional<TransactionType> type{};
    std::optional<double> minAmount{};    // inclusive
    std::optional<double> maxAmount{};    // inclusive
    std::optional<Date> startDate{};      // inclusive, a full moment
    std::optional<Date> endDate{};        // inclusive, a full moment
    std::optional<std::int64_t> limit{};  // honoured when at least 1

    template <class Fields>
    void coding(Fields& f) {
        f.optional("keyword", keyword);
        f.optional("merchant", merchant);
        f.optional("category", category);
        f.optional("type", type);
        f.optional("minAmount", minAmount);
        f.optional("maxAmount", maxAmount);
        f.optional("startDate", startDate);
        f.optional("endDate", endDate);
        f.optional("limit", limit);
    }
    bool operator==(const TransactionFilterQuery& other) const { return resultfields::equal(*this, other); }
};

// How long the cash lasts at the recent monthly rate.
struct RunwayResult {
    static constexpr std::string_view codingName = "RunwayResult";

    double currentCash = 0;
    double monthlyIncome = 0;    // per 30 days over the recent history
    double monthlyExpenses = 0;  // per 30 days over the same history
    double netPerMonth = 0;
    std::optional<double> monthsUntilBuffer;  // one decimal; absent unless net is below 0
    std::optional<double> bufferAmount;       // absent when no buffer is set
    std::int64_t historyDays = 0;
    std::string explanation;
    std::vector<CalculationLine> lines{};

    template <class Fields>
    void coding(Fields& f) {
        f.required("currentCash", currentCash);
        f.required("monthlyIncome", monthlyIncome);
        f.required("monthlyExpenses", monthlyExpenses);
        f.required("netPerMonth", netPerMonth);
        f.optional("monthsUntilBuffer", monthsUntilBuffer);
        f.optional("bufferAmount", bufferAmount);
        f.required("historyDays", historyDays);
        f.required("explanation", explanation);
        f.required("lines", lines);
    }
    bool operator==(const RunwayResult& other) const { return resultfields::equal(*this, other); }
};

// What a hypothetical expense or income would do; nothing in the books changed.
struct SimulationResult {
    static constexpr std::string_view codingName = "SimulationResult";

    // Before the named amounts, from the same funds and buffer as the scenario: the stated ones
    // when given, else the recorded ones (then it is the headline safe to spend).
    double originalSafeToSpend = 0;
    double simulatedSafeToSpend = 0;  // never below 0
    double safeToSpendDelta = 0;
    double originalCash = 0;  // the stated funds, else the recorded cash
    double simulatedCash = 0;
    bool isAffordable = false;
    std::string explanation;
    std::vector<std::string> assumptions;  // the text form of each line, in order
    std::vector<CalculationLine> lines{};

    template <class Fields>
    void coding(Fields& f) {
        f.required("originalSafeToSpend", originalSafeToSpend);
        f.required("simulatedSafeToSpend", simulatedSafeToSpend);
        f.required("safeToSpendDelta", safeToSpendDelta);
        f.required("originalCash", originalCash);
        f.required("simulatedCash", simulatedCash);
        f.required("isAffordable", isAffordable);
        f.required("explanation", explanation);
        f.required("assumptions", assumptions);
        f.required("lines", lines);
    }
    bool operator==(const SimulationResult& other) const { return resultfields::equal(*this, other); }
};

// Why cash feels short.
struct CashTightnessDiagnosisResult {
    static constexpr std::string_view codingName = "CashTightnessDiagnosisResult";

    double currentCash = 0;
    double thisMonthIncome = 0;
    double thisMonthExpenses = 0;
    double taxReserveNeeded = 0;
    double billsDueNext30Days = 0;
    double uncollectedReceivables = 0;
    std::vector<std::string> primaryReasons;      // in the order found
    std::vector<std::string> recommendedActions;  // exactly one

    template <class Fields>
    void coding(Fields& f) {
        f.required("currentCash", currentCash);
        f.required("thisMonthIncome", thisMonthIncome);
        f.required("thisMonthExpenses", thisMonthExpenses);
        f.required("taxReserveNeeded", taxReserveNeeded);
        f.required("billsDueNext30Days", billsDueNext30Days);
        f.required("uncollectedReceivables", uncollectedReceivables);
        f.required("primaryReasons", primaryReasons);
        f.required("recommendedActions", recommendedActions);
    }
    bool operator==(const CashTightnessDiagnosisResult& other) const { return resultfields::equal(*this, other); }
};

// The outcome of recording an entry or correcting a category at once.
struct TransactionActionResult {
    static constexpr std::string_view codingName = "TransactionActionResult";

    bool success = false;
    std::optional<Uuid> transactionId;
    std::string message;
    bool isDuplicateDetected = false;
    std::optional<Uuid> duplicateCandidateId;  // the first possible duplicate

    template <class Fields>
    void coding(Fields& f) {
        f.required("success", success);
        f.optional("transactionId", transactionId);
        f.required("message", message);
        f.required("isDuplicateDetected", isDuplicateDetected);
        f.optional("duplicateCandidateId", duplicateCandidateId);
    }
    bool operator==(const TransactionActionResult& other) const { return resultfields::equal(*this, other); }
};

// The three records below are made by no calculation yet; only their fields are fixed.

struct InvoiceActionResult {
    static constexpr std::string_view codingName = "InvoiceActionResult";

    bool success = false;
    std::optional<Uuid> invoiceId;
    std::optional<std::string> invoiceNumber;
    std::string message;

    template <class Fields>
    void coding(Fields& f) {
        f.required("success", success);
        f.optional("invoiceId", invoiceId);
        f.optional("invoiceNumber", invoiceNumber);
        f.required("message", message);
    }
    bool operator==(const InvoiceActionResult& other) const { return resultfields::equal(*this, other); }
};

struct FinancialToolProvenance {
    static constexpr std::string_view codingName = "FinancialToolProvenance";

    std::string toolName;
    Date timestamp;
    std::string sourceOfTruth;
    bool isSimulated = false;
    bool isReconciled = false;
    std::vector<std::string> assumptions;

    template <class Fields>
    void coding(Fields& f) {
        f.required("toolName", toolName);
        f.required("timestamp", timestamp);
        f.required("sourceOfTruth", sourceOfTruth);
        f.required("isSimulated", isSimulated);
        f.required("isReconciled", isReconciled);
        f.required("assumptions", assumptions);
    }
    bool operator==(const FinancialToolProvenance& other) const { return resultfields::equal(*this, other); }
};

struct CategorySuggestionResult {
    static constexpr std::string_view codingName = "CategorySuggestionResult";

    std::string merchant;
    std::string suggestedCategory;
    bool isDeductible = false;
    double confidence = 0;  // 0...1
    std::string source;

    template <class Fields>
    void coding(Fields& f) {
        f.required("merchant", merchant);
        f.required("suggestedCategory", suggestedCategory);
        f.required("isDeductible", isDeductible);
        f.required("confidence", confidence);
        f.required("source", source);
    }
    bool operator==(const CategorySuggestionResult& other) const { return resultfields::equal(*this, other); }
};

}  // namespace vorstel
