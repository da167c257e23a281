// The activity list over the books' fixture (13 December 2025, 10:00 in Sydney): rows by day, their
// amounts and marks, the search, the type filter, the time scopes and the money in / out line.
#include "app/books/BooksFixture.h"

#include "activity/ActivityListModel.h"
#include "store/transactions/TransactionOperations.h"

#include <QStringList>

namespace vorstel::testing {
namespace {

// The tests write transactions into the fixture's store and then read the list model built over
// the same services, so what they check is what the model makes of the books. The add helper
// stores one entry and runs the event loop, after which the column helper reads one role of the
// rows from top to bottom. Expected dates, headings and scopes all hang on the fixture's fixed
// clock. Search text, type filter and scope stay set on the model until a test changes them, so
// the order of calls inside a test matters.
class ActivityListModelTest : public BooksFixture {
protected:
    ActivityListModel list{services};

    // Values are compared as text, so a boolean role reads "true" or "false" and a role without a
    // value reads as an empty string.
    QStringList column(const char* role) const {
        QStringList values;
        for (int i = 0; i < list.rows()->count(); ++i) values << list.rows()->value(i, role).toString();
        return values;
    }
    // The ASSERT leaves this helper alone, not the calling test, and skips the event loop when the
    // store refuses the entry.
    void add(Transaction t) {
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
        processEvents();
    }
};

TEST_F(ActivityListModelTest, TheFixtureShowsByDayWithWholeUnitAmountsAndThisMonthsSummary) {
    addFixtureBooks();
    EXPECT_EQ(column("group"), (QStringList{"YESTERDAY", "DEC 10"}));
    EXPECT_EQ(column("title"), (QStringList{"Officeworks", "Acme retainer"}));
    // The list shows whole units: 45.5 lies halfway between 45 and 46 and goes to the even 46. The
    // sign comes from the type, as the stored amounts are positive.
    EXPECT_EQ(column("amount"), (QStringList{"-$46", "+$120"})) << "45.50 rounds half to even";
    EXPECT_EQ(column("icon"), (QStringList{"bag.fill", "briefcase.fill"}));
    EXPECT_EQ(column("detail"), (QStringList{"Supplies", "Client"})) << "entries typed by hand name no source";
    EXPECT_EQ(list.summary(), QString::fromUtf8("Money in $120 \u00B7 Money out $46"));
    // Each day is its own card: both rows open and close one.
    EXPECT_EQ(column("first"), (QStringList{"true", "true"}));
    EXPECT_EQ(column("last"), (QStringList{"true", "true"}));

    // The type filter narrows the rows but not the summary: under "income" the line still says
    // that $46 went out.
    for (const char* filter : {"income", "expense", "all"}) {
        list.setFilter(filter);
        EXPECT_EQ(list.summary(), QString::fromUtf8("Money in $120 \u00B7 Money out $46")) << filter;
    }
    list.setFilter("income");
    EXPECT_EQ(column("title"), QStringList{"Acme retainer"});
}

TEST_F(ActivityListModelTest, DaysGroupNewestFirstWithTodayAndTheStoresOrderForEqualDates) {
    Transaction scanned = entry("Coffee beans", 18, TransactionType::expense, "Meals", sydney(13, 8));
    scanned.source = TransactionSource::scan;
    scanned.documentAttachmentUrl = "receipt.jpg";
    add(entry("First", 5, TransactionType::expense, "Other", sydney(13, 7)));
    add(entry("Second", 6, TransactionType::expense, "Other", sydney(13, 7)));
    add(scanned);
    // This entry and the next fall on 10 December of two different years, so their headings read
    // the same although they are a year apart.
    add(entry("Last year", 7, TransactionType::expense, "Other", sydney(10, 9, 12, 2024)));
    add(entry("This year", 8, TransactionType::expense, "Other", sydney(10, 9, 12, 2025)));

    // Coffee beans is from 08:00 and leads. First and Second share 07:00, and of equal dates the
    // one added later stands higher.
    EXPECT_EQ(column("title"), (QStringList{"Coffee beans", "Second", "First", "This year", "Last year"}));
    EXPECT_EQ(column("group"), (QStringList{"TODAY", "TODAY", "TODAY", "DEC 10", "DEC 10"}));
    // The three rows of today form one card, opened by the first and closed by the third. The two
    // DEC 10 rows open and close a card each, so cards follow the group key and not the heading.
    EXPECT_EQ(column("first"), (QStringList{"true", "false", "false", "true", "true"}));
    EXPECT_EQ(column("last"), (QStringList{"false", "false", "true", "true", "true"}));
    const QStringList keys = column("groupKey");
    EXPECT_NE(keys[3], keys[4]) << "the same day of two years is two groups";
    EXPECT_TRUE(keys[3].startsWith("DEC 10_"));
    EXPECT_EQ(column("detail")[0], QString::fromUtf8("Meals \u00B7 Receipt Scan"));
    EXPECT_EQ(column("receipt")[0], "true");
}

TEST_F(ActivityListModelTest, TheSearchReadsTitleCategoryNotesAndTheTwoDecimalAmount) {
    Transaction noted = entry("Paper", 1234, TransactionType::expense, "Supplies", sydney(11));
    noted.notes = "For the Printer";
    add(noted);
    add(entry("Stamps", 12.5, TransactionType::expense, "Postage", sydney(11)));
    add(entry("Acme retainer", 120, TransactionType::income, "Client", sydney(10)));
    struct Case {
        const char* typed;
        // Expected titles from newest to oldest; an empty list means that nothing may match.
        // Stamps comes before Paper because both have the same date and Stamps was added later.
        QStringList titles;
    } cases[] = {
        {"12.5", {"Stamps"}},
        {"1,234", {}},
        {"$12", {}},
        {"1234.00", {"Paper"}},
        {"ACME", {"Acme retainer"}},
        {"printer", {"Paper"}},
        {"postage", {"Stamps"}},
        {"  stamps \n", {"Stamps"}},
        {"   ", {"Stamps", "Paper", "Acme retainer"}},
        {"Dec", {}},  // never the date
    };
    // Amounts are matched as plain text with two decimals: "12.5" is part of "12.50" and "1234.00"
    // fits whole, while "1,234" and "$12" fail because the searched text has neither a thousands
    // comma nor a currency sign.
    for (const Case& c : cases) {
        list.setSearchText(QString::fromUtf8(c.typed));
        EXPECT_EQ(column("title"), c.titles) << c.typed;
    }
    // Having no rows and searching are separate states, and the empty title needs both to quote
    // the typed text.
    list.setSearchText("xyz");
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.searching());
    EXPECT_EQ(list.emptyTitle(), QString::fromUtf8("Nothing matches \u2018xyz\u2019."));
    list.setSearchText("   ");
    EXPECT_FALSE(list.searching()) << "spaces alone are no search";
}

TEST_F(ActivityListModelTest, WeekAndFortnightLeaveOutLaterEntriesMonthAndYearKeepThem) {
    // Seen from 13 December, the entries lie seven days ahead, ten days back, one day back and in
    // November, so that neighbouring scopes give different rows. The third of December, for
    // example, is outside the week but inside the fortnight.
    add(entry("Later this month", 30, TransactionType::expense, "Other", sydney(20)));
    add(entry("Ten days ago", 20, TransactionType::expense, "Other", sydney(3)));
    add(entry("Yesterday", 10, TransactionType::expense, "Other", sydney(12)));
    add(entry("Last month", 40, TransactionType::expense, "Other", sydney(20, 9, 11)));
    const struct {
        const char* scope;
        QStringList titles;
    } cases[] = {
        {"All Time", {"Later this month", "Yesterday", "Ten days ago", "Last month"}},
        {"Day", {}},
        {"Week", {"Yesterday"}},
        {"Fortnight", {"Yesterday", "Ten days ago"}},
        {"Month", {"Later this month", "Yesterday", "Ten days ago"}},
        {"Year", {"Later this month", "Yesterday", "Ten days ago", "Last month"}},
    };
    for (const auto& c : cases) {
        list.setScope(c.scope);
        EXPECT_EQ(list.scope(), c.scope);
        EXPECT_EQ(column("title"), c.titles) << c.scope;
    }
    list.setScope("Day");
    EXPECT_EQ(list.emptyTitle(), "No transactions yet.") << "empty by the scope alone is no search";
    // Unlike the type filter, the scope does change the summary: nothing is dated today, so both
    // sums are zero.
    EXPECT_EQ(list.summary(), QString::fromUtf8("Money in $0 \u00B7 Money out $0"));
    list.reset();
    EXPECT_EQ(list.scope(), "All Time");
    EXPECT_EQ(list.rows()->count(), 4);
}

TEST_F(ActivityListModelTest, OnlyACorrectionBeyondATenthOfACentIsMarked) {
    // Against the amount of 50 the differences are 0, 0.0009 and 30. The second stays under the
    // limit of 0.001, so the last alone gets a mark.
    for (const auto& [title, previous] :
         {std::pair{"Same", 50.0}, std::pair{"Tiny", 50.0009}, std::pair{"Corrected", 80.0}}) {
        Transaction t = entry(title, 50, TransactionType::expense, "Other", sydney(11));
        t.setPreviousAmount(previous);
        add(t);
    }
    EXPECT_EQ(column("title"), (QStringList{"Corrected", "Tiny", "Same"}));
    // The earlier amount is written like the row's own, with the minus of an expense; rows without
    // a mark give an empty string.
    EXPECT_EQ(column("previous"), (QStringList{"-$80", "", ""}));
}

TEST_F(ActivityListModelTest, TheListFollowsTheBooks) {
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.emptyTitle(), "No transactions yet.");
    addFixtureBooks();
    EXPECT_EQ(list.rows()->count(), 2);
    // The front entry is Officeworks, the newer of the two. It is deleted through the store and
    // not through the list, so the model has to notice the change by itself once events are
    // processed.
    ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(list.shown().front().id));
    processEvents();
    EXPECT_EQ(column("title"), QStringList{"Acme retainer"});
    EXPECT_EQ(list.summary(), QString::fromUtf8("Money in $120 \u00B7 Money out $0"));
}

}  // namespace
}  // namespace vorstel::testing
