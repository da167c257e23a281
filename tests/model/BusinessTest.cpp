/*
 * Checks how a business profile is read from JSON, which fallbacks fill its gaps, how it is
 * written back, and how its rates and budgets are worked out. Most tests start from one of two
 * profiles: a minimal one with just an identifier and a name, or a full one with every field set.
 * Reading takes the current time through the coding options, because a profile without a stored
 * creation time receives that moment. Tests therefore pass a fake clock and must build the options
 * after moving it. Once written, a profile holds its creation time and can be read without a
 * clock.
 */
#include "model/Business.h"

#include "kit/JsonCoding.h"
#include "kit/Money.h"
#include "platform/Clock.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// Compared directly with the text of the parsed identifier, so it has to stay in the upper-case
// form that the identifier prints.
const char* kBusinessId = "6A1C4F0E-2B8D-4E3A-9C71-5D0E8F2A4B19";

// Comparing whole cents keeps tiny binary fractions in a double from deciding a test.
std::int64_t cents(double amount) { return toCents(amount).value(); }

// The smallest input that decodes: all other keys have a fallback or may be absent.
Json minimalProfile() { return Json{{"id", kBusinessId}, {"name", "Harbour Cafe"}}; }

// The time is copied out of the clock here. Advancing the clock later does not alter options
// already made, so call this again for each read.
json::CodingOptions readingAt(const Clock& clock) {
    json::CodingOptions options;
    options.now = clock.now();
    return options;
}

TEST(Business, ProfileWithOnlyIdAndNameTakesEveryFallback) {
    FakeClock clock(Date::fromReferenceSeconds(789'000'000));
    auto business = json::decode<Business>(minimalProfile(), readingAt(clock));
    ASSERT_TRUE(business.ok()) << business.error().description();

    EXPECT_EQ(business->id.text(), kBusinessId);
    EXPECT_EQ(business->name, "Harbour Cafe");
    EXPECT_EQ(business->country, "Australia");
    EXPECT_EQ(business->businessType, "Cafe / Restaurant");
    EXPECT_EQ(business->usageMode, AppUsageMode::business);
    // One check covers all of these optionals, so a failure says that at least one is set but not
    // which.
    EXPECT_FALSE(business->tradingName || business->abn || business->pan || business->vat || business->email ||
                 business->phone || business->address || business->offerings || business->commonCosts);
    EXPECT_TRUE(business->hasStockEnabled);
    EXPECT_TRUE(business->hasInvoicesEnabled);
    EXPECT_TRUE(business->hasBillsEnabled);
    EXPECT_TRUE(business->hasBankingEnabled);
    EXPECT_FALSE(business->customTaxRate || business->incomeTaxReserveRate || business->safetyBuffer ||
                 business->openingBalance);
    EXPECT_TRUE(business->taxRateHistory.empty());
    EXPECT_TRUE(business->categoryBudgets.empty());
    EXPECT_TRUE(business->savedReports.empty());
    EXPECT_EQ(business->createdAt, clock.now());
}

TEST(Business, NullKeysTakeTheSameFallbacksAsMissingOnes) {
    FakeClock clock(Date::fromReferenceSeconds(5));
    Json input = minimalProfile();
    // These keys cover texts, flags, a rate, lists, a map and the date, so null is tried on each
    // kind of fallback.
    for (const char* key : {"country", "businessType", "usageMode", "tradingName", "hasStockEnabled", "hasBillsEnabled",
                            "customTaxRate", "taxRateHistory", "categoryBudgets", "savedReports", "createdAt"})
        input[key] = nullptr;
    auto business = json::decode<Business>(input, readingAt(clock));
    ASSERT_TRUE(business.ok()) << business.error().description();
    // The clock has not moved between the two reads, so both profiles get the same creation time
    // and can be compared as a whole.
    auto expected = json::decode<Business>(minimalProfile(), readingAt(clock));
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(*business, *expected);
}

TEST(Business, AnOldProfileGetsItsCreationTimeWhenReadUntilItIsWritten) {
    FakeClock clock(Date::fromReferenceSeconds(1'000));
    auto first = json::decode<Business>(minimalProfile(), readingAt(clock));
    // The first read gets 1000 and the second 1060, although the input is the same.
    clock.advance(60);
    auto second = json::decode<Business>(minimalProfile(), readingAt(clock));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first->createdAt, second->createdAt);

    auto written = json::encode(*first);
    ASSERT_TRUE(written.ok());
    // The clock now stands at 4660, yet the reread profile must still say 1000. Writing stored the
    // first value, and a stored value wins over the clock.
    clock.advance(3'600);
    auto reread = json::decode<Business>(*written, readingAt(clock));
    ASSERT_TRUE(reread.ok()) << reread.error().description();
    EXPECT_EQ(reread->createdAt, Date::fromReferenceSeconds(1'000));
    EXPECT_EQ(*reread, *first);
}

TEST(Business, PresentValuesAreKeptAsStored) {
    FakeClock clock;
    Json input = minimalProfile();
    // The fallback for these flags is true, so false shows that a stored value is not overwritten.
    input["hasBillsEnabled"] = false;
    input["hasBankingEnabled"] = false;
    input["usageMode"] = "Personal & Daily Life";
    // Zero is a present value here and must not be confused with an absent rate.
    input["customTaxRate"] = 0;
    input["safetyBuffer"] = 10.005;
    input["categoryBudgets"] = Json{{"Groceries", 99.999}};
    input["country"] = " Nepal ";
    auto business = json::decode<Business>(input, readingAt(clock));
    ASSERT_TRUE(business.ok()) << business.error().description();
    EXPECT_FALSE(business->hasBillsEnabled);
    EXPECT_FALSE(business->hasBankingEnabled);
    EXPECT_TRUE(business->hasStockEnabled);
    EXPECT_EQ(business->usageMode, AppUsageMode::personal);
    // ASSERT guards the dereference that follows, as reading an empty optional is undefined
    // behaviour.
    ASSERT_TRUE(business->customTaxRate.has_value());
    EXPECT_EQ(*business->customTaxRate, 0.0);
    // Decoding never rounds or trims.
    EXPECT_EQ(*business->safetyBuffer, 10.005);
    EXPECT_EQ(business->categoryBudgets.at("Groceries"), 99.999);
    EXPECT_EQ(business->country, " Nepal ");
}

// Sets every field of the profile, the creation time included, so it can be read back without a
// clock. A new field should be set here too, or the write test will not exercise it.
Business fullProfile() {
    Business b;
    b.id = *Uuid::parse(kBusinessId);
    b.name = "Harbour Cafe";
    b.country = "United Kingdom";
    b.businessType = "Consulting";
    b.usageMode = AppUsageMode::personal;
    b.tradingName = "Harbour";
    b.abn = "51 824 753 556";
    b.pan = "301234567";
    b.vat = "GB123456789";
    b.email = "owner@example.com";
    b.phone = "+44 20 7946 0000";
    b.address = "1 Quay Street";
    b.offerings = "coffee, cakes";
    b.commonCosts = "milk, beans";
    b.hasStockEnabled = false;
    b.hasInvoicesEnabled = true;
    b.hasBillsEnabled = false;
    b.hasBankingEnabled = true;
    b.customTaxRate = 0.2;
    b.incomeTaxReserveRate = 0.25;
    b.safetyBuffer = 500;
    b.openingBalance = 1234.56;
    b.taxRateHistory = {TaxRateHistoryEntry{Uuid::random(), Date::fromReferenceSeconds(7e8), 0.175, "old rate"}};
    b.categoryBudgets = {{"groceries", 400}, {"fuel", 120.5}};
    // The custom start date is left unset. A test that needs its key has to add it to the encoded
    // JSON.
    SavedReport report;
    report.name = "P&L";
    report.kind = "profitAndLoss";
    report.ledgerAccount = "4000";
    b.savedReports = {report};
    b.createdAt = Date::fromReferenceSeconds(6.5e8);
    return b;
}

TEST(Business, UnreadablePresentKeysFailTheWholeProfile) {
    FakeClock clock;
    Json full = *json::encode(fullProfile());
    // Added by hand because fullProfile leaves it unset, and an unset optional is not written. The
    // path is listed as optional below and needs a value to remove.
    full["savedReports"][0]["customStart"] = 7.5e8;
    // The lists themselves may be absent, but an entry that is present must be complete:
    // taxRateHistory is optional while taxRateHistory[0].rate is required. The wrong values show
    // that a fallback covers only absent or null keys. A usage mode of "personal" fails instead of
    // turning into the business mode.
    testing::expectRecordCoding<Business>(
        full,
        {.required = {"id", "name", "taxRateHistory[0].id", "taxRateHistory[0].effectiveDate", "taxRateHistory[0].rate",
                      "taxRateHistory[0].note", "savedReports[0].id", "savedReports[0].name", "savedReports[0].kind",
                      "savedReports[0].period", "savedReports[0].compare"},
         .optional = {"country",
                      "businessType",
                      "usageMode",
                      "tradingName",
                      "abn",
                      "pan",
                      "vat",
                      "email",
                      "phone",
                      "address",
                      "offerings",
                      "commonCosts",
                      "hasStockEnabled",
                      "hasInvoicesEnabled",
                      "hasBillsEnabled",
                      "hasBankingEnabled",
                      "customTaxRate",
                      "incomeTaxReserveRate",
                      "safetyBuffer",
                      "openingBalance",
                      "taxRateHistory",
                      "categoryBudgets",
                      "savedReports",
                      "createdAt",
                      "savedReports[0].customStart",
                      "savedReports[0].ledgerAccount"},
         .wrong = {{"id", "cafe"},
                   {"usageMode", "personal"},
                   {"usageMode", "small Business & Freelance"},
                   {"hasBillsEnabled", "false"},
                   {"customTaxRate", "0.1"},
                   {"tradingName", 12},
                   {"categoryBudgets.groceries", "900"},
                   {"createdAt", "2024-01-01"}}},
        readingAt(clock));
}

TEST(Business, WritesEveryFieldAndReadsBackEqual) {
    const Business business = fullProfile();
    auto written = json::encode(business);
    ASSERT_TRUE(written.ok()) << written.error().description();
    // All 26 keys appear because fullProfile leaves no optional unset. Adding a stored field
    // changes this count.
    EXPECT_EQ(written->size(), 26u);
    EXPECT_EQ((*written)["usageMode"], "Personal & Daily Life");
    auto back = json::decode<Business>(*written);  // no clock needed: createdAt is stored
    ASSERT_TRUE(back.ok()) << back.error().description();
    EXPECT_EQ(*back, business);
}

TEST(Business, WritingLeavesAbsentOptionalsOutButKeepsEmptyLists) {
    FakeClock clock(Date::fromReferenceSeconds(42));
    auto business = json::decode<Business>(minimalProfile(), readingAt(clock));
    ASSERT_TRUE(business.ok());
    auto written = json::encode(*business);
    ASSERT_TRUE(written.ok());
    std::vector<std::string> keys;
    // Keys are gathered in the order the object yields them and compared as a vector, so this pins
    // their order as well as their presence. Thirteen remain, because the thirteen unset optionals
    // are left out.
    for (auto it = written->begin(); it != written->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "country", "businessType", "usageMode", "hasStockEnabled",
                                              "hasInvoicesEnabled", "hasBillsEnabled", "hasBankingEnabled",
                                              "taxRateHistory", "categoryBudgets", "savedReports", "createdAt"}));
    EXPECT_EQ((*written)["taxRateHistory"], Json::array());
    // Budgets are a map from category to amount, so the empty form is an object and not a list.
    EXPECT_EQ((*written)["categoryBudgets"], Json::object());
    EXPECT_EQ((*written)["savedReports"], Json::array());
    auto back = json::decode<Business>(*written);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, *business);
}

TEST(Business, ReserveRateBufferAndOpeningBalanceReadTheirAbsentValues) {
    struct Case {
        AppUsageMode mode;
        std::optional<double> stored;
        double expected;
    };
    // In business mode an absent, zero or negative rate gives 0.2. In personal mode an absent or
    // zero rate gives 0, and a stored 0.3 is used as it is.
    const std::vector<Case> cases = {
        {AppUsageMode::business, std::nullopt, 0.2}, {AppUsageMode::personal, std::nullopt, 0.0},
        {AppUsageMode::business, 0.0, 0.2},          {AppUsageMode::business, -0.3, 0.2},
        {AppUsageMode::personal, 0.0, 0.0},          {AppUsageMode::personal, 0.3, 0.3},
    };
    for (const auto& c : cases) {
        Business b;
        b.usageMode = c.mode;
        b.incomeTaxReserveRate = c.stored;
        EXPECT_DOUBLE_EQ(b.effectiveIncomeTaxReserveRate(), c.expected);
    }

    Business b;
    EXPECT_EQ(cents(b.effectiveSafetyBuffer()), 0);
    b.safetyBuffer = 250;
    EXPECT_EQ(cents(b.effectiveSafetyBuffer()), 25000);

    EXPECT_FALSE(b.hasConfirmedOpeningBalance());
    // A stored zero counts the same as no balance at all; one cent is enough to confirm it.
    b.openingBalance = 0;
    EXPECT_FALSE(b.hasConfirmedOpeningBalance());
    b.openingBalance = 0.01;
    EXPECT_TRUE(b.hasConfirmedOpeningBalance());
}

TEST(Business, CategoryBudgetsAreKeyedInLowerCaseRoundedAndOnlyAboveZero) {
    Business b;
    // 400.125 is exact in binary, so this is a true half cent. It becomes 400.13, or 40013 cents,
    // where rounding halves to even would give 40012.
    b.setCategoryBudget("Groceries", 400.125);
    ASSERT_EQ(b.categoryBudgets.count("groceries"), 1u);
    EXPECT_EQ(cents(b.categoryBudgets.at("groceries")), 40013);
    EXPECT_EQ(cents(b.categoryBudget("GROCERIES").value()), 40013);

    // The earlier call used "Groceries". Both spellings lead to one lower-case key, so this
    // replaces the amount and the map still has one entry.
    b.setCategoryBudget("groceries", 380);
    EXPECT_EQ(b.categoryBudgets.size(), 1u);
    EXPECT_EQ(cents(b.categoryBudgets.at("groceries")), 38000);

    // Each of these removes the budget. 0.004 is above zero but rounds to 0.00, so the test for
    // zero has to apply to the rounded amount.
    const std::vector<std::optional<double>> removals = {std::nullopt, 0.0, -5.0, 0.004, std::nan("")};
    for (const auto& amount : removals) {
        // Sets a budget again in each round, so that there is something to remove and an empty map
        // afterwards proves the removal.
        b.setCategoryBudget("Groceries", 100);
        b.setCategoryBudget("Groceries", amount);
        EXPECT_TRUE(b.categoryBudgets.empty());
        EXPECT_FALSE(b.categoryBudget("groceries").has_value());
    }
}

}  // namespace
}  // namespace vorstel
