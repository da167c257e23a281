// One GST rule for every way of recording: the keypad sheet, the form-style sheet, the simple entry
// sheet, quick-add, the voice review sheet and the assistant's confirmed card each record a $550
// Services entry of a GST-registered business with $50.00 of GST, say so on the sheet, post it
// where the GST page finds it (1A), and record none when the entry is marked GST-free or the
// business is not registered.
#include "app/books/BooksFixture.h"

#include "entry/KeypadEntrySheetModel.h"
#include "entry/NewTransactionSheetModel.h"
#include "entry/SimpleEntrySheetModel.h"
#include "ledger/LedgerMutationProposal.h"
#include "quickentry/QuickAddSheetModel.h"
#include "quickentry/VoiceReviewSheetModel.h"
#include "reports/ReportEngine.h"
#include "store/proposals/ProposalOperations.h"
#include "store/transactions/EntryTax.h"

#include <functional>

namespace vorstel::testing {
namespace {

// Records the same $550 Services sale by six routes and checks both the posted transaction and the
// GST report. Each route is a named function that drives its own sheet model, or a proposal,
// against the fixture's store and returns what the sheet said of the tax before saving. A test
// runs the routes one after another in one store, so the newest transaction belongs to the route
// just run while the report's total builds up. The last test leaves the sheets out and puts
// countries, categories and titles to the rule directly.
class EntryTaxWaysTest : public BooksFixture {
protected:
    // Set before a test body runs, so the routes meet a business taxed at 10%. A price of $550
    // that includes the tax holds 550 / 11 = $50.00 of it.
    EntryTaxWaysTest() { setCountry("Australia"); }

    // One way of recording $550 of Services money in, marked GST-free or not; what the sheet
    // said of its tax (empty for a way that shows none before saving).
    struct Way {
        const char* name;
        std::function<QString(EntryTaxWaysTest&, bool gstFree)> record;
    };

    // Static, with functions that capture nothing: each gets the running test as f. They check
    // with EXPECT because they return a string, and a fatal ASSERT works only in a function
    // returning void.
    static std::vector<Way> ways() {
        return {
            {"keypad sheet",
             [](EntryTaxWaysTest& f, bool gstFree) {
                 KeypadEntrySheetModel sheet;
                 sheet.setServices(&f.services);
                 sheet.setType("income");
                 sheet.begin();
                 // The keypad takes one key at a time, so the amount is typed as 5, 5, 0.
                 for (const char key : std::string("550")) sheet.pressKey(QString(QChar(key)));
                 sheet.chooseChip("Services");
                 sheet.setGstFree(gstFree);
                 // Read before saving, because the sentence under test is the one shown while the
                 // entry is still open.
                 const QString said = sheet.gstText();
                 EXPECT_TRUE(sheet.save());
                 return said;
             }},
            {"form sheet",
             [](EntryTaxWaysTest& f, bool gstFree) {
                 NewTransactionSheetModel sheet;
                 sheet.setServices(&f.services);
                 sheet.setKind("Income");
                 sheet.setTitle("Fit-out");
                 sheet.setAmountText("550");
                 sheet.setCategory("Services");
                 // This sheet takes the mark as a named GST choice. Otherwise the choice is left
                 // untouched, so the sheet's own default has to arrive at the $50.00.
                 if (gstFree) sheet.setGst("No GST");
                 const QString said = sheet.gstText();
                 EXPECT_TRUE(sheet.save(false));
                 return said;
             }},
            {"simple entry sheet",
             [](EntryTaxWaysTest& f, bool gstFree) {
                 SimpleEntrySheetModel sheet;
                 sheet.setServices(&f.services);
                 sheet.start("Inflow");
                 sheet.setTitle("Fit-out");
                 sheet.setAmount("550");
                 sheet.setCategory("Services");
                 sheet.setGstFree(gstFree);
                 const QString said = sheet.gstText();
                 EXPECT_TRUE(sheet.save());
                 return said;
             }},
            {"quick-add",
             [](EntryTaxWaysTest& f, bool gstFree) {
                 QuickAddSheetModel sheet;
                 sheet.setServices(&f.services);
                 // The sheet is handed a finished entry, so no reading of typed text takes part in
                 // the result.
                 QuickAddResult entry;
                 entry.id = Uuid::random();
                 entry.title = "Fit-out";
                 entry.amount = 550;
                 entry.type = TransactionType::income;
                 entry.category = "Services";
                 // Dated by the fixture's clock, the same one gstOnSales() picks its quarter by,
                 // so the entry falls inside the report.
                 entry.date = f.clock->now();
                 sheet.setEntry(entry);
                 sheet.setGstFree(gstFree);
                 const QString said = sheet.gstText();
                 EXPECT_TRUE(sheet.save());
                 return said;
             }},
            {"voice review",
             [](EntryTaxWaysTest& f, bool gstFree) {
                 VoiceReviewSheetModel sheet;
                 sheet.setServices(&f.services);
                 // Filled in by hand as if already heard, so neither sound nor recognition is
                 // involved.
                 VoiceReviewEntry heard;
                 heard.type = TransactionType::income;
                 heard.merchantTitle = "Fit-out";
                 heard.amount = 550;
                 heard.category = "Services";
                 heard.date = f.clock->now();
                 sheet.start(heard);
                 sheet.setGstFree(gstFree);
                 const QString said = sheet.gstText();
                 EXPECT_TRUE(sheet.save());
                 return said;
             }},
            {"assistant card",
             [](EntryTaxWaysTest& f, bool gstFree) {
                 LedgerMutationProposal proposal;
                 proposal.id = Uuid::random();
                 proposal.origin = ProposalOrigin::conversationalAI;
                 proposal.merchantOrCounterparty = "Fit-out";
                 proposal.amount = 550;
                 proposal.createdAt = f.clock->now();
                 // The last value is the GST-free mark, sent as true or left empty, never as
                 // false. An unmarked card therefore says nothing about tax, and the $50.00 has to
                 // come from the rule when it is committed.
                 proposal.mutation =
                     ProposedMutation::AddTransaction{"Fit-out",
                                                      550,
                                                      TransactionType::income,
                                                      "Services",
                                                      f.clock->now(),
                                                      false,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      gstFree ? std::optional<bool>(true) : std::nullopt};
                 // The card's proposal is in the audit log before the person confirms it.
                 EXPECT_TRUE(f.store().proposalAuditLog().recordProposalAudit(proposal));
                 EXPECT_TRUE(ProposalOperations(f.store()).commitProposal(proposal));
                 // There is no sentence to read before saving. Two tests leave this route out of
                 // their wording check by name; the unregistered business expects an empty string
                 // from every route, so it needs no exception.
                 return QString();
             }},
        };
    }

    // Takes the head of the store's list, so it means the entry just recorded only as long as the
    // list puts the latest first.
    const Transaction& newest() { return store().transactions().front(); }
    double gstOnSales() {
        // Asks for a single period counted back from the fixture's clock, which is the one the new
        // entries are dated in.
        const auto quarter = GSTPeriod::recent(1, clock->now(), calendar()).front();
        return ReportEngine(store(), "en_AU").gstSummary(quarter).gstOnSales;
    }
};

TEST_F(EntryTaxWaysTest, EveryWayOfRecordingGivesTheBusinessRateAndPostsIt) {
    // The store is not emptied between routes, so the expected total grows with them: 50 after the
    // first, 300 after the sixth. A route that posted no tax, or posted it twice, breaks the total
    // at its own turn.
    double collected = 0;
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        const QString said = way.record(*this, false);
        // Gives work the save may have left on the event loop a chance to run before the store is
        // read.
        processEvents();
        // Wrapped in a string_view so that the text is compared; two plain char pointers would be
        // compared by address.
        if (std::string_view(way.name) != "assistant card") {
            EXPECT_EQ(said, "includes $50.00 GST");
        }
        const Transaction& t = newest();
        EXPECT_EQ(t.category, "Services");
        EXPECT_EQ(t.taxAmount, std::optional<double>(50));
        EXPECT_EQ(t.taxRate, std::optional<double>(0.1));
        // The tax is inside the price: $550 is $500 of sale and $50 of GST, not $550 with $55
        // added.
        EXPECT_TRUE(t.taxInclusive);
        collected += 50;
        EXPECT_DOUBLE_EQ(gstOnSales(), collected) << "1A on the GST page";
    }
}

TEST_F(EntryTaxWaysTest, AnEntryMarkedGstFreeCarriesNone) {
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        const QString said = way.record(*this, true);
        processEvents();
        if (std::string_view(way.name) != "assistant card") {
            EXPECT_EQ(said, "GST-free");
        }
        // An entry without tax holds an amount of 0 rather than no amount, and it is the rate that
        // is left empty.
        EXPECT_EQ(newest().taxAmount, std::optional<double>(0));
        EXPECT_FALSE(newest().taxRate.has_value());
    }
    // Checked once after all the routes: a single taxed entry among them would leave 50 here.
    EXPECT_DOUBLE_EQ(gstOnSales(), 0);
}

TEST_F(EntryTaxWaysTest, ABusinessNotRegisteredForGstRecordsNoneAndSaysNothing) {
    // Turned off before any sheet is made, with the country still Australia, so registration alone
    // makes the difference.
    services.settings().setBool(AccountingStore::kGstRegisteredKey, false);
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(way.record(*this, false), QString());
        processEvents();
        EXPECT_EQ(newest().taxAmount, std::optional<double>(0));
    }
    EXPECT_DOUBLE_EQ(gstOnSales(), 0);
}

// The rule itself, for the categories and books a sheet can meet.
TEST_F(EntryTaxWaysTest, TheRuleByCategoryAndBook) {
    // Gross includes the tax, so the expected amount is gross × rate / (1 + rate), to the cent:
    // 88.5 / 11 = 8.045… gives 8.05, and at 20% 120 / 6 gives 20. A refund follows the category it
    // names although its type is reversed, and " wages " shows that case and outer spaces do not
    // matter. "Bus pass holder" is taxed because a transport word counts only under Travel.
    const struct {
        const char* country;
        const char* category;
        TransactionType type;
        double gross;
        EntryTaxAmount expected;
        const char* title = "";
    } cases[] = {
        {"Australia", "Services", TransactionType::income, 550, {50, 0.1}},
        {"Australia", "Supplies", TransactionType::expense, 88.5, {8.05, 0.1}},
        {"Australia", "Refund: Supplies", TransactionType::income, 11, {1, 0.1}},
        {"Australia", " wages ", TransactionType::expense, 550, {0, std::nullopt}},
        {"Australia", "Bank fees", TransactionType::expense, 10, {0, std::nullopt}},
        {"Australia", "Owner Contribution", TransactionType::income, 500, {0, std::nullopt}},
        {"Australia", "Owner Draw", TransactionType::expense, 500, {0, std::nullopt}},
        {"United Kingdom", "Services", TransactionType::income, 120, {20, 0.2}},
        {"United States", "Services", TransactionType::income, 550, {0, std::nullopt}},
        // Public passenger transport is zero-rated for VAT; a taxi, a hotel or a ticket office's
        // name alone is not, nor is a fare in Australia, where GST is charged on it.
        {"United Kingdom", "Travel", TransactionType::expense, 54.2, {0, std::nullopt}, "GWR Rail Ticket"},
        {"United Kingdom", "Travel", TransactionType::expense, 2.8, {0, std::nullopt}, "TFL TRAVEL CH"},
        {"United Kingdom", "Travel", TransactionType::expense, 89, {0, std::nullopt}, "BA Flight LHR-EDI"},
        {"United Kingdom", "Refund: Travel", TransactionType::income, 12, {0, std::nullopt}, "Coach refund"},
        {"United Kingdom", "Travel", TransactionType::expense, 24, {4, 0.2}, "City Taxis"},
        {"United Kingdom", "Travel", TransactionType::expense, 120, {20, 0.2}, "Premier Inn"},
        {"United Kingdom", "Travel", TransactionType::expense, 6, {1, 0.2}, "Station car park"},
        {"United Kingdom", "Supplies", TransactionType::expense, 12, {2, 0.2}, "Bus pass holder"},
        {"Australia", "Travel", TransactionType::expense, 55, {5, 0.1}, "Sydney Trains"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + c.category + " " + c.title);
        // Each row sets its own country, so rows can be added or moved without regard to their
        // neighbours.
        setCountry(c.country);
        // Compares the amount and the rate together, so an amount of 0 that still carried a rate
        // would fail.
        EXPECT_EQ(EntryTax(store()).of(c.gross, c.type, c.category, false, c.title), c.expected);
    }
    // Set again so that the sentences below do not depend on which country the table ends with.
    setCountry("Australia");
    EXPECT_EQ(EntryTax(store()).sentence(550, TransactionType::income, "Services"), "includes $50.00 GST");
    // The category alone leads to the same words as an entry marked GST-free by hand.
    EXPECT_EQ(EntryTax(store()).sentence(550, TransactionType::income, "Wages"), "GST-free");
}

}  // namespace
}  // namespace vorstel::testing
