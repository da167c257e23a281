// Where money went and where it came from: this month's records of one direction, by category and
// by title, and the remark on the largest category.
#include "app/insights/InsightsFixture.h"

#include "insights/MonthMoneyModel.h"

namespace vorstel::testing {
namespace {

using MonthMoneyModelTest = InsightsFixture;

// The tests fill the books through the fixture, build a month model over its services and read the
// rows back one column at a time. One model takes the month's expenses and the other its income;
// both give a total, a list by category and a list of top names, and the expense side adds a
// remark.
TEST_F(MonthMoneyModelTest, WhereMoneyWentGroupsByExactTextAndKeepsFiveTopPayees) {
    std::vector<Transaction> list{out("Landlord", 850.40, "Rent"), out("Storage", 20, "rent ")};
    // Six more payees: the category list is never cut, the payees are.
    const char* payees[] = {"A", "B", "C", "D", "E", "F"};
    // The amounts run from 100 to 105 and add up to 615, so F ranks first. After Landlord, the
    // five places go to F, E, D and C, leaving out B, A and Storage.
    for (int i = 0; i < 6; ++i) list.push_back(out(payees[i], 100 + i, "Shop " + std::string(payees[i])));
    // Each record that must not count carries 5000 or more, so a single one slipping through would
    // change the total and the order visibly. They differ in one respect each: currency, deletion,
    // month or direction.
    Transaction elsewhere = out("Overseas", 5000, "Rent");
    elsewhere.currencyCode = "USD";
    Transaction deleted = out("Deleted", 5000, "Rent");
    deleted.isDeleted = true;
    list.push_back(elsewhere);
    list.push_back(deleted);
    list.push_back(out("November", 5000, "Rent", sydney(20, 9, 11)));
    list.push_back(in("Acme", 9000));
    books(list);

    WhereMoneyWentModel went(services);
    EXPECT_EQ(went.total(), "$1485") << "850.40 + 20 + 615";
    EXPECT_EQ(column(went.categories(), "name"),
              QStringList({"Rent", "Shop F", "Shop E", "Shop D", "Shop C", "Shop B", "Shop A", "rent "}));
    EXPECT_EQ(column(went.categories(), "amount").first(), "$850");
    EXPECT_EQ(column(went.top(), "name"), QStringList({"Landlord", "F", "E", "D", "C"}));
    EXPECT_EQ(went.observation(), "Rent is your largest expense category this month ($850).");
}

TEST_F(MonthMoneyModelTest, AmountsAreWholeWithoutGrouping) {
    books({out("Wholesaler", 12345.60, "Stock")});
    WhereMoneyWentModel went(services);
    EXPECT_EQ(went.total(), "$12346");
    EXPECT_EQ(column(went.categories(), "amount"), QStringList({"$12346"}));
    EXPECT_EQ(column(went.top(), "amount"), QStringList({"$12346"}));
    EXPECT_EQ(went.observation(), "Stock is your largest expense category this month ($12346).");
}

TEST_F(MonthMoneyModelTest, NothingThisMonthShowsZeroAndNoListsOrRemark) {
    // Both directions have money in November, so the empty result comes from the month's limits
    // and not from empty books.
    books({out("November", 80, "Rent", sydney(20, 9, 11)), in("November", 80, "Sales", sydney(20, 9, 11))});
    WhereMoneyWentModel went(services);
    WhereMoneyCameFromModel came(services);
    // The casts give both pointers the shared base type, which the braced list needs to have a
    // single element type.
    for (MonthMoneyModel* screen : {static_cast<MonthMoneyModel*>(&went), static_cast<MonthMoneyModel*>(&came)}) {
        EXPECT_EQ(screen->total(), "$0");
        EXPECT_TRUE(screen->categories().isEmpty());
        EXPECT_TRUE(screen->top().isEmpty());
        EXPECT_EQ(screen->observation(), "");
    }
}

TEST_F(MonthMoneyModelTest, WhereMoneyCameFromCountsRefundsAndOwnerMoneyAsTheirOwnRows) {
    // Records without a category argument land in "Sales", so Acme's 1200 and 300 make the $1500
    // row. The refund keeps its full category text as a row of its own and is not set against
    // expenses.
    books({in("Acme", 1200), in("Acme", 300), in("Shop", 45, "Refund: Supplies"), in("Me", 500, "Owner Contribution"),
           out("Landlord", 850, "Rent")});
    WhereMoneyCameFromModel came(services);
    EXPECT_EQ(column(came.categories(), "name"), QStringList({"Sales", "Owner Contribution", "Refund: Supplies"}));
    EXPECT_EQ(column(came.categories(), "amount"), QStringList({"$1500", "$500", "$45"}));
    EXPECT_EQ(column(came.top(), "name"), QStringList({"Acme", "Me", "Shop"}));
    EXPECT_EQ(came.observation(), "") << "no remark on this screen";
}

}  // namespace
}  // namespace vorstel::testing
