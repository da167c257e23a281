// The accounts page and the account form: what the rows say, the search, archiving, and what the
// form stores for what is typed.
#include "app/accounts/AccountsFixture.h"

#include "accounts/AccountFormModel.h"
#include "accounts/AccountsPageModel.h"
#include "accounts/ArchivePageModel.h"
#include "store/banking/BankingOperations.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// The tests read the page through its row list. `names` takes each row's "name" in display order,
// so one comparison checks both which accounts are listed and how they are ordered.
class AccountsPageModelTest : public AccountsFixture {
protected:
    QStringList names(AccountsPageModel& page) {
        QStringList out;
        for (const QVariantMap& row : page.rowList()->rows()) out << row.value("name").toString();
        return out;
    }
};

// `hasAccounts` and the row count are separate answers: here both say nothing is there, while a
// book whose accounts are all archived has no rows but still has accounts.
TEST_F(AccountsPageModelTest, NoAccountsMeansNoTableAtAll) {
    AccountsPageModel page(services);
    EXPECT_FALSE(page.hasAccounts());
    EXPECT_EQ(page.rowList()->count(), 0);
}

// The names go in as Z, A, B, so a page that sorted by name would fail here.
TEST_F(AccountsPageModelTest, RowsKeepTheOrderOfAddingAndShowTypeCaptionAndBalance) {
    account("Zeta cash", 1200, "Wallet", FinancialAccountType::cashOnHand);
    // Built by hand because the fixture's `account` always passes an empty mask and "AUD", and
    // this row needs a mask and a foreign currency.
    FinancialAccount card(Uuid::random(), "Amex", "American", FinancialAccountType::creditCard,
                          "\u2022\u2022\u2022\u2022 1234", -1234.5, "USD", false);
    ASSERT_TRUE(BankingOperations(store()).addFinancialAccount(card).ok());
    account("Business", 0, "CommBank");
    processEvents();

    AccountsPageModel page(services);
    ASSERT_TRUE(page.hasAccounts());
    EXPECT_EQ(names(page), QStringList({"Zeta cash", "Amex", "Business"}));
    const auto& rows = page.rowList()->rows();
    // Whole amounts show without decimals and others with two: 1200 reads "$1,200", 0 reads "$0"
    // and -1234.5 reads "-$1,234.50", with the minus before the sign.
    EXPECT_EQ(rows[0].value("balance"), "$1,200");
    EXPECT_EQ(rows[0].value("typeText"), "Cash on Hand");
    EXPECT_EQ(rows[0].value("symbol"), "wallet.pass");
    // The caption is the institution, a space and the mask, so an account with an empty mask keeps
    // the trailing space.
    EXPECT_EQ(rows[0].value("caption"), "Wallet ");
    EXPECT_EQ(rows[1].value("balance"), "-$1,234.50") << "an account in another currency still shows the book's sign";
    EXPECT_EQ(rows[1].value("caption"), "American \u2022\u2022\u2022\u2022 1234");
    EXPECT_EQ(rows[1].value("symbol"), "creditcard");
    EXPECT_EQ(rows[2].value("balance"), "$0");
    EXPECT_EQ(page.menu(), QStringList({"Transfer money", "Edit account", "Archive account"}));
}

// The search ignores case and matches anywhere in either text: "BANK" finds Business through
// "CommBank" and Savings through "Bank", but not Float at "Westpac".
TEST_F(AccountsPageModelTest, SearchMatchesNameOrInstitutionAsTyped) {
    account("Business", 0, "CommBank");
    account("Savings", 0, "Bank");
    account("Float", 0, "Westpac");
    AccountsPageModel page(services);
    struct Case {
        const char* search;
        QStringList found;
    };
    const Case cases[] = {
        {"comm", {"Business"}}, {"BANK", {"Business", "Savings"}},
        {" bank", {}},  // not trimmed: the space must match too
        {"flo", {"Float"}},     {"", {"Business", "Savings", "Float"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // One page serves all the cases, so each search must replace the one before it, and the
        // empty one at the end must bring every row back.
        page.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(names(page), c.found);
    }
}

TEST_F(AccountsPageModelTest, ArchivingMovesTheAccountToTheArchiveWithItsBalance) {
    const FinancialAccount kept = account("Everyday", 80);
    const FinancialAccount gone = account("Old card", -45.5, "Amex");
    AccountsPageModel page(services);
    page.archive(idOf(gone));
    processEvents();
    EXPECT_EQ(names(page), QStringList({"Everyday"}));
    // `gone` is a copy made before archiving and never changes, so the result has to be looked up
    // in the store by id.
    ASSERT_NE(stored(gone.id), nullptr);
    EXPECT_EQ(stored(gone.id)->archivedAt, clock->now());
    EXPECT_EQ(stored(gone.id)->balance, -45.5);

    ArchivePageModel archive(services);
    archive.setKindText("Accounts");
    ASSERT_EQ(archive.rowList()->count(), 1);
    EXPECT_EQ(archive.rowList()->rows()[0].value("title"), "Old card");
    EXPECT_EQ(archive.rowList()->rows()[0].value("amount"), "-$45.50");

    // Every account archived: the table stays, with no rows.
    page.archive(idOf(kept));
    processEvents();
    // Archived accounts still count for `hasAccounts`, though the row list leaves them out.
    EXPECT_TRUE(page.hasAccounts());
    EXPECT_EQ(page.rowList()->count(), 0);
    page.archive(QStringLiteral("not an id"));  // changes nothing, and does not crash
}

// ---- The account form -----------------------------------------------------------------------------

using AccountFormModelTest = AccountsFixture;

// Both limits are themselves accepted, and one cent past the upper one is refused. The refusals
// also cover texts a number parser might let through: "inf", "nan", and "1e309", which is too
// large for a double.
TEST_F(AccountFormModelTest, OpeningBalancesReadAsTypedAndRoundToCents) {
    struct Case {
        const char* typed;
        std::optional<double> stored;  // none: refused, with the sentence and "Save" off
    };
    const Case cases[] = {
        {"", 0},
        {"12.345", 12.35},
        {"19.999", 20},
        {"-500", -500},
        {"1,250.00", 1250},
        {"10000000", 10'000'000},
        {"-10000000", -10'000'000},
        {"10000000.01", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e309", std::nullopt},
        {"$50", std::nullopt},
        {" 5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AccountFormModel form(services);
        // A blank name alone would turn saving off, so a name is set first; a refusal below can
        // then only come from the balance.
        form.setName("Everyday");
        form.setBalance(QString::fromUtf8(c.typed));
        // The store is shared by all the cases, so the count is taken afresh each time: the seven
        // accepted balances come first and leave seven accounts, all named "Everyday", before the
        // first refusal.
        const auto before = store().financialAccounts().size();
        if (!c.stored) {
            EXPECT_EQ(form.balanceProblem(), "Enter an amount between -10,000,000 and 10,000,000.");
            EXPECT_FALSE(form.canSave());
            // `save` must refuse by itself, even when called while `canSave` is false.
            EXPECT_FALSE(form.save());
            EXPECT_EQ(store().financialAccounts().size(), before);
            continue;
        }
        EXPECT_EQ(form.balanceProblem(), "");
        ASSERT_TRUE(form.save());
        // A new account goes to the end of the store's list, so `back` is the one just saved.
        EXPECT_DOUBLE_EQ(store().financialAccounts().back().balance, *c.stored);
    }
}

TEST_F(AccountFormModelTest, AddModeStoresWhatWasTypedWithTheDefaults) {
    AccountFormModel form(services);
    EXPECT_EQ(form.title(), "Add account");
    EXPECT_EQ(form.type(), "Checking Account");
    EXPECT_EQ(form.types(), QStringList({"Checking Account", "Savings Account", "Credit Card", "Cash on Hand"}));
    form.setName("   ");
    EXPECT_FALSE(form.canSave()) << "a name of spaces";
    form.setName(" Everyday ");
    form.setType("Savings Account");
    form.setMask("1234");
    // The spy must exist before `save`, since it records only signals sent after it is connected.
    QSignalSpy saved(&form, &AccountFormModel::saved);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(saved.count(), 1);
    const FinancialAccount& made = store().financialAccounts().back();
    EXPECT_EQ(made.name, " Everyday ") << "the name is kept as typed";
    // No institution was entered, so "Bank" is the form's own default.
    EXPECT_EQ(made.institutionName, "Bank");
    EXPECT_EQ(made.accountType, FinancialAccountType::bankSavings);
    EXPECT_EQ(made.accountNumberMask, "\u2022\u2022\u2022\u2022 1234");
    EXPECT_EQ(made.currency, "AUD");
    EXPECT_FALSE(made.archivedAt.has_value());
}

// New accounts were always made in "AUD".
TEST_F(AccountFormModelTest, NewAccountsTakeTheBooksCurrency) {
    // The country is set before the form is built, and the currency follows from it: United
    // Kingdom gives "GBP".
    setCountry("United Kingdom");
    AccountFormModel form(services);
    form.setName("Current");
    ASSERT_TRUE(form.save());
    EXPECT_EQ(store().financialAccounts().back().currency, "GBP");
}

// The mask field kept any text, so a whole card number could be stored.
TEST_F(AccountFormModelTest, TheMaskKeepsAtMostTheLastFourDigits) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Anything but digits is dropped first, then the last four are kept: "12-34" becomes "1234",
    // "123456" becomes "3456", and fewer than four stay as they are.
    const Case cases[] = {
        {"4111 1111 1111 1234", "1234"}, {"12-34", "1234"}, {"abcd", ""}, {"987", "987"}, {"123456", "3456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AccountFormModel form(services);
        form.setMask(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.mask(), QString::fromUtf8(c.shown));
    }
    AccountFormModel form(services);
    form.setName("Visa");
    form.setMask("4111 1111 1111 1234");
    ASSERT_TRUE(form.save());
    EXPECT_EQ(store().financialAccounts().back().accountNumberMask, "\u2022\u2022\u2022\u2022 1234");
}

TEST_F(AccountFormModelTest, EditingChangesTheDetailsButNeverTheBalance) {
    FinancialAccount original(Uuid::random(), "Everyday", "CommBank", FinancialAccountType::bankChecking,
                              "\u2022\u2022\u2022\u2022 1234", 250, "AUD", false);
    ASSERT_TRUE(BankingOperations(store()).addFinancialAccount(original).ok());
    processEvents();

    // Passing an account's id puts the form in edit mode, filled from the stored account; the mask
    // loses its bullets and shows only the digits.
    AccountFormModel form(services, idOf(original));
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.title(), "Edit account");
    EXPECT_EQ(form.name(), "Everyday");
    EXPECT_EQ(form.institution(), "CommBank");
    EXPECT_EQ(form.mask(), "1234");
    EXPECT_EQ(form.balanceProblem(), "");
    form.setBalance("999");  // no such field in edit mode: it changes nothing
    form.setName("Main");
    form.setInstitution("");
    form.setType("Credit Card");
    form.setMask("");
    ASSERT_TRUE(form.save());
    const FinancialAccount* edited = stored(original.id);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->name, "Main");
    EXPECT_EQ(edited->institutionName, "") << "an edit may clear the institution";
    EXPECT_EQ(edited->accountType, FinancialAccountType::creditCard);
    // Unlike the institution, the mask can't be cleared by emptying its field.
    EXPECT_EQ(edited->accountNumberMask, "\u2022\u2022\u2022\u2022 1234") << "an empty mask keeps the stored one";
    EXPECT_EQ(edited->balance, 250);
    // Saving an edit replaces the account under its own id, so there is still one account and not
    // a second.
    EXPECT_EQ(store().financialAccounts().size(), 1u);
}

}  // namespace
}  // namespace vorstel::testing
