/*
 * Drives contact adding, updating, archiving and deleting, and the queries that tie transactions,
 * invoices, bills and appointments to a contact, against a store opened afresh for each test.
 * Contacts and transactions go in through the store's operations, while invoices, bills and
 * appointments are planted with StoreTestAccess. Results are read from the list in memory, and
 * from the stored snapshot once pending saves have run. Most expectations rest on how names are
 * matched and on list order, so the order in which a test adds its contacts is part of its setup.
 */
#include "StoreFixture.h"
#include "store/contacts/ContactActivity.h"
#include "store/contacts/ContactOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

class StoreContactsTest : public StoreFixture {
protected:
    // Saves queued by opening the store are run here, so that a test starts with none of them
    // pending.
    void SetUp() override {
        store = makeStore();
        finishSaves();
    }

    // Builds a contact without storing it. Both timestamps lie in the past, so a stamp taken from
    // the test's clock later can be told from the original one.
    Person contact(std::string name, std::optional<std::string> business = std::nullopt) {
        Person p;
        p.id = Uuid::random();
        p.displayName = std::move(name);
        p.businessName = std::move(business);
        p.createdAt = p.updatedAt = day(-30);
        return p;
    }
    // Returns the test's own copy, which does not follow later changes in the store. The check is
    // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    Person added(std::string name, std::optional<std::string> business = std::nullopt) {
        Person p = contact(std::move(name), std::move(business));
        EXPECT_TRUE(ContactOperations(*store).addPerson(p));
        return p;
    }
    // Starts from an expense and overrides what makes it income. The fixed date lies before the
    // window used by the window test, which therefore sets its own dates.
    static Transaction income(std::string title, double amount, std::optional<std::string> notes = std::nullopt) {
        Transaction t = expense(std::move(title), amount, Date::fromReferenceSeconds(799'000'000));
        t.type = TransactionType::income;
        t.category = "Sales";
        t.notes = std::move(notes);
        return t;
    }
    // All invoices share one number, so only the client name and the linked id can tell whose they
    // are. Credits are set by the test afterwards.
    static Invoice invoice(std::string client, double total, InvoiceStatus status,
                           std::optional<Uuid> clientPersonId = std::nullopt) {
        Invoice i;
        i.id = Uuid::random();
        i.number = "INV-1";
        i.clientName = std::move(client);
        i.clientPersonId = clientPersonId;
        i.total = total;
        i.status = status;
        return i;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : store->people()) out.push_back(p.displayName);
        return out;
    }

    std::unique_ptr<AccountingStore> store;
};

// The contact added first shows that a refusal neither appends to the list nor disturbs it. A
// no-break space counts as blank too.
TEST_F(StoreContactsTest, BlankNamesAreRefusedAndChangeNothing) {
    added("Existing");
    for (const char* blank : {"", "   ", "\n\t ", "\u00a0"}) {
        SCOPED_TRACE(blank);
        auto result = ContactOperations(*store).addPerson(contact(blank));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), StoreRefusal::blankName);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"Existing"});
}

TEST_F(StoreContactsTest, AddAppendsOrReplacesInPlaceKeepingTheGivenName) {
    Person first = added("  First  ");
    added("Second");
    // The id is unchanged, so this second add replaces the entry at index 0 instead of appending a
    // third contact.
    first.displayName = "First renamed";
    ASSERT_TRUE(ContactOperations(*store).addPerson(first));
    EXPECT_EQ(names(), (std::vector<std::string>{"First renamed", "Second"}));

    // The name is stored as given, untrimmed, and the book is saved.
    added(" Third ");
    // The save has to run before the snapshot is read, or the stored books could still lack the
    // third contact.
    finishSaves();
    auto saved = storedSnapshot();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->people.size(), 3u);
    EXPECT_EQ(saved->people[2].displayName, " Third ");
}

TEST_F(StoreContactsTest, UpdateStampsUpdatedAtAndRefusesUnknownIds) {
    Person p = added("Dana");
    // Moves the clock on, so that the stamp expected below cannot be one taken when the contact
    // was added.
    clock->advance(60);
    p.email = "dana@example.com";
    ASSERT_TRUE(ContactOperations(*store).updatePerson(p));
    EXPECT_EQ(store->people()[0].email, "dana@example.com");
    EXPECT_EQ(store->people()[0].updatedAt, clock->now());

    Person blanked = p;
    blanked.displayName = " ";
    EXPECT_EQ(ContactOperations(*store).updatePerson(blanked).error(), StoreRefusal::blankName);
    EXPECT_EQ(store->people()[0].displayName, "Dana");

    // Unlike addPerson, an update never inserts: this contact was built but not stored, so the
    // list stays at one.
    auto unknown = ContactOperations(*store).updatePerson(contact("Stranger"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), StoreRefusal::unknownId);
    EXPECT_EQ(store->people().size(), 1u);
}

TEST_F(StoreContactsTest, FindPersonTakesTheFirstWholeWordMatchInListOrder) {
    added("Alice");
    added("Corner Bakery");
    added("Sam", "Bakery Supplies");
    Person archived = contact("Archived Al");
    archived.archivedAt = day(-1);
    ASSERT_TRUE(ContactOperations(*store).addPerson(archived));

    // Surrounding blanks and letter case are ignored. Two contacts match, one by its own name and
    // one by its business name, and the earlier in the list wins.
    auto found = ContactActivity(*store).findPerson(" bakery ");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->displayName, "Corner Bakery");

    // Without the first, the business name of the next one matches.
    ASSERT_TRUE(ContactOperations(*store).deletePerson(store->people()[1].id));
    // The deleted contact had no activity and so was removed outright. Had it only been archived
    // it would still be searched, and would still come before Sam.
    found = ContactActivity(*store).findPerson("BAKERY\n");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->displayName, "Sam");

    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"", std::nullopt},         {"  \t", std::nullopt}, {"bak", std::nullopt},  // part of a word
        {"al", "Archived Al"},  // not "Alice"; archived contacts are searched too
        {"bakery supplies", "Sam"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = ContactActivity(*store).findPerson(c.text);
        // Turned into an optional name so that a missing match compares as nullopt instead of
        // being dereferenced.
        EXPECT_EQ(result ? std::optional<std::string>(result->displayName) : std::nullopt, c.expected);
    }
}

TEST_F(StoreContactsTest, MentionsMatchWholeWordsOfTitleOrNotes) {
    Person al = added("Al");
    Person shop = added("Jo", "Corner Shop");
    // "Salary" and "Rental" contain the letters "al" only inside a word, so they must not count
    // for Al. The full stop after "al" in the notes ends the word and does not prevent a match.
    for (auto t : {income("Salary", 1000), income("Rental income", 500), income("Paid by Al", 100.004),
                   income("Cash sale", 20, "from al."), income("Corner shop order", 30)}) {
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
    }
    Transaction spend = expense("Lunch with AL", 12.5, Date::fromReferenceSeconds(799'000'000));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(spend));

    // 100.004 + 20 gives 120.004, and the expected 120.0 shows that the result is rounded to
    // cents. The lunch is an expense, so it counts only in spentAt.
    EXPECT_DOUBLE_EQ(ContactActivity(*store).receivedFrom(al), 120.0);
    EXPECT_DOUBLE_EQ(ContactActivity(*store).spentAt(al), 12.5);
    std::vector<std::string> titles;
    for (const auto& t : ContactActivity(*store).recentTransactionsFor(al)) titles.push_back(t.title.str());
    // In the order of the active list: newest added first.
    EXPECT_EQ(titles, (std::vector<std::string>{"Lunch with AL", "Cash sale", "Paid by Al"}));

    // No title or note mentions "Jo"; the 30 comes from the business name alone.
    EXPECT_DOUBLE_EQ(ContactActivity(*store).receivedFrom(shop), 30.0);
    // An empty business name never matches anything.
    Person noBusiness = contact("Nobody here", "");
    EXPECT_DOUBLE_EQ(ContactActivity(*store).receivedFrom(noBusiness), 0.0);
}

// The window includes its start and excludes its end: 20 falls exactly on the start and counts,
// 4000 falls exactly on the end and does not. The amounts use different decimal places, so a wrong
// total shows which transaction slipped in.
TEST_F(StoreContactsTest, AWindowKeepsOnlyMoneyDatedInsideIt) {
    Person al = added("Al");
    const Date since = Date::fromReferenceSeconds(800'000'000);
    const Date until = Date::fromReferenceSeconds(801'000'000);
    Transaction before = income("Paid by Al", 100, std::nullopt);
    before.date = Date::fromReferenceSeconds(799'999'999);
    Transaction first = income("Paid by Al", 20, std::nullopt);
    first.date = since;
    Transaction last = income("Paid by Al", 3, std::nullopt);
    last.date = Date::fromReferenceSeconds(800'999'999);
    Transaction after = income("Paid by Al", 4000, std::nullopt);
    after.date = until;
    Transaction spent = expense("Lunch with Al", 7, Date::fromReferenceSeconds(800'500'000));
    Transaction spentBefore = expense("Lunch with Al", 50, Date::fromReferenceSeconds(700'000'000));
    for (const auto& t : {before, first, last, after, spent, spentBefore})
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));

    const ContactWindow window{since, until};
    EXPECT_DOUBLE_EQ(ContactActivity(*store).receivedFrom(al, window), 23.0);
    EXPECT_DOUBLE_EQ(ContactActivity(*store).spentAt(al, window), 7.0);
    // Without a window every date counts.
    EXPECT_DOUBLE_EQ(ContactActivity(*store).receivedFrom(al), 4123.0);
    EXPECT_DOUBLE_EQ(ContactActivity(*store).spentAt(al), 57.0);
}

TEST_F(StoreContactsTest, InvoicesBelongToTheLinkedContactFirstThenByName) {
    Person dana = added("Dana", "Dana Designs");
    Person otherDana = added("Dana");
    std::vector<Invoice> list{
        invoice("dana", 200, InvoiceStatus::draft),               // by name: a draft is owed nothing
        invoice("DANA DESIGNS", 80, InvoiceStatus::voided),       // by business name: void counts 0
        invoice("Someone", 60, InvoiceStatus::sent, dana.id),     // by id: 60
        invoice("Dana", 999, InvoiceStatus::sent, otherDana.id),  // the other Dana's
        invoice("Dana", 40, InvoiceStatus::paid),                 // paid counts 0
        invoice("Dana", 30, InvoiceStatus::partiallyPaid),        // over-credited: 0
    };
    list[0].creditedAmount = 50;
    // 30 - 45 would be -15. It has to count as 0, or it would lower the 60 owed on another invoice
    // to 45.
    list[5].creditedAmount = 45;
    StoreTestAccess{*store}.setInvoices(list);

    // Five of the six are Dana's: all but the one linked to the other Dana, although that one
    // bears her name too.
    EXPECT_EQ(ContactActivity(*store).invoicesFor(dana).size(), 5u);
    EXPECT_DOUBLE_EQ(ContactActivity(*store).moneyOwedBy(dana), 60.0);
    // Unlinked invoices named "Dana" belong to both contacts. This one has no business name, so
    // the "DANA DESIGNS" invoice is not hers, nor is the one linked to the first Dana.
    ASSERT_EQ(ContactActivity(*store).invoicesFor(otherDana).size(), 4u);
    EXPECT_DOUBLE_EQ(ContactActivity(*store).moneyOwedBy(otherDana), 999.0);
}

TEST_F(StoreContactsTest, DeleteArchivesAContactWithActivityAndRemovesOneWithout) {
    Person mentioned = added("Mira");
    Person supplier = added("Flour Mill");
    Person idle = added("Idle");
    Person last = added("Last");
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(
        expense("Groceries", 10, Date::fromReferenceSeconds(799'000'000))));  // mentions nobody
    Transaction withNote = expense("Coffee", 4, Date::fromReferenceSeconds(799'000'000));
    withNote.notes = "paid back to Mira";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(withNote));
    // The bill is the supplier's only activity. Its vendor name differs in case and surrounding
    // blanks and still has to keep the contact from being removed.
    StoreTestAccess{*store}.setBills({Bill("B-1", " flour mill ", day(-3), day(10), {})});

    clock->advance(10);
    for (const auto& id : {mentioned.id, supplier.id, idle.id}) ASSERT_TRUE(ContactOperations(*store).deletePerson(id));

    // Only Idle is gone. Mira, mentioned in a note, and the supplier keep their places and are
    // archived instead.
    EXPECT_EQ(names(), (std::vector<std::string>{"Mira", "Flour Mill", "Last"}));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(store->people()[i].archivedAt, clock->now());
        EXPECT_EQ(store->people()[i].updatedAt, clock->now());
    }
    EXPECT_FALSE(store->people()[2].archivedAt);

    auto unknown = ContactOperations(*store).deletePerson(Uuid::random());
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), StoreRefusal::unknownId);
    EXPECT_EQ(store->people().size(), 3u);

    ASSERT_TRUE(ContactOperations(*store).setArchived(false, mentioned.id));
    EXPECT_FALSE(store->people()[0].archivedAt);
}

TEST_F(StoreContactsTest, AppointmentsForAContactAreLatestFirstAndLinkedOnesStayWithTheirContact) {
    Person dana = added("Dana", "Dana Designs");
    // The title carries the day offset, so the expected titles below show both which bookings were
    // chosen and their order.
    auto booking = [&](std::string client, int offset, std::optional<Uuid> link = std::nullopt) {
        Appointment a;
        a.id = Uuid::random();
        a.title = "Session " + std::to_string(offset);
        a.clientName = std::move(client);
        a.clientPersonId = link;
        a.date = day(offset);
        return a;
    };
    StoreTestAccess{*store}.setAppointments({booking("dana", -5), booking("Dana Designs", 3),
                                             booking("Anyone", 7, dana.id), booking("Dana", 9, Uuid::random()),
                                             booking(" DANA ", 1)});
    std::vector<std::string> titles;
    for (const auto& a : ContactActivity(*store).appointmentsFor(dana)) titles.push_back(a.title);
    // Day 9 bears Dana's name but is linked to another id, so it is left out, while day 7 is hers
    // by link despite its client name. Day 3 is missing because appointments, unlike invoices, are
    // not matched by business name.
    EXPECT_EQ(titles, (std::vector<std::string>{"Session 7", "Session 1", "Session -5"}));
}

}  // namespace
}  // namespace vorstel::testing
