// What a restore would take away: the records the books hold that the copy lacks, named by kind.
#include "store/RecordsGoing.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

// Each call draws a new random id, so a record meant to be in both snapshots has to be built once
// and reused; a second call with the same title makes a different record.
Transaction titled(std::string title, bool deleted = false) {
    Transaction t;
    t.id = Uuid::random();
    t.title = std::move(title);
    t.isDeleted = deleted;
    return t;
}

Invoice numbered(std::string number) {
    Invoice invoice;
    invoice.id = Uuid::random();
    invoice.number = std::move(number);
    return invoice;
}

TEST(RecordsGoing, NamesWhatTheCopyLacksByKindAndNothingItHolds) {
    LedgerSnapshot books;
    const Transaction kept = titled("Kept");
    // Six go in: one is also in the copy and one is already deleted, which leaves four to report.
    books.transactions = {
        kept, titled("Paper"), titled("Ink"), titled("Toner"), titled("Tape"), titled("Deleted before", true)};
    books.invoices = {numbered("INV-1")};
    Person contact;
    contact.id = Uuid::random();
    contact.displayName = "Zelda";
    books.people = {contact};

    LedgerSnapshot copy;
    copy.transactions = {kept};
    copy.people = {contact};

    const RecordsGoing going = RecordsGoing::between(books, copy);
    // Four transactions and one invoice.
    EXPECT_EQ(going.count(), 5u) << "a deleted transaction is no loss";
    // Three titles are spelled out and the rest become a number: 4 - 3 gives "1 more".
    EXPECT_EQ(going.sentence(),
              "The copy lacks 4 transactions (Paper, Ink, Toner and 1 more) and 1 invoice (INV-1) that these books "
              "hold; restoring it removes them. A safety copy of these books was kept.");

    EXPECT_TRUE(RecordsGoing::between(books, books).empty());
    // The order of arguments matters: the first snapshot is the one that would lose records.
    EXPECT_TRUE(RecordsGoing::between(copy, books).empty()) << "records only the copy holds are not going";
    // People get no entry, as the one contact is in both.
    EXPECT_EQ(RecordsGoing::between(books, copy).kinds.size(), 2u);
}

}  // namespace
}  // namespace vorstel::testing
