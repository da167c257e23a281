// The Quotes page's rows and menus, conversion and what it says when the store makes no invoice,
// and the quote sheet's rules: when "Save quote" is enabled and what a saved quote holds.
#include "books/QuoteSheetModel.h"
#include "books/QuotesPageModel.h"

#include "BooksFixture.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Drives the page and sheet models directly on the fixture's store, with no window. Most tests
// seed quotes by replacing the list in the store's extras, build a model over the same services,
// act through menu captions or sheet setters, and then compare what the model shows with what the
// store holds. The page's rows follow the store through the event loop, so the page tests process
// events between an action and its checks. Menu actions are addressed by quote id and exact
// caption, so renaming a caption breaks these tests.
class QuotesModelTest : public BooksFixture {
protected:
    // Each call draws a new random id, so a test that acts on a quote later must keep the returned
    // value; calling again with the same arguments makes a different quote.
    Quote quote(std::string number, QuoteStatus status, Date validUntil, double total = 1500) {
        Quote q;
        q.id = Uuid::random();
        q.number = std::move(number);
        q.clientName = "Acme";
        q.item = "Logo";
        q.total = total;
        q.taxRate = 0.1;
        q.issueDate = sydneyDay(2025, 11, 1);
        q.validUntil = validUntil;
        q.status = status;
        return q;
    }
    // Copies the extras and swaps only the quotes, so the rest survives. The given list replaces
    // the old one whole: an empty vector removes every quote. It goes round the normal operations,
    // which lets a test seed a converted quote that has no invoice.
    void setQuotes(std::vector<Quote> quotes) {
        BookExtras extras = store().extras();
        extras.quotes = std::move(quotes);
        StoreTestAccess{store()}.setExtras(extras);
        processEvents();
    }
    // The pointer leads into the store's own list, so look the quote up again after each change
    // instead of keeping it. Null means the quote is gone, which the delete check relies on.
    const Quote* stored(const Uuid& id) {
        for (const Quote& q : store().extras().quotes)
            if (q.id == id) return &q;
        return nullptr;
    }
    static QString id(const Quote& q) { return QString::fromStdString(q.id.text()); }
};

// Today is 13 Dec 2025 in Sydney: a quote valid until the 12th has lapsed, one valid until the
// 13th (at any hour) has not.
TEST_F(QuotesModelTest, EachStatusShowsItsBadgeColourAndMenu) {
    const Date yesterday = sydneyDay(2025, 12, 12);
    // The first moment of today is the tightest case: as an instant it lies behind any later hour
    // of the 13th, so a check that compared instants instead of calendar days would call QUO-0002
    // expired.
    const Date todayEarly = *calendar().date({2025, 12, 13, 0, 0, 0});
    // Only sent and draft quotes lapse. The accepted, declined and converted ones are also valid
    // until yesterday, yet must keep their own badge.
    setQuotes({quote("QUO-0001", QuoteStatus::sent, yesterday), quote("QUO-0002", QuoteStatus::sent, todayEarly),
               quote("QUO-0003", QuoteStatus::accepted, yesterday), quote("QUO-0004", QuoteStatus::declined, yesterday),
               quote("QUO-0005", QuoteStatus::draft, sydneyDay(2025, 3, 5)),
               quote("QUO-0006", QuoteStatus::converted, yesterday),
               quote("QUO-0007", QuoteStatus::draft, todayEarly)});
    QuotesPageModel page(services);
    struct Row {
        const char* status;
        const char* color;
        QStringList menu;
    };
    // Lapsing changes the badge, not the menu: an expired quote keeps the items of its stored
    // status, which is why the two "Expired" rows below offer different lists.
    const QStringList sent{"Mark as accepted", "Mark as declined", "Convert to invoice", "Delete"};
    const QStringList draft{"Mark as sent", "Mark as accepted", "Mark as declined", "Convert to invoice", "Delete"};
    // Matched to the seeded quotes by position, so both lists must stay in the same order.
    const std::vector<Row> expected{{"Expired", "orange", sent},
                                    {"Sent", "grey", sent},
                                    {"Accepted", "green", {"Convert to invoice", "Delete"}},
                                    {"Declined", "orange", {"Delete"}},
                                    {"Expired", "orange", draft},
                                    {"Converted", "green", {}},
                                    {"Draft", "grey", draft}};
    // Fatal on purpose: with a different count the loop would compare rows that do not exist.
    ASSERT_EQ(page.rows()->count(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page.rows()->value(i, "status").toString(), expected[std::size_t(i)].status);
        EXPECT_EQ(page.rows()->value(i, "statusColor").toString(), expected[std::size_t(i)].color);
        EXPECT_EQ(page.rows()->value(i, "menu").toStringList(), expected[std::size_t(i)].menu);
    }
    EXPECT_EQ(page.rows()->value(0, "number").toString(), "QUO-0001");
    EXPECT_EQ(page.rows()->value(0, "clientName").toString(), "Acme");
    EXPECT_EQ(page.rows()->value(4, "validTo").toString(), "Valid to 5 Mar 2025");
    EXPECT_EQ(page.rows()->value(0, "total").toString(), "$1,500.00");
    EXPECT_EQ(page.note(), "");
}

TEST_F(QuotesModelTest, MenuItemsChangeTheStatusOrDeleteAndOnlyWhatTheStatusOffers) {
    const Quote draft = quote("QUO-0001", QuoteStatus::draft, sydneyDay(2026, 1, 30));
    const Quote declined = quote("QUO-0002", QuoteStatus::declined, sydneyDay(2026, 1, 30));
    setQuotes({draft, declined});
    QuotesPageModel page(services);

    page.runMenuItem(id(draft), "Mark as sent");
    processEvents();
    EXPECT_EQ(stored(draft.id)->status, QuoteStatus::sent);
    EXPECT_EQ(page.rows()->value(0, "status").toString(), "Sent");
    page.runMenuItem(id(draft), "Mark as sent");  // a sent quote no longer offers it
    processEvents();
    // Declining still works from sent, so the quote has moved one step at a time: draft, sent,
    // declined.
    page.runMenuItem(id(draft), "Mark as declined");
    processEvents();
    EXPECT_EQ(stored(draft.id)->status, QuoteStatus::declined);
    page.runMenuItem(id(draft), "Mark as accepted");  // a declined quote offers only Delete
    processEvents();
    EXPECT_EQ(stored(draft.id)->status, QuoteStatus::declined);

    page.runMenuItem(id(declined), "Delete");
    processEvents();
    EXPECT_EQ(stored(declined.id), nullptr);
    EXPECT_EQ(page.rows()->count(), 1);
}

TEST_F(QuotesModelTest, ConvertingMakesASentInvoiceDueInFourteenDays) {
    const Quote draft = quote("QUO-0001", QuoteStatus::draft, sydneyDay(2026, 1, 30), 1234.567);
    setQuotes({draft});
    QuotesPageModel page(services);
    page.runMenuItem(id(draft), "Convert to invoice");
    processEvents();
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(store().invoices().size(), 1u);
    const Invoice& invoice = store().invoices().front();
    EXPECT_EQ(invoice.status, InvoiceStatus::sent);
    EXPECT_EQ(invoice.clientName, "Acme");
    // The quote's 1234.567 is rounded to whole cents on the invoice.
    EXPECT_DOUBLE_EQ(invoice.total, 1234.57);
    // An exact match with the clock works only because the test clock does not advance between the
    // conversion and this line.
    EXPECT_EQ(invoice.issueDate, clock->now());
    EXPECT_EQ(invoice.dueDate, calendar().addingDays(clock->now(), 14));
    EXPECT_EQ(stored(draft.id)->status, QuoteStatus::converted);
    // The quote keeps the id of the invoice it became, so the two can be traced to each other.
    EXPECT_EQ(stored(draft.id)->convertedInvoiceId, invoice.id);
    EXPECT_EQ(page.rows()->value(0, "status").toString(), "Converted");
    EXPECT_EQ(page.rows()->value(0, "statusColor").toString(), "green");
    EXPECT_TRUE(page.rows()->value(0, "menu").toStringList().isEmpty());
    EXPECT_EQ(page.note(), "");
}

TEST_F(QuotesModelTest, AConversionTheStoreRefusesSaysWhyUnderTheRows) {
    const Quote sent = quote("QUO-0001", QuoteStatus::sent, sydneyDay(2026, 1, 30));
    setQuotes({sent});
    QuotesPageModel page(services);

    // A quote removed meanwhile (another window, the assistant): nothing happens, nothing is said.
    setQuotes({});
    // The id comes from the local copy, since the store no longer has the quote.
    page.runMenuItem(id(sent), "Convert to invoice");
    processEvents();
    EXPECT_EQ(page.note(), "");
    setQuotes({sent});

    // The invoice would be dated now, so closing the books through this moment puts it in the
    // closed period.
    closeThrough(clock->now());
    page.runMenuItem(id(sent), "Convert to invoice");
    processEvents();
    EXPECT_EQ(page.note(), "The invoice date is in a closed period.");
    // A refusal leaves no half-made conversion: the quote is still sent and can be converted
    // later.
    EXPECT_EQ(stored(sent.id)->status, QuoteStatus::sent);
    EXPECT_TRUE(store().invoices().empty());
}

// Read-only books refuse the invoice too, and the page gives their own reason, not a closed period.
TEST_F(QuotesModelTest, AConversionInReadOnlyBooksGivesTheirReason) {
    // Declared before the session so that it is destroyed after it; locals go in reverse order.
    std::shared_ptr<AccountingDatabase> database;
    auto readOnly = readOnlySession(database);
    StoreBridge readOnlyBridge{readOnly->store()};
    ScreenServices readOnlyServices{readOnlyBridge, *readOnly};
    const Quote sent = quote("QUO-0001", QuoteStatus::sent, sydneyDay(2026, 1, 30));
    BookExtras extras = readOnly->store().extras();
    extras.quotes = {sent};
    // Test access puts the quote in although these books take no ordinary changes.
    StoreTestAccess{readOnly->store()}.setExtras(extras);
    // Guards the dereference of the reason in the last check.
    ASSERT_TRUE(readOnly->store().readOnlyReason().has_value());

    QuotesPageModel page(readOnlyServices);
    page.runMenuItem(id(sent), "Convert to invoice");
    processEvents();
    EXPECT_EQ(page.note().toStdString(), *readOnly->store().readOnlyReason());
}

TEST_F(QuotesModelTest, ABookInPoundsShowsItsOwnSign) {
    setCountry("United Kingdom");
    setQuotes({quote("QUO-0001", QuoteStatus::draft, sydneyDay(2026, 1, 30), 99.5)});
    QuotesPageModel page(services);
    EXPECT_EQ(page.rows()->value(0, "total").toString(), "£99.50");
}

TEST_F(QuotesModelTest, SaveQuoteIsEnabledByANameAndATotalOfAtLeastACent) {
    struct Case {
        const char* client;
        const char* total;
        bool enabled;
    };
    // The edges: 0.01 is the least accepted, while 0.004 is above zero but rounds to no cents. A
    // comma counts only as a thousands separator, so "1,500" passes and "15,00" does not. "1e400"
    // is beyond the range of a double, and "10000000001" is finite but too large for the sheet.
    const std::vector<Case> cases{
        {"Acme", "1500", true},   {"Acme", "0.5", true},          {"Acme", "0.01", true},  {"   ", "1500", false},
        {"\t", "1500", false},    {"Acme", "0", false},           {"Acme", "-5", false},   {"Acme", "abc", false},
        {"Acme", "1,500", true},  {"Acme", "15,00", false},       {"Acme", "$100", false}, {"Acme", "", false},
        {"Acme", " 5", false},    {"Acme", "1e400", false},       {"Acme", "inf", false},  {"Acme", "nan", false},
        {"Acme", "0.004", false}, {"Acme", "10000000001", false},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, so no text is carried over from the one before.
        QuoteSheetModel sheet(services);
        sheet.setClient(QString::fromUtf8(c.client));
        sheet.setTotal(QString::fromUtf8(c.total));
        EXPECT_EQ(sheet.canSave(), c.enabled) << c.client << " / " << c.total;
        // A total that keeps the button off says why; a missing customer or total is plain to see.
        const bool totalRefused = !c.enabled && std::string_view(c.client) == "Acme" && *c.total != '\0';
        // Checked both ways: a refused total must give a reason and every other case must give
        // none. A blank customer with "1500" is disabled, yet totalRefused is false, so the
        // problem must be empty. The string_view makes the customer test compare text, not
        // pointers.
        EXPECT_EQ(sheet.totalProblem().isEmpty(), !totalRefused) << c.client << " / " << c.total;
        // A disabled sheet files nothing, whoever asks.
        if (!c.enabled) {
            EXPECT_FALSE(sheet.save());
        }
    }
    EXPECT_TRUE(store().extras().quotes.empty());
}

TEST_F(QuotesModelTest, ASavedQuoteIsADraftNumberedLinkedAndValidThirtyDays) {
    // The typed "acme" below must find this contact despite the different case and the absent "Pty
    // Ltd".
    const Person acme = contact("Acme Pty Ltd");
    setQuotes({quote("QUO-0009", QuoteStatus::draft, sydneyDay(2026, 1, 30)),
               quote("Q-12", QuoteStatus::sent, sydneyDay(2026, 1, 30))});
    QuoteSheetModel sheet(services);
    EXPECT_EQ(toDate(sheet.validUntil()), calendar().addingDays(clock->now(), 30));
    QSignalSpy saved(&sheet, &QuoteSheetModel::saved);
    sheet.setClient("  acme\t");
    sheet.setTotal("1500");
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(saved.count(), 1);
    ASSERT_EQ(store().extras().quotes.size(), 3u);
    const Quote& made = store().extras().quotes.front();
    // One more than the highest number in use, whatever its prefix: 9 and 12 are taken, so 13,
    // padded to four digits.
    EXPECT_EQ(made.number, "QUO-0013");
    // Trimmed of spaces and the tab, but kept as typed and not replaced by the linked contact's
    // name.
    EXPECT_EQ(made.clientName, "acme");
    EXPECT_EQ(made.clientPersonId, acme.id);
    // No item was entered, so the default is filed.
    EXPECT_EQ(made.item, "Services");
    EXPECT_DOUBLE_EQ(made.total, 1500);
    EXPECT_EQ(made.status, QuoteStatus::draft);
    EXPECT_TRUE(made.isTaxIncluded);
    EXPECT_EQ(made.taxRate, store().billRate());
    EXPECT_EQ(made.issueDate, clock->now());
    EXPECT_EQ(made.validUntil, calendar().addingDays(clock->now(), 30));

    // No contact of that name: none is linked; "For" is kept as typed.
    QuoteSheetModel second(services);
    second.setClient("Globex");
    second.setItem(" Audit ");
    second.setTotal("0.5");
    ASSERT_TRUE(second.save());
    // Counts on from the quote saved just above, which now heads the list.
    EXPECT_EQ(store().extras().quotes.front().number, "QUO-0014");
    EXPECT_EQ(store().extras().quotes.front().clientPersonId, std::nullopt);
    EXPECT_EQ(store().extras().quotes.front().item, " Audit ");
}

TEST_F(QuotesModelTest, ASaveTheBooksRefuseKeepsTheSheetOpenWithWhy) {
    std::shared_ptr<AccountingDatabase> database;
    auto readOnly = readOnlySession(database);
    StoreBridge readOnlyBridge{readOnly->store()};
    ScreenServices readOnlyServices{readOnlyBridge, *readOnly};
    QuoteSheetModel sheet(readOnlyServices);
    QSignalSpy saved(&sheet, &QuoteSheetModel::saved);
    sheet.setClient("Acme");
    sheet.setTotal("100");
    EXPECT_FALSE(sheet.save());
    // The signal must stay silent on a refusal, and the typed values below must survive so that
    // the user can try again.
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(sheet.error().toStdString(), *readOnly->store().readOnlyReason());
    EXPECT_EQ(sheet.client(), "Acme");
    EXPECT_EQ(sheet.total(), "100");
}

}  // namespace
}  // namespace vorstel::testing
