// The business settings the assistant reads and changes: the run step checks a value on a copy of
// the profile, the commit stores it only once the card is confirmed.
#include "agent/AgentFixture.h"
#include "agent/AgentSettingTools.h"
#include "kit/Text.h"
#include "store/settings/SettingsOperations.h"

namespace vorstel::testing {
namespace {

// Follows a setting from the words typed in chat to the stored business profile. The change helper
// calls only the run step, which answers with a proposal, a question or a failure and leaves the
// store as it was. Tests of the commit call commitTool directly with their own arguments, so they
// show what it checks for itself without a run step before it. Many compare currentBusiness before
// and after to prove that a refusal stored nothing.
class AgentSettingToolsTest : public AgentFixture {
protected:
    AgentSettingToolsTest() { AgentSettingTools::attach(tools); }

    AgentToolResult change(const std::string& setting, const std::string& value) {
        return run("changeSetting", {{"setting", setting}, {"value", value}});
    }
};

TEST_F(AgentSettingToolsTest, GetSettingsWritesTheRateWithoutFloatingPointNoise) {
    Business business = store->currentBusiness();
    business.name = "Harbour Print";
    business.country = "Australia";
    // With no custom rate the text says "default" instead of a percentage.
    business.customTaxRate.reset();
    business.hasStockEnabled = true;
    business.hasInvoicesEnabled = false;
    business.hasBillsEnabled = true;
    business.hasBankingEnabled = false;
    ASSERT_TRUE(SettingsOperations(*store).updateBusiness(business).ok());
    EXPECT_EQ(textOf(run("getSettings", {})),
              "Business Harbour Print, country Australia, tax rate default, stock on, invoices off, bills on, banking "
              "off.");
    // Rates are stored as fractions and written as a percentage with one decimal. 0.07 * 100 comes
    // out slightly above 7 in floating point, and the rounding turns it into "7.0%".
    for (const auto& [rate, written] :
         std::vector<std::pair<double, std::string>>{{0.125, "12.5%"}, {0.07, "7.0%"}, {0.1, "10.0%"}, {1, "100.0%"}}) {
        business.customTaxRate = rate;
        ASSERT_TRUE(SettingsOperations(*store).updateBusiness(business).ok());
        // The comma after the rate makes sure that the figure ends there, with no further digits
        // or signs.
        EXPECT_NE(textOf(run("getSettings", {})).find("tax rate " + written + ","), std::string::npos) << rate;
    }
}

TEST_F(AgentSettingToolsTest, ValuesEachSettingTakesOrRefuses) {
    struct Case {
        std::string setting;
        std::string value;
        std::optional<std::string> refusal;  // nothing when proposed
    };
    // A rate may end in a percent sign but not with a space before it, and it may not exceed 100.
    // Zero has a message of its own, with or without the sign. Amounts take no dollar sign or
    // comma, switches take on or off in any case, and a country is not checked against a list.
    const std::vector<Case> cases = {
        {"tax rate", "15%", std::nullopt},
        {"tax rate", "100", std::nullopt},
        {"tax rate", "150", "150 is not a valid tax rate."},
        {"tax rate", "-1", "-1 is not a valid tax rate."},
        {"tax rate", "10 %", "10 % is not a valid tax rate."},
        {"tax rate", "0", std::string(AgentSettingTools::kZeroTaxRate)},
        {"tax rate", "0%", std::string(AgentSettingTools::kZeroTaxRate)},
        {"safety buffer", "500", std::nullopt},
        {"safety buffer", "$500", "$500 is not a valid safety buffer."},
        {"safety buffer", "1,000", "1,000 is not a valid safety buffer."},
        {"stock", "ON", std::nullopt},
        {"stock", "Off", std::nullopt},
        {"stock", "yes", "yes is not a valid stock."},
        {"country", "Atlantis", std::nullopt},
        {"Business Name", "Harbour Print", std::nullopt},
    };
    const Business before = store->currentBusiness();
    for (const auto& c : cases) {
        const auto result = change(c.setting, c.value);
        if (c.refusal) {
            EXPECT_EQ(failureOf(result), *c.refusal) << c.setting << " " << c.value;
        } else {
            const auto proposal = proposalOf(result);
            // The proposal carries the setting in small letters but the value as typed: "Business
            // Name" becomes "business name", while "ON" stays "ON". The small letters matter
            // because the commit does not ignore case in the name.
            const std::string name = text::lowercased(c.setting);
            EXPECT_EQ(proposal.summary, "Set the " + name + " to " + c.value + ".");
            EXPECT_EQ(proposal.counterparty, name);
            EXPECT_EQ(proposal.arguments, (AgentToolArguments{{"setting", name}, {"value", c.value}}));
        }
    }
    EXPECT_EQ(store->currentBusiness(), before) << "a run step changes nothing";
}

TEST_F(AgentSettingToolsTest, AnUnknownSettingListsAllThirteenAndAnEmptyValueIsAskedFor) {
    EXPECT_EQ(failureOf(change("website", "x.com")),
              "That setting can't be changed from chat. Settings I can change: business name, trading name, email, "
              "phone, address, abn, country, tax rate, safety buffer, stock, invoices, bills, banking.");
    // A value of nothing but spaces counts as empty, and leads to a question instead of a failure.
    EXPECT_EQ(questionOf(change("email", "  ")), "What should the email be?");
    const std::string huge(1 << 20, 'x');
    EXPECT_EQ(failureOf(change("trading name", huge)), "That is too long for the trading name.");
    const Business before = store->currentBusiness();
    // Going straight to the commit shows that it has its own length check and does not depend on
    // the run step having refused the value.
    const auto outcome = tools.commitTool("changeSetting", {{"setting", "address"}, {"value", huge}}, *store);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message, AgentSettingTools::kNotChanged);
    EXPECT_EQ(store->currentBusiness(), before);
}

TEST_F(AgentSettingToolsTest, TheCommitStoresTheValueOrSaysWhyNot) {
    EXPECT_EQ(tools.commitTool("changeSetting", {{"setting", "tax rate"}, {"value", "15%"}}, *store).value(),
              "The tax rate is now 15%.");
    // The typed 15% is stored as the fraction 0.15. If no rate had been stored, value_or would
    // give 0 and the check would fail.
    EXPECT_DOUBLE_EQ(store->currentBusiness().customTaxRate.value_or(0), 0.15);

    // Taken after the successful commit, so the refusals below must leave the new 15% rate in
    // place as well.
    const Business before = store->currentBusiness();
    for (const AgentToolArguments& refused : std::vector<AgentToolArguments>{
             {{"setting", "Tax rate"}, {"value", "10"}},  // the commit compares names exactly
             {{"setting", "tax rate"}, {"value", "0"}},
             {{"value", "10"}},
         }) {
        const auto outcome = tools.commitTool("changeSetting", refused, *store);
        // The error may be read only when the outcome holds no value, so the test has to stop here
        // otherwise.
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().message, AgentSettingTools::kNotChanged);
    }
    EXPECT_EQ(store->currentBusiness(), before);

    // Done last because the books stay read-only from here on. The change itself is a valid one,
    // so the refusal comes from the state of the books and has its own message instead of
    // kNotChanged.
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    const auto readOnly = tools.commitTool("changeSetting", {{"setting", "stock"}, {"value", "on"}}, *store);
    ASSERT_FALSE(readOnly) << "a refused change is never reported as made";
    EXPECT_EQ(readOnly.error().message, "The books are read-only, so nothing was changed.");
}

}  // namespace
}  // namespace vorstel::testing
