// Quotes and recurring-invoice templates, both kept in the book extras, and the invoices made from
// them. Every invoice goes through addInvoice, so it is checked, posted and numbered like one typed
// in; only an invoice the store stored counts as made.
//
// A record that holds a number whole cents cannot hold, or a date no book can hold, is never kept:
// one such value would make every later save of the books fail.
#include "store/AccountingStore.h"

#include "kit/Log.h"
#include "kit/Money.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreQuotesArea = "AccountingStore";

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

// An invoice with the content of a quote or template: sent, nothing paid, the store numbers it.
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

}  // namespace

std::string AccountingStore::nextQuoteNumber() const {
    std::int64_t largest = 0;
    for (const auto& quote : extras().quotes)
        if (auto value = numberInDigits(quote.number)) largest = std::max(largest, *value);
    return fmt::format("QUO-{:04d}", static_cast<std::uint64_t>(largest) + 1);
}

void AccountingStore::saveQuote(const Quote& quote) {
    if (refuseWhileReadOnly()) return;
    const auto position = positionIn(extras().quotes, quote.id);
    // A converted quote stays as it was converted; converted is set only by conversion.
    if (position && extras().quotes[*position].status == QuoteStatus::converted) return;
    if (quote.status == QuoteStatus::converted) return;
    // A quote offers money to be charged: never a total below 0.
    const bool usable = usableFigures(quote.total, quote.taxRate, quote.lineItems) && *toCents(quote.total) >= 0 &&
                        !refuseRecordDate(quote.issueDate) && !refuseRecordDate(quote.validUntil) &&
                        !anyTooLong({quote.number, quote.clientName, quote.item, quote.notes.value_or("")});
    if (!usable) {
        log::warning(kAccountingStoreQuotesArea, "quote {} not saved: a figure or date the books cannot hold",
                     quote.id.text());
        return;
    }
    auto& quotes = editable(extras_).quotes;
    if (position) quotes[*position] = quote;
    else quotes.insert(quotes.begin(), quote);
    notify(StoreProperty::extras);
    saveData();
}

void AccountingStore::setQuoteStatus(const Uuid& id, QuoteStatus status) {
    if (refuseWhileReadOnly() || status == QuoteStatus::converted) return;
    const auto position = positionIn(extras().quotes, id);
    if (!position || extras().quotes[*position].status == QuoteStatus::converted) return;
    editable(extras_).quotes[*position].status = status;
    notify(StoreProperty::extras);
    saveData();
}

void AccountingStore::deleteQuote(const Uuid& id) {
    if (refuseWhileReadOnly()) return;
    const auto position = positionIn(extras().quotes, id);
    if (!position || extras().quotes[*position].status == QuoteStatus::converted) return;
    std::erase_if(editable(extras_).quotes, [&](const Quote& quote) { return quote.id == id; });
    notify(StoreProperty::extras);
    saveData();
}

std::optional<Invoice> AccountingStore::convertQuote(const Uuid& id, Date issueDate, int dueInDays) {
    if (refuseWhileReadOnly()) return std::nullopt;
    const auto position = positionIn(extras().quotes, id);
    if (!position) return std::nullopt;
    const Quote quote = extras().quotes[*position];
    if (quote.status == QuoteStatus::converted || quote.status == QuoteStatus::declined) return std::nullopt;

    Invoice invoice =
        invoiceFrom(quote, nextInvoiceNumber(), issueDate, services_.calendar.addingDays(issueDate, dueInDays));
    invoice.notes = quote.notes;
    if (auto added = addInvoice(invoice); !added) {
        log::info(kAccountingStoreQuotesArea, "quote {} not converted: {}", quote.number, description(added.error()));
        return std::nullopt;
    }
    const auto stored = invoicePosition(invoice.id);
    if (!stored) return std::nullopt;

    Quote& converted = editable(extras_).quotes[*position];
    converted.status = QuoteStatus::converted;
    converted.convertedInvoiceId = invoice.id;
    notify(StoreProperty::extras);
    saveData();
    return invoices()[*stored];
}

void AccountingStore::saveRecurringInvoice(const RecurringInvoice& invoiceTemplate) {
    if (refuseWhileReadOnly()) return;
    // A template that rounds to 0 cents would raise invoices the store refuses, date after date.
    const RecurringInvoice& t = invoiceTemplate;
    const bool usable = usableFigures(t.total, t.taxRate, t.lineItems) && *toCents(t.total) > 0 &&
                        !refuseRecordDate(t.nextDate) && !(t.endDate && refuseRecordDate(*t.endDate)) &&
                        !anyTooLong({t.clientName, t.item});
    if (!usable) {
        log::warning(kAccountingStoreQuotesArea,
                     "recurring invoice {} not saved: a total of 0, or a figure or date the books cannot hold",
                     invoiceTemplate.id.text());
        return;
    }
    auto& templates = editable(extras_).recurringInvoices;
    if (auto position = positionIn(templates, invoiceTemplate.id)) templates[*position] = invoiceTemplate;
    else templates.push_back(invoiceTemplate);
    notify(StoreProperty::extras);
    saveData();
}

void AccountingStore::deleteRecurringInvoice(const Uuid& id) {
    if (refuseWhileReadOnly() || !positionIn(extras().recurringInvoices, id)) return;
    std::erase_if(editable(extras_).recurringInvoices, [&](const RecurringInvoice& t) { return t.id == id; });
    notify(StoreProperty::extras);
    saveData();
}

int AccountingStore::runRecurringInvoices(Date now) {
    // A moment that is not a number is later than nothing, so every template would look due.
    if (refuseWhileReadOnly() || !std::isfinite(now.secondsSinceReference)) return 0;
    const Calendar& calendar = services_.calendar;
    const std::size_t count = extras().recurringInvoices.size();
    int raised = 0;
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        for (int turn = 0; turn < kMostRecurringPerRun; ++turn) {
            // Read afresh each time: issuing an invoice may have changed the extras.
            const RecurringInvoice current = extras().recurringInvoices[i];
            if (!current.isActive || current.nextDate > now) break;
            if (current.endDate && current.nextDate > *current.endDate) {
                editable(extras_).recurringInvoices[i].isActive = false;
                changed = true;
                break;
            }
            if (!isLocked(current.nextDate)) {
                Invoice invoice = invoiceFrom(current, nextInvoiceNumber(), current.nextDate,
                                              calendar.addingDays(current.nextDate, current.dueAfterDays));
                if (auto added = addInvoice(invoice); added) ++raised;
                else
                    log::warning(kAccountingStoreQuotesArea, "recurring invoice for {} on {} not raised: {}",
                                 current.clientName, calendar.dayText(current.nextDate), description(added.error()));
            }
            editable(extras_).recurringInvoices[i].nextDate = current.step(current.nextDate, calendar);
            changed = true;
        }
    }
    // Template changes of a run that raised nothing reach the books file with the next save.
    if (changed) notify(StoreProperty::extras);
    if (raised > 0) saveData();
    return raised;
}

}  // namespace vorstel
