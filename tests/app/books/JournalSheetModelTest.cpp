// The manual journal sheet's rules: what a new sheet shows, the totals and when "Post journal" is
// enabled, what the store makes of the lines, and the sentence of each refusal, with everything
// typed kept.
#include "books/JournalSheetModel.h"

#include "BooksFixture.h"

namespace vorstel::testing {
namespace {

using JournalSheetModelTest = BooksFixture;

// One line as a person fills it: the account's id, not its title, and both amounts as raw text, so
// that unreadable input can be tried as well.
struct Typed {
    const char* account;
    const char* debit;
    const char* credit;
};

// Adds lines until there are enough but removes none. A sheet that already has more keeps the
// extra ones untouched, which the test with five lines below relies on.
void type(JournalSheetModel& sheet, const std::vector<Typed>& lines) {
    while (sheet.lines()->count() < int(lines.size())) sheet.addLine();
    for (int i = 0; i < int(lines.size()); ++i) {
        sheet.setAccount(i, QString::fromUtf8(lines[std::size_t(i)].account));
        sheet.setDebit(i, QString::fromUtf8(lines[std::size_t(i)].debit));
        sheet.setCredit(i, QString::fromUtf8(lines[std::size_t(i)].credit));
    }
}

TEST_F(JournalSheetModelTest, ANewSheetStartsEmptyOnTodayWithPostDisabled) {
    JournalSheetModel sheet(services);
    EXPECT_EQ(toDate(sheet.date()), clock->now());
    EXPECT_EQ(sheet.memo(), "");
    ASSERT_EQ(sheet.lines()->count(), 2);
    for (const JournalSheetLine& line : sheet.lines()->lines()) {
        EXPECT_EQ(line.account, "");
        EXPECT_EQ(line.debit, "");
        EXPECT_EQ(line.credit, "");
    }
    EXPECT_EQ(sheet.totalsText(), "Debits $0.00 · Credits $0.00");
    // Nothing against nothing is balanced, yet the button stays off: posting needs totals above
    // zero besides equal ones.
    EXPECT_TRUE(sheet.balanced());
    EXPECT_FALSE(sheet.canPost());
    EXPECT_EQ(sheet.error(), "");

    // 21 accounts follow the "Choose account" entry. The titles and ids run in parallel, so the
    // entry at 0 pairs with the empty id that a line without an account holds.
    const QStringList titles = sheet.accountTitles();
    ASSERT_EQ(titles.size(), 22);
    EXPECT_EQ(titles[0], "Choose account");
    EXPECT_EQ(titles[1], "1010 Cash & Bank");
    EXPECT_EQ(sheet.accountIds()[0], "");
    EXPECT_EQ(sheet.accountIds()[1], "1010");
    // An id with no account behind it is shown as it is, not as an empty title.
    EXPECT_EQ(JournalSheetModel::accountTitle("9999"), "9999");
}

// balanced and canPost are the sheet's own view, refusal is the store's. A nullptr there means
// "posts" only where canPost is true; in the other cases post() is not called.
struct Case {
    const char* name;
    std::vector<Typed> lines;
    const char* totals;
    bool balanced;
    bool canPost;
    const char* refusal;  // nullptr: posts
};

TEST_F(JournalSheetModelTest, TotalsEnablingAndTheStoresAnswer) {
    // The sheet compares the sums as typed, the store works in cents. 10.004 against 10.006 is
    // 0.002 apart, under half a cent, so the button is on; in cents it is 10.00 against 10.01 and
    // the store refuses. 10.004 against 10 comes to 10.00 on both sides and posts. In the last
    // case overflow, inf, nan and a space before or after the digits all count as 0, and so does
    // 10000000001, although it is plain digits.
    const Case cases[] = {
        {"balanced",
         {{"6050", "100", ""}, {"1010", "", "100"}},
         "Debits $100.00 · Credits $100.00",
         true,
         true,
         nullptr},
        {"a cent apart",
         {{"6050", "100", ""}, {"1010", "", "99.99"}},
         "Debits $100.00 · Credits $99.99",
         false,
         false,
         nullptr},
        {"under half a cent",
         {{"6050", "10.004", ""}, {"1010", "", "10"}},
         "Debits $10.00 · Credits $10.00",
         true,
         true,
         nullptr},
        {"rounds apart",
         {{"6050", "10.004", ""}, {"1010", "", "10.006"}},
         "Debits $10.00 · Credits $10.01",
         true,
         true,
         "Debits and credits must be equal."},
        {"one line both sides",
         {{"6050", "100", "100"}, {"1010", "", ""}},
         "Debits $100.00 · Credits $100.00",
         true,
         true,
         "Enter at least two lines."},
        {"both sides among others",
         {{"6050", "50", "50"}, {"6060", "10", ""}, {"1010", "", "10"}},
         "Debits $60.00 · Credits $60.00",
         true,
         true,
         "Enter an amount above zero; each line is a debit or a credit, not both."},
        {"no account",
         {{"6050", "100", ""}, {"", "", "100"}},
         "Debits $100.00 · Credits $100.00",
         true,
         true,
         "Pick an account for every line."},
        {"a decimal comma",
         {{"6050", "12,50", ""}, {"1010", "", "12.50"}},
         "Debits $0.00 · Credits $12.50",
         false,
         false,
         nullptr},
        {"unreadable amounts count 0",
         {{"6050", "1e999", "inf"}, {"6060", "nan", " 5"}, {"1010", "10000000001", "5 "}},
         "Debits $0.00 · Credits $0.00",
         true,
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        JournalSheetModel sheet(services);
        type(sheet, c.lines);
        EXPECT_EQ(sheet.totalsText(), QString::fromUtf8(c.totals)) << c.name;
        EXPECT_EQ(sheet.balanced(), c.balanced) << c.name;
        // This one must hold to go on, because canPost decides whether the rest of the case runs.
        ASSERT_EQ(sheet.canPost(), c.canPost) << c.name;
        if (!c.canPost) continue;
        // The cases share one store and some of them post, so the count is compared with the one
        // just before and not with a fixed number.
        const std::size_t before = store().journalEntries().size();
        const bool posted = sheet.post();
        if (c.refusal) {
            EXPECT_FALSE(posted) << c.name;
            EXPECT_EQ(sheet.error(), QString::fromUtf8(c.refusal)) << c.name;
            EXPECT_EQ(store().journalEntries().size(), before) << c.name;
            // Everything typed stays.
            for (std::size_t i = 0; i < c.lines.size(); ++i) {
                EXPECT_EQ(sheet.lines()->lines()[i].debit, QString::fromUtf8(c.lines[i].debit)) << c.name;
                EXPECT_EQ(sheet.lines()->lines()[i].account, QString::fromUtf8(c.lines[i].account)) << c.name;
            }
        } else {
            EXPECT_TRUE(posted) << c.name << ": " << sheet.error().toStdString();
            EXPECT_EQ(store().journalEntries().size(), before + 1) << c.name;
        }
    }
}

TEST_F(JournalSheetModelTest, APostedJournalRoundsToCentsTakesTheEmptyMemoAndSkipsBlankLines) {
    JournalSheetModel sheet(services);
    bool closedSheet = false;
    // The signal is what lets the window close the sheet. It arrives during post(), so the flag
    // can be read right after without running events.
    QObject::connect(&sheet, &JournalSheetModel::posted, [&] { closedSheet = true; });
    sheet.addLine();
    sheet.addLine();
    sheet.addLine();
    EXPECT_EQ(sheet.lines()->count(), 5);
    // Fills the first two of the five lines and leaves the three added ones blank.
    type(sheet, {{"6050", "10.004", ""}, {"1010", "", "10"}});
    // Index 3 gets an account only. A line without an amount is skipped whether or not it has an
    // account, so this one drops out along with the blank lines at 2 and 4, leaving two postings.
    sheet.setAccount(3, "6060");  // an added line with an account but no amount
    sheet.setDate(toDateTime(sydney(5)));
    ASSERT_TRUE(sheet.post()) << sheet.error().toStdString();
    EXPECT_TRUE(closedSheet);
    const JournalEntry& entry = store().journalEntries().front();
    EXPECT_EQ(entry.memo, "Manual journal");
    EXPECT_EQ(entry.date, sydney(5));
    ASSERT_EQ(entry.postings.size(), 2u);
    EXPECT_EQ(entry.postings[0].accountId(), "6050");
    EXPECT_EQ(entry.postings[0].direction, BalanceDirection::debit);
    // The 10.004 typed is stored as 10.00, which is why the two totals below can be equal.
    EXPECT_DOUBLE_EQ(entry.postings[0].amount, 10.0);
    EXPECT_EQ(entry.postings[1].direction, BalanceDirection::credit);
    EXPECT_DOUBLE_EQ(entry.postings[1].amount, 10.0);
    EXPECT_DOUBLE_EQ(entry.totalDebits, entry.totalCredits);
}

TEST_F(JournalSheetModelTest, AClosedDateIsRefusedFirstEvenWithWrongLines) {
    closeThrough(sydney(1));
    JournalSheetModel sheet(services);
    // One line, debit and credit both filled and no account: wrong in several ways at once, so the
    // sentence that comes back shows which rule is checked first.
    type(sheet, {{"", "100", "100"}, {"", "", ""}});
    // Six in the evening of the closing day. That is later than the midnight the books were closed
    // through, but the whole day is closed, so it must still be refused.
    sheet.setDate(toDateTime(sydney(1, 18)));
    sheet.setMemo("Year-end fix");
    EXPECT_FALSE(sheet.post());
    EXPECT_EQ(sheet.error(), "That date is in a closed period. Pick a later date or reopen the books in Settings.");
    EXPECT_EQ(sheet.memo(), "Year-end fix");
    // Editing leaves the sentence; the next post replaces it.
    sheet.setDate(toDateTime(sydney(2)));
    EXPECT_NE(sheet.error(), "");
    EXPECT_FALSE(sheet.post());
    // With the date out of the way, the number of lines is judged next, before the missing account
    // and the amounts on both sides.
    EXPECT_EQ(sheet.error(), "Enter at least two lines.");
}

// Read-only books are refused with the reason they are read-only, not a sentence about the lines.
TEST_F(JournalSheetModelTest, ReadOnlyBooksSayWhy) {
    std::shared_ptr<AccountingDatabase> database;
    const std::unique_ptr<DesktopSession> readOnly = readOnlySession(database);
    StoreBridge readOnlyBridge(readOnly->store());
    ScreenServices readOnlyServices(readOnlyBridge, *readOnly);

    JournalSheetModel sheet(readOnlyServices);
    // These lines balance and have accounts, the same as the first case in the table above, which
    // posts. The refusal can therefore come only from the books being read-only.
    type(sheet, {{"6050", "100", ""}, {"1010", "", "100"}});
    ASSERT_TRUE(sheet.canPost());
    EXPECT_FALSE(sheet.post());
    // The reason is turned into a QString with its length given, not by reading up to a closing
    // zero.
    EXPECT_EQ(sheet.error(), QString::fromUtf8(AccountingStore::kIntegrityReadOnlyReason.data(),
                                               qsizetype(AccountingStore::kIntegrityReadOnlyReason.size())));
    EXPECT_TRUE(readOnly->store().journalEntries().empty());
}

TEST_F(JournalSheetModelTest, TotalsUseTheBooksSign) {
    // The country is set before the sheet is built, and the sign in the totals follows it. 12.5 is
    // filled out to two decimals as £12.50.
    setCountry("United Kingdom");
    JournalSheetModel sheet(services);
    type(sheet, {{"6050", "12.5", ""}, {"1010", "", "12.5"}});
    EXPECT_EQ(sheet.totalsText(), "Debits £12.50 · Credits £12.50");
}

}  // namespace
}  // namespace vorstel::testing
