/*
 * Runs QuoteOperations against a live AccountingStore and checks what lands in the store's extras,
 * in its invoice list and, once saves are finished, in the stored snapshot. A quote turns into an
 * invoice by conversion, while a recurring template turns into invoices through runs that also
 * move its next date on. Tests save through the operations, or write the extras directly when they
 * need a state that saving turns down, such as a converted quote. Refusals go through
 * expectIgnored, which compares the store before and after the call, so the setup must come before
 * it.
 */
#include "ReceivablesFixture.h"

#include "store/quotes/QuoteOperations.h"
#include "support/LogCapture.h"

#include <limits>

namespace vorstel::testing {
namespace {

class QuotesTest : public ReceivablesFixture {
protected:
    // The line of 3 at 110 adds up to the default total of 330. A test that passes another total
    // leaves the line alone, so total and lines then differ on purpose.
    Quote quote(std::string number, double total = 330, QuoteStatus status = QuoteStatus::sent) const {
        Quote q = Quote::make(*clock, std::move(number), "Acme", "Website", total, sydneyDay(2025, 7, 31));
        q.status = status;
        q.notes = "Thanks";
        q.taxRate = 0.1;
        q.lineItems = {{Uuid::random(), "Pages", 3, 110}};
        return q;
    }

    // Replaces the whole quote list and keeps the other extras. It goes round saveQuote, which
    // would ignore a quote already marked converted.
    void layOut(std::vector<Quote> quotes) {
        BookExtras extras = store->extras();
        extras.quotes = std::move(quotes);
        StoreTestAccess{*store}.setExtras(std::move(extras));
    }

    // Hands back a reference, so copy the quote before changing the store if the old value is
    // still needed. An unknown id throws and so fails the test.
    const Quote& stored(const Uuid& id) const {
        for (const auto& q : store->extras().quotes)
            if (q.id == id) return q;
        throw std::runtime_error("no such quote");
    }

    // The change leaves the extras as they were and saves nothing.
    template <class Change>
    void expectIgnored(Change change, const std::string& label) {
        // Setup may have left a save pending; without finishing it here, the last check could not
        // tell that save from one made by the change.
        finishSaves();
        // Held by value, since a reference to the store's own extras would be compared with itself
        // afterwards.
        const BookExtras before = store->extras();
        const auto invoicesBefore = store->invoices();
        change();
        EXPECT_EQ(store->extras(), before) << label;
        EXPECT_EQ(store->invoices(), invoicesBefore) << label;
        EXPECT_FALSE(store->hasPendingSave()) << label;
    }

    // The active flag and end date keep their defaults, under which a template runs with no end.
    // Monthly is only the default step; the catch-up limit test passes weekly.
    RecurringInvoice monthlyFrom(Date next, RecurringInvoice::Every every = RecurringInvoice::Every::monthly) const {
        return RecurringInvoice{.clientName = "Acme",
                                .item = "Retainer",
                                .total = 440,
                                .taxRate = 0.1,
                                .every = every,
                                .nextDate = next,
                                .dueAfterDays = 7};
    }

    // Only for a template not yet in the books: the check expects it at the end of the list,
    // whereas saving a known one replaces it where it stands.
    Uuid saveTemplate(const RecurringInvoice& t) {
        QuoteOperations(*store).saveRecurringInvoice(t);
        EXPECT_EQ(store->extras().recurringInvoices.back().id, t.id);
        return t.id;
    }

    // A template laid out as older books may hold it, without saveRecurringInvoice's checks.
    void layOutTemplate(const RecurringInvoice& t) {
        BookExtras extras = store->extras();
        extras.recurringInvoices.push_back(t);
        StoreTestAccess{*store}.setExtras(std::move(extras));
    }

    const RecurringInvoice& storedTemplate(const Uuid& id) const {
        for (const auto& t : store->extras().recurringInvoices)
            if (t.id == id) return t;
        throw std::runtime_error("no such template");
    }

    // The Sydney days of the invoices' issue dates, oldest first.
    std::vector<std::string> issueDays() const {
        // The store lists its newest invoice first, so walking backwards gives the order in which
        // a run raised them.
        std::vector<std::string> days;
        for (auto it = store->invoices().rbegin(); it != store->invoices().rend(); ++it)
            days.push_back(sydney.dayText(it->issueDate));
        return days;
    }
};

// ---- Quotes ------------------------------------------------------------------------------------

TEST_F(QuotesTest, NextNumberIsOneAboveTheLargestDigitsInAnyNumber) {
    struct Case {
        std::vector<std::string> numbers;
        std::string next;
    };
    // All digits of a number are joined before comparing: "Q-2024-5" reads as 20245, so the next
    // is 20246. Four digits is a minimum width, not a limit, and a number without digits counts
    // for nothing.
    const std::vector<Case> cases = {
        {{}, "QUO-0001"},
        {{"Q-2024-5"}, "QUO-20246"},
        {{"QUO-0007", "QUO-0012", "QUO-0003"}, "QUO-0013"},
        {{"no digits", "QUO-0002"}, "QUO-0003"},
        {{"QUO-99999999999999999999", "QUO-0041"}, "QUO-0042"},  // digits beyond 64 bits are ignored
    };
    for (const auto& c : cases) {
        std::vector<Quote> quotes;
        for (const auto& number : c.numbers) quotes.push_back(quote(number));
        layOut(quotes);
        EXPECT_EQ(QuoteOperations(*store).nextQuoteNumber(), c.next) << c.numbers.size();
    }
}

TEST_F(QuotesTest, SavingAddsNewQuotesFirstAndReplacesInPlace) {
    const Quote first = quote("QUO-0001");
    const Quote second = quote("QUO-0002");
    QuoteOperations(*store).saveQuote(first);
    QuoteOperations(*store).saveQuote(second);
    ASSERT_EQ(store->extras().quotes.size(), 2u);
    EXPECT_EQ(store->extras().quotes[0].id, second.id);
    // Same id as the first quote, which now sits at index 1 behind the second. Saving it must keep
    // it there rather than move it to the front.
    Quote edited = first;
    edited.total = 500;
    QuoteOperations(*store).saveQuote(edited);
    EXPECT_EQ(store->extras().quotes[1], edited);
    QuoteOperations(*store).setQuoteStatus(first.id, QuoteStatus::accepted);
    EXPECT_EQ(stored(first.id).status, QuoteStatus::accepted);
    QuoteOperations(*store).deleteQuote(second.id);
    ASSERT_EQ(store->extras().quotes.size(), 1u);
    // The snapshot is read from what was written, so the saves have to finish before the two lists
    // can agree.
    finishSaves();
    EXPECT_EQ(storedSnapshot()->extras.quotes, store->extras().quotes);
}

TEST_F(QuotesTest, AConvertedQuoteIsFrozenAndOnlyConversionConverts) {
    const Quote open = quote("QUO-0001");
    Quote converted = quote("QUO-0002", 330, QuoteStatus::converted);
    // No invoice with this id exists, so the quote stays frozen without its invoice being found.
    converted.convertedInvoiceId = Uuid::random();
    layOut({open, converted});
    Quote changed = converted;
    changed.total = 1;
    // The incoming copy looks like an ordinary sent quote. It is refused only if the check looks
    // at the stored quote's status and not just at the one passed in.
    changed.status = QuoteStatus::sent;
    expectIgnored([&] { QuoteOperations(*store).saveQuote(changed); }, "save over converted");
    expectIgnored([&] { QuoteOperations(*store).setQuoteStatus(converted.id, QuoteStatus::sent); },
                  "re-status converted");
    expectIgnored([&] { QuoteOperations(*store).deleteQuote(converted.id); }, "delete converted");
    expectIgnored([&] { QuoteOperations(*store).setQuoteStatus(open.id, QuoteStatus::converted); },
                  "set converted by hand");
    // The reverse case: the stored quote is open and the incoming one claims to be converted, a
    // status that only convertQuote may give.
    Quote byHand = open;
    byHand.status = QuoteStatus::converted;
    expectIgnored([&] { QuoteOperations(*store).saveQuote(byHand); }, "save as converted");
    expectIgnored([&] { QuoteOperations(*store).deleteQuote(Uuid::random()); }, "delete unknown");
    expectIgnored([&] { QuoteOperations(*store).setQuoteStatus(Uuid::random(), QuoteStatus::sent); },
                  "re-status unknown");
}

TEST_F(QuotesTest, AQuoteHoldingANumberOrDateTheBooksCannotHoldIsNotSaved) {
    LogCapture quiet;
    Quote nan = quote("QUO-0001", kNaN);
    // Finite, so a test for NaN and infinity alone would let it through, yet far beyond what
    // 64-bit cents can hold.
    Quote huge = quote("QUO-0002", 1e300);
    Quote badLine = quote("QUO-0003");
    // The quote's own total stays a good 330, so this is caught only if the line items are checked
    // too.
    badLine.lineItems[0].unitPrice = std::numeric_limits<double>::infinity();
    Quote badDate = quote("QUO-0004");
    badDate.validUntil = Date::fromReferenceSeconds(kNaN);
    for (const auto* q : {&nan, &huge, &badLine, &badDate})
        expectIgnored([&] { QuoteOperations(*store).saveQuote(*q); }, q->number);
}

TEST_F(QuotesTest, ConvertingIssuesASentInvoiceAndMarksTheQuote) {
    // Saved as a draft despite the variable's name: conversion does not wait for acceptance. The
    // extra 0.004 is there to be rounded off, making the invoice total exactly 330.
    const Quote accepted = quote("QUO-0001", 330.004, QuoteStatus::draft);
    QuoteOperations(*store).saveQuote(accepted);
    auto invoiceMade = QuoteOperations(*store).convertQuote(accepted.id, sydneyDay(2025, 3, 1), 14);
    ASSERT_TRUE(invoiceMade);
    const Invoice& made = *invoiceMade;
    EXPECT_EQ(made.number, "INV-0001");
    EXPECT_EQ(made.status, InvoiceStatus::sent);
    EXPECT_EQ(sydney.dayText(made.issueDate), "2025-03-01");
    EXPECT_EQ(sydney.dayText(made.dueDate), "2025-03-15");
    EXPECT_EQ(made.total, 330);
    EXPECT_EQ(made.clientName, "Acme");
    EXPECT_EQ(made.item, "Website");
    EXPECT_EQ(made.lineItems, accepted.lineItems);
    EXPECT_EQ(made.taxRate, 0.1);
    EXPECT_EQ(made.notes, "Thanks");
    EXPECT_EQ(made.paidAmount, 0);
    ASSERT_TRUE(made.journalEntryId);  // posted by the store
    EXPECT_EQ(store->invoices().front(), made);
    EXPECT_EQ(stored(accepted.id).status, QuoteStatus::converted);
    // The quote keeps the invoice's id, which ties the two together after conversion.
    EXPECT_EQ(stored(accepted.id).convertedInvoiceId, made.id);
    // Converting twice makes no second invoice.
    EXPECT_FALSE(QuoteOperations(*store).convertQuote(accepted.id, sydneyDay(2025, 3, 1), 14));
    EXPECT_EQ(store->invoices().size(), 1u);
}

TEST_F(QuotesTest, AQuoteThatCannotBecomeAnInvoiceIsLeftAsItWas) {
    LogCapture quiet;
    // The later cases that use today(), 1 July, fall well after this date, so each of them is
    // refused for its own reason and not for the closed period.
    closeThrough(sydneyDay(2025, 1, 31));
    const Quote declined = quote("QUO-0001", 100, QuoteStatus::declined);
    // Less than half a cent, so it rounds to a total of 0.
    const Quote zero = quote("QUO-0002", 0.004);
    const Quote early = quote("QUO-0003");
    layOut({declined, zero, early});
    expectIgnored([&] { EXPECT_FALSE(QuoteOperations(*store).convertQuote(declined.id, today(), 14)); }, "declined");
    expectIgnored([&] { EXPECT_FALSE(QuoteOperations(*store).convertQuote(zero.id, today(), 14)); }, "total of 0");
    // The quote itself is convertible; only the issue date is wrong. 31 January is the last closed
    // day, which shows that the closing date itself counts as closed.
    expectIgnored([&] { EXPECT_FALSE(QuoteOperations(*store).convertQuote(early.id, sydneyDay(2025, 1, 31), 14)); },
                  "closed");
    expectIgnored([&] { EXPECT_FALSE(QuoteOperations(*store).convertQuote(Uuid::random(), today(), 14)); }, "unknown");
}

// ---- Recurring invoices ------------------------------------------------------------------------

TEST_F(QuotesTest, TemplatesAreAppendedReplacedAndDeleted) {
    const Uuid first = saveTemplate(monthlyFrom(sydneyDay(2025, 8, 1)));
    const Uuid second = saveTemplate(monthlyFrom(sydneyDay(2025, 9, 1)));
    // A copy, so that editing it leaves the stored template untouched until it is saved. It must
    // then still be at the front, as replacing does not move it behind the second.
    RecurringInvoice paused = storedTemplate(first);
    paused.isActive = false;
    QuoteOperations(*store).saveRecurringInvoice(paused);
    EXPECT_EQ(store->extras().recurringInvoices.front(), paused);
    expectIgnored([&] { QuoteOperations(*store).deleteRecurringInvoice(Uuid::random()); }, "delete unknown");
    QuoteOperations(*store).deleteRecurringInvoice(first);
    ASSERT_EQ(store->extras().recurringInvoices.size(), 1u);
    EXPECT_EQ(store->extras().recurringInvoices.front().id, second);
}

TEST_F(QuotesTest, ATemplateThatRoundsToNothingOrHoldsAnUnusableFigureIsNotSaved) {
    LogCapture quiet;
    RecurringInvoice zero = monthlyFrom(today());
    zero.total = 0.004;
    RecurringInvoice nan = monthlyFrom(today());
    nan.total = kNaN;
    // The total is a usable 440 here, so the missing date alone has to stop the save.
    RecurringInvoice noDate = monthlyFrom(Date::fromReferenceSeconds(kNaN));
    for (const auto* t : {&zero, &nan, &noDate})
        expectIgnored([&] { QuoteOperations(*store).saveRecurringInvoice(*t); }, std::to_string(t->total));
}

TEST_F(QuotesTest, ARunCatchesUpDateByDate) {
    const Uuid id = saveTemplate(monthlyFrom(sydneyDay(2025, 1, 1)));
    finishSaves();
    // Due on the first of January, February, March and April, hence 4. Each invoice is dated by
    // its own due turn and not by the day of the run, so the last falls due on 1 April plus 7
    // days, 8 April.
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(sydneyDay(2025, 4, 15)), 4);
    EXPECT_EQ(issueDays(), (std::vector<std::string>{"2025-01-01", "2025-02-01", "2025-03-01", "2025-04-01"}));
    EXPECT_EQ(sydney.dayText(storedTemplate(id).nextDate), "2025-05-01");
    const Invoice& latest = store->invoices().front();
    EXPECT_EQ(latest.number, "INV-0004");
    EXPECT_EQ(sydney.dayText(latest.dueDate), "2025-04-08");
    EXPECT_EQ(latest.status, InvoiceStatus::sent);
    EXPECT_EQ(latest.total, 440);
    EXPECT_FALSE(latest.notes);
    EXPECT_TRUE(store->hasPendingSave());
    finishSaves();
    EXPECT_EQ(storedSnapshot()->invoices.size(), 4u);
    EXPECT_EQ(sydney.dayText(storedSnapshot()->extras.recurringInvoices.front().nextDate), "2025-05-01");

    // Nothing due, or no moment to run at: nothing raised, nothing saved.
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(sydneyDay(2025, 4, 30)), 0);
    // A NaN date compares false with every date, so the run needs an outcome for it that neither
    // raises invoices nor loops on.
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(Date::fromReferenceSeconds(kNaN)), 0);
    EXPECT_EQ(store->invoices().size(), 4u);
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(QuotesTest, AFarBehindTemplateRaisesAtMostSixtyPerRun) {
    const Uuid id = saveTemplate(monthlyFrom(sydneyDay(2024, 1, 1), RecurringInvoice::Every::weekly));
    const Date now = sydneyDay(2025, 6, 30);  // 78 weeks later
    // From 1 January 2024 to 30 June 2025 is 546 days, or 78 weeks. Counting both ends gives 79
    // dates, the last one on the day of the run itself: 60 now and 19 in the next run.
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(now), 60);
    // The template stops 420 days on, at the first date not yet raised, so the next run carries on
    // without a gap or a repeat.
    EXPECT_EQ(storedTemplate(id).nextDate, sydney.addingDays(sydneyDay(2024, 1, 1), 60 * 7));
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(now), 19);
    EXPECT_GT(storedTemplate(id).nextDate, now);
    EXPECT_EQ(store->invoices().size(), 79u);
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(now), 0);
}

TEST_F(QuotesTest, ATemplatePastItsEndDateBecomesInactive) {
    RecurringInvoice ending = monthlyFrom(sydneyDay(2025, 3, 1));
    ending.endDate = sydneyDay(2025, 3, 10);
    const Uuid id = saveTemplate(ending);
    // 1 March is raised. The next date, 1 April, is before the run but after the end date of 10
    // March, so it raises nothing and the template is switched off with that date kept.
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(sydneyDay(2025, 4, 20)), 1);
    EXPECT_EQ(issueDays(), std::vector<std::string>{"2025-03-01"});
    EXPECT_FALSE(storedTemplate(id).isActive);
    EXPECT_EQ(sydney.dayText(storedTemplate(id).nextDate), "2025-04-01");
    // Inactive templates never run, however far behind.
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(sydneyDay(2026, 4, 20)), 0);
    EXPECT_EQ(store->invoices().size(), 1u);
}

TEST_F(QuotesTest, NoInvoiceIsRaisedForADateInTheClosedPeriod) {
    closeThrough(sydneyDay(2025, 1, 31));
    const Uuid id = saveTemplate(monthlyFrom(sydneyDay(2025, 1, 1)));
    // Four dates are due, but 1 January is closed. It is passed over rather than moved to an open
    // day, and it does not hold up the three after it.
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(sydneyDay(2025, 4, 15)), 3);
    EXPECT_EQ(issueDays(), (std::vector<std::string>{"2025-02-01", "2025-03-01", "2025-04-01"}));
    EXPECT_EQ(sydney.dayText(storedTemplate(id).nextDate), "2025-05-01");
}

TEST_F(QuotesTest, ARunCountsOnlyTheInvoicesTheStoreKept) {
    LogCapture log;
    RecurringInvoice tiny = monthlyFrom(sydneyDay(2025, 1, 1));
    tiny.total = 0.004;  // from books written before templates were checked
    // saveRecurringInvoice would turn this total away, so the template has to be placed in the
    // extras directly.
    layOutTemplate(tiny);
    finishSaves();
    // 1 January and 1 February are both due, yet the count stays 0 because no invoice was kept,
    // and the run leaves no save pending.
    EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(sydneyDay(2025, 2, 15)), 0);
    EXPECT_TRUE(store->invoices().empty());
    EXPECT_FALSE(store->hasPendingSave());
    EXPECT_TRUE(log.contains("[AccountingStore] recurring invoice for Acme on 2025-01-01 not raised: "));
}

TEST_F(QuotesTest, ReadOnlyBooksRaiseAndKeepNothing) {
    saveTemplate(monthlyFrom(sydneyDay(2025, 1, 1)));
    QuoteOperations(*store).saveQuote(quote("QUO-0001"));
    // The template and quote must be written before the books turn read-only, since from then on
    // saving either is ignored.
    finishSaves();
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    const Uuid quoteId = store->extras().quotes.front().id;
    // In writable books this run would raise four invoices, January to April, so the 0 comes from
    // the read-only state and not from an empty schedule.
    expectIgnored([&] { EXPECT_EQ(QuoteOperations(*store).runRecurringInvoices(sydneyDay(2025, 4, 15)), 0); }, "run");
    expectIgnored([&] { EXPECT_FALSE(QuoteOperations(*store).convertQuote(quoteId, today(), 14)); }, "convert");
    expectIgnored([&] { QuoteOperations(*store).saveQuote(quote("QUO-0002")); }, "save quote");
    expectIgnored([&] { QuoteOperations(*store).saveRecurringInvoice(monthlyFrom(today())); }, "save template");
}

}  // namespace
}  // namespace vorstel::testing
