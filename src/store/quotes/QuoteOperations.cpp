// Every invoice made from a quote or template is issued as addInvoice issues one (checked, posted,
// numbered), in the same change as the quote or template it came from.
//
// A record that holds a number whole cents cannot hold, or a date no book can hold, is never kept:
// one such value would make every later save of the books fail.
#include "store/quotes/QuoteOperations.h"

#include "kit/Log.h"
#include "kit/Money.h"
#include "store/BookInvariants.h"
#include "store/invoices/InvoiceIssue.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vorstel {

namespace {

constexpr std::string_view kQuoteOperationsArea = "AccountingStore";

// The figures an invoice would be made of can all be written to the books.
bool usableFigures(double total, const std::optional<double>& taxRate, const std::vector<InvoiceLineItem>& lines) {
    if (!toCents(total) || (taxRate && !std::isfinite(*taxRate))) return false;
    if (!validateLines(lines)) return false;
    return std::all_of(lines.begin(), lines.end(), [](const InvoiceLineItem& line) {
        return std::isfinite(line.quantity) && std::isfinite(line.unitPrice) && toCents(line.amount()).ok();
    });
}

template <class Record>
std::optional<std::size_t> positionIn(const std::vector<Record>& list, const Uuid& id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

// An invoice with the content of a quote or template: sent, nothing paid, numbered as given.
template <class Source>
Invoice invoiceFrom(const Source& source, std::string number, Date issueDate, Date dueDate) {
    Invoice invoice;
    invoice.id = Uuid::random();
    invoice.number = std::move(number);
    invoice.clientName = source.clientName;
    invoice.clientPersonId = source.clientPersonId;
    invoice.item = source.item;
    invoice.lineItems = source.lineItems;
    invoice.total = roundMoney(source.total);
    invoice.isTaxIncluded = source.isTaxIncluded;
    invoice.taxRate = source.taxRate;
    invoice.issueDate = issueDate;
    invoice.dueDate = dueDate;
    invoice.status = InvoiceStatus::sent;
    return invoice;
}

// A change of the extras alone.
BookChange extrasChange(BookExtras extras) {
    BookChange change;
    change.extras = std::move(extras);
    return change;
}

// The value of the digits in a document number, run together ("Q-0041" → 41); nothing without
// digits, with a numeral other than 0-9, or beyond a signed 64-bit value.
std::optional<std::int64_t> numberInDigits(std::string_view number) {
    std::string digits;
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(number.size());
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(number.data(), offset, length, c);
        if (c < 0) continue;  // a byte that is not UTF-8 is no numeral
        if ((U_GET_GC_MASK(c) & U_GC_N_MASK) == 0) continue;
        if (c < '0' || c > '9') return std::nullopt;
        digits.push_back(static_cast<char>(c));
    }
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string QuoteOperations::nextQuoteNumber() const {
    const AccountingStore& books = store_;
    std::int64_t largest = 0;
    for (const auto& quote : books.extras().quotes)
        if (auto value = numberInDigits(quote.number)) largest = std::max(largest, *value);
    return fmt::format("QUO-{:04d}", static_cast<std::uint64_t>(largest) + 1);
}

void QuoteOperations::saveQuote(const Quote& quote) {
    if (store_.refuseWhileReadOnly()) return;
    const AccountingStore& books = store_;
    const auto position = positionIn(books.extras().quotes, quote.id);
    // A converted quote stays as it was converted; converted is set only by conversion.
    if (position && books.extras().quotes[*position].status == QuoteStatus::converted) return;
    if (quote.status == QuoteStatus::converted) return;
    // A quote offers money to be charged: never a total below 0.
    const bool usable =
        usableFigures(quote.total, quote.taxRate, quote.lineItems) && *toCents(quote.total) >= 0 &&
        !refuseRecordDate(books, quote.issueDate) && !refuseRecordDate(books, quote.validUntil) &&
        !AccountingStore::anyTooLong({quote.number, quote.clientName, quote.item, quote.notes.value_or("")});
    if (!usable) {
        log::warning(kQuoteOperationsArea, "quote {} not saved: a figure or date the books cannot hold",
                     quote.id.text());
        return;
    }
    BookExtras extras = books.extras();
    if (position) extras.quotes[*position] = quote;
    else extras.quotes.insert(extras.quotes.begin(), quote);
    (void)store_.applyChange(extrasChange(std::move(extras)));
}

void QuoteOperations::setQuoteStatus(const Uuid& id, QuoteStatus status) {
    if (store_.refuseWhileReadOnly() || status == QuoteStatus::converted) return;
    const AccountingStore& books = store_;
    const auto position = positionIn(books.extras().quotes, id);
    if (!position || books.extras().quotes[*position].status == QuoteStatus::converted) return;
    BookExtras extras = books.extras();
    extras.quotes[*position].status = status;
    (void)store_.applyChange(extrasChange(std::move(extras)));
}

void QuoteOperations::deleteQuote(const Uuid& id) {
    if (store_.refuseWhileReadOnly()) return;
    const AccountingStore& books = store_;
    const auto position = positionIn(books.extras().quotes, id);
    if (!position || books.extras().quotes[*position].status == QuoteStatus::converted) return;
    BookExtras extras = books.extras();
    std::erase_if(extras.quotes, [&](const Quote& quote) { return quote.id == id; });
    (void)store_.applyChange(extrasChange(std::move(extras)));
}

std::optional<Invoice> QuoteOperations::convertQuote(const Uuid& id, Date issueDate, int dueInDays) {
    if (store_.refuseWhileReadOnly()) return std::nullopt;
    const AccountingStore& books = store_;
    const auto position = positionIn(books.extras().quotes, id);
    if (!position) return std::nullopt;
    const Quote& quote = books.extras().quotes[*position];
    if (quote.status == QuoteStatus::converted || quote.status == QuoteStatus::declined) return std::nullopt;

    BookChange change;
    Invoice invoice = invoiceFrom(quote, nextInvoiceNumber(books, change), issueDate,
                                  books.calendar().addingDays(issueDate, dueInDays));
    invoice.notes = quote.notes;
    if (auto refused = issueInvoice(change, books, invoice)) {
        log::info(kQuoteOperationsArea, "quote {} not converted: {}", quote.number, description(*refused));
        return std::nullopt;
    }
    Invoice issued = change.invoices.putFirst.back();
    BookExtras extras = books.extras();
    Quote& converted = extras.quotes[*position];
    converted.status = QuoteStatus::converted;
    converted.convertedInvoiceId = issued.id;
    change.extras = std::move(extras);
    if (!store_.applyChange(std::move(change))) return std::nullopt;
    return issued;
}

void QuoteOperations::saveRecurringInvoice(const RecurringInvoice& invoiceTemplate) {
    if (store_.refuseWhileReadOnly()) return;
    const AccountingStore& books = store_;
    // A template that rounds to 0 cents would raise invoices the store refuses, date after date.
    const RecurringInvoice& t = invoiceTemplate;
    const bool usable = usableFigures(t.total, t.taxRate, t.lineItems) && *toCents(t.total) > 0 &&
                        !refuseRecordDate(books, t.nextDate) && !(t.endDate && refuseRecordDate(books, *t.endDate)) &&
                        !AccountingStore::anyTooLong({t.clientName, t.item});
    if (!usable) {
        log::warning(kQuoteOperationsArea,
                     "recurring invoice {} not saved: a total of 0, or a figure or date the books cannot hold",
                     invoiceTemplate.id.text());
        return;
    }
    BookExtras extras = books.extras();
    auto& templates = extras.recurringInvoices;
    if (auto position = positionIn(templates, invoiceTemplate.id)) templates[*position] = invoiceTemplate;
    else templates.push_back(invoiceTemplate);
    (void)store_.applyChange(extrasChange(std::move(extras)));
}

void QuoteOperations::deleteRecurringInvoice(const Uuid& id) {
    if (store_.refuseWhileReadOnly()) return;
    const AccountingStore& books = store_;
    if (!positionIn(books.extras().recurringInvoices, id)) return;
    BookExtras extras = books.extras();
    std::erase_if(extras.recurringInvoices, [&](const RecurringInvoice& t) { return t.id == id; });
    (void)store_.applyChange(extrasChange(std::move(extras)));
}

int QuoteOperations::runRecurringInvoices(Date now) {
    // A moment that is not a number is later than nothing, so every template would look due.
    if (store_.refuseWhileReadOnly() || !std::isfinite(now.secondsSinceReference)) return 0;
    const AccountingStore& books = store_;
    const Calendar& calendar = books.calendar();
    BookChange change;
    BookExtras extras = books.extras();
    int raised = 0;
    bool changed = false;
    for (auto& current : extras.recurringInvoices) {
        for (int turn = 0; turn < kMostRecurringPerRun; ++turn) {
            if (!current.isActive || current.nextDate > now) break;
            if (current.endDate && current.nextDate > *current.endDate) {
                current.isActive = false;
                changed = true;
                break;
            }
            if (!books.isLocked(current.nextDate)) {
                Invoice invoice = invoiceFrom(current, nextInvoiceNumber(books, change), current.nextDate,
                                              calendar.addingDays(current.nextDate, current.dueAfterDays));
                if (auto refused = issueInvoice(change, books, invoice))
                    log::warning(kQuoteOperationsArea, "recurring invoice for {} on {} not raised: {}",
                                 current.clientName, calendar.dayText(current.nextDate), description(*refused));
                else ++raised;
            }
            current.nextDate = current.step(current.nextDate, calendar);
            changed = true;
        }
    }
    if (!changed) return 0;
    change.extras = std::move(extras);
    // Template changes of a run that raised nothing reach the books file with the next save.
    change.save = raised > 0;
    if (!store_.applyChange(std::move(change))) return 0;
    return raised;
}

}  // namespace vorstel
