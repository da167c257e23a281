/*
 * Checks which icon name resolveIconName picks for a transaction from its title, category and
 * direction. The tests on the title run before those on the category, the first that passes
 * decides, and if none does the direction chooses between two fallback icons. One table lists a
 * case for each test in the chain and then the overlaps, so reordering the chain or adding a
 * keyword can show up here as a changed icon. Two smaller tests cover an absent category and
 * malformed text.
 */
#include "design/SmartIconResolver.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vorstel {
namespace {

// One transaction and the icon it must get.
struct IconCase {
    const char* name;
    std::string title;
    // Owns its text, so the view made from it in the test body stays valid during the call.
    std::optional<std::string> category;
    // Decides the icon when no keyword matches: "arrow.down.left" for income, "bag" for an
    // expense.
    bool isIncome;
    std::string expected;
};

// Prints the short name of the case in place of the bytes of the struct.
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class ResolveIconName : public ::testing::TestWithParam<IconCase> {};

// Keywords match anywhere inside a word, but on whole characters. The bytes of "Cafe" plus a
// combining accent begin with plain "cafe", yet the accent belongs to the last letter, so the
// title does not match; a plain byte search would get this wrong.
TEST_P(ResolveIconName, GivesTheSymbolOfTheFirstPassingTest) {
    const IconCase& c = GetParam();
    // An absent category is passed on as absent, not as an empty text.
    const std::optional<std::string_view> category =
        c.category ? std::optional<std::string_view>(*c.category) : std::nullopt;
    EXPECT_EQ(SmartIconResolver::resolveIconName(c.title, category, c.isIncome), c.expected);
}

// Since keywords match inside words, order settles many rows. "Taxi" contains "tax" but meets the
// travel test first and gets the airplane, and "Sales tax" stops at sales. "Broadband" contains
// "ad" and so gets the megaphone, not a household icon. "Rent" with category "Travel" stays a
// house because the title is tried first. When adding a keyword, look for longer words that
// contain it.
const std::vector<IconCase> kIconCases = {
    // One case for each test in the chain, in order, with a neutral other text.
    {"TitleDesignTools", "Figma Professional", std::nullopt, false, "app.badge.fill"},
    {"TitleDelivery", "DoorDash order", std::nullopt, false, "bag.fill"},
    {"TitleCoffee", "Little Bean Roasters", std::nullopt, false, "cup.and.saucer.fill"},
    {"TitleHardware", "Bunnings Warehouse", std::nullopt, false, "bag.fill"},
    {"TitleConsulting", "Northwind Agency", std::nullopt, true, "briefcase.fill"},
    {"TitleLandlord", "Monthly lease", std::nullopt, false, "house.fill"},
    {"TitlePayments", "PayPal transfer", std::nullopt, true, "creditcard.fill"},
    {"TitleTechCompanies", "GitHub", std::nullopt, false, "macwindow"},
    {"TitleFuel", "7-Eleven Richmond", std::nullopt, false, "fuelpump.fill"},
    {"CategorySoftware", "Monthly plan", "SaaS", false, "macwindow"},
    {"CategoryStock", "Wholesale", "Inventory", false, "bag.fill"},
    {"CategoryTransport", "Trip", "Petrol", false, "fuelpump.fill"},
    {"CategoryFood", "Lunch", "Meals & entertainment", false, "cup.and.saucer.fill"},
    {"CategoryTravel", "Trip", "Flights", false, "airplane"},
    {"CategoryUtilities", "Bill", "Electricity", false, "house.fill"},
    {"CategoryShipping", "Parcel", "Freight", false, "shippingbox.fill"},
    {"CategoryClientWork", "Invoice 12", "Retainer", true, "briefcase.fill"},
    {"CategorySales", "Daily takings", "Counter sales", true, "bag.fill"},
    {"CategoryTax", "Quarterly", "GST", false, "doc.plaintext.fill"},
    {"CategoryMarketing", "Campaign", "Marketing", false, "megaphone.fill"},

    // The order decides where several tests could pass.
    {"OfficeworksBeforeOffice", "Officeworks Richmond", std::nullopt, false, "bag.fill"},
    {"UberWhateverTheCategory", "Uber trip", "Travel", false, "bag.fill"},
    {"DepositContainsPos", "Bank deposit", std::nullopt, true, "creditcard.fill"},
    {"PineappleContainsApple", "Pineapple Express", std::nullopt, false, "macwindow"},
    {"TitleWinsOverCategory", "Rent", "Travel", false, "house.fill"},
    {"TaxiBeforeTax", "Ride", "Taxi", false, "airplane"},
    {"SalesBeforeTax", "Till", "Sales tax", true, "bag.fill"},
    {"AdvertisingContainsAd", "Campaign", "Advertising", false, "megaphone.fill"},
    {"BroadbandContainsAd", "Monthly bill", "Broadband", false, "megaphone.fill"},
    {"OfficeSuppliesCategory", "Misc", "Office supplies", false, "bag.fill"},
    // A category keyword in the title does not count, and the other way round.
    {"CategoryWordInTitleOnly", "Software", std::nullopt, false, "bag"},
    {"TitleWordInCategoryOnly", "Misc", "Starbucks", true, "arrow.down.left"},

    // Nothing matches.
    {"NoMatchIncome", "Misc", std::nullopt, true, "arrow.down.left"},
    {"NoMatchExpense", "Misc", std::nullopt, false, "bag"},
    {"EmptyTexts", "", "", false, "bag"},

    // Lower-casing and canonical equivalence.
    {"UpperCaseTitle", "STARBUCKS RESERVE", std::nullopt, false, "cup.and.saucer.fill"},
    {"UpperCaseCategory", "Misc", "TRAVEL", false, "airplane"},
    {"AccentedTitleStillMatchesItsWord", "Cr\u00E8me Bakery", std::nullopt, false, "cup.and.saucer.fill"},
    // "caf\u00E9" is not "cafe", in either of its two encodings.
    {"PrecomposedAccentIsNotThePlainLetter", "Caf\u00E9 Luna", std::nullopt, false, "bag"},
    {"DecomposedAccentIsNotThePlainLetter", "Cafe\u0301 Luna", std::nullopt, false, "bag"},
    {"CombiningMarkWithoutComposedForm", "cafe\u20DD", std::nullopt, false, "bag"},
    // The Kelvin sign lower-cases to a plain "k".
    {"NonAsciiCapitalLowersToAscii", "BA\u212AERY", std::nullopt, false, "cup.and.saucer.fill"},
};

// The case name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveIconName, ::testing::ValuesIn(kIconCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses a title without keywords, so the category is what could make a difference. The default
// string_view has a null data pointer and length zero, which the resolver must accept as well.
TEST(SmartIconResolver, AbsentAndEmptyCategoryAreTheSame) {
    EXPECT_EQ(SmartIconResolver::resolveIconName("Misc", std::nullopt, true),
              SmartIconResolver::resolveIconName("Misc", std::string_view{}, true));
}

TEST(SmartIconResolver, BrokenUtf8IsHandled) {
    // The title literal is split because a hex escape takes in as many hex digits as follow, and
    // the "ad" of "adobe" would be read as part of it. The word is still found between the broken
    // bytes, so the title decides and the lone continuation byte in the category does no harm.
    EXPECT_EQ(SmartIconResolver::resolveIconName("\xFF\xFE"
                                                 "adobe\xC3",
                                                 std::string_view("\x80"), false),
              "app.badge.fill");
}

}  // namespace
}  // namespace vorstel
