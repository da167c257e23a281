// The invoice builder's rules: the fresh state, terms and due dates, lines and totals, bad numbers,
// the tax switch, the customer search and the saved customer, and the live and final invoices.
#include "invoices/InvoiceBuilderModel.h"

#include "invoices/NewInvoiceFormModel.h"
#include "settings/PreferencesPanelModel.h"

#include "InvoicesFixture.h"

namespace vorstel::testing {
namespace {

// These tests drive the builder without a window: they set fields as the text a person would type
// and read back what it derives. Two invoices come out of the same fields. liveInvoice() keeps
// what was typed, blanks included, for the document shown beside the form, while build() drops
// lines without an amount and fills the blanks. People must be in the store before a builder can
// pick them, and picking goes by id.
class InvoiceBuilderModelTest : public InvoicesFixture {
protected:
    // Both timestamps come from the fixture's clock, so they do not depend on when the test runs.
    // The random id keeps two people of the same name apart.
    Person person(std::string name, std::vector<PersonRole> roles = {PersonRole::customer},
                  std::optional<std::string> business = std::nullopt, std::optional<std::string> email = std::nullopt) {
        return Person(Uuid::random(), std::move(name), std::move(business), std::move(email), std::nullopt,
                      std::nullopt, std::move(roles), std::nullopt, std::nullopt, std::nullopt, clock->now(),
                      clock->now());
    }
    // Puts the list straight into the store, past the contact operations, then runs the event loop
    // so that anything waiting on the change is up to date before a builder is made.
    void setPeople(std::vector<Person> people) {
        StoreTestAccess{store()}.setPeople(std::move(people));
        processEvents();
    }
    // Keeps the order of the matches, so comparing with a list checks order and number as well as
    // who is in it.
    static QStringList names(const InvoiceBuilderModel& builder) {
        QStringList out;
        for (const Person& p : builder.matches()) out << QString::fromStdString(p.displayName);
        return out;
    }
    // A builder with "Acme" (acme@example.com) picked.
    std::unique_ptr<InvoiceBuilderModel> withAcme() {
        // The e-mail address matters beyond the search: build() uses it as the invoice's notes
        // when the memo is blank.
        const Person acme = person("Acme", {PersonRole::customer}, std::nullopt, "acme@example.com");
        setPeople({acme});
        auto builder = std::make_unique<InvoiceBuilderModel>(services);
        builder->pick(QString::fromStdString(acme.id.text()));
        return builder;
    }
};

TEST_F(InvoiceBuilderModelTest, AFreshBuilderOnEmptyBooks) {
    InvoiceBuilderModel builder(services);
    EXPECT_EQ(builder.number(), "INV-0001");
    EXPECT_EQ(builder.terms(), "Net 14") << "the payment-terms preference, never written";
    EXPECT_EQ(builder.dueDate(), calendar().addingDays(clock->now(), 14));
    // The form starts with one line of quantity 1 and no price, which is why the total is zero.
    // Without a customer or an amount there is nothing to review yet.
    ASSERT_EQ(builder.lineItems().size(), 1u);
    EXPECT_EQ(builder.lineItems()[0].quantityText, "1");
    EXPECT_TRUE(builder.taxIncluded());
    EXPECT_EQ(builder.taxSwitchText(), "Prices include GST (10%)");
    EXPECT_EQ(builder.totalText(), "Total $0");
    EXPECT_FALSE(builder.canReview());
    EXPECT_EQ(builder.document()->number(), "INV-0001") << "the live column shows the invoice being made";
}

// One default for every new invoice: the builder and the quick form both start on the stored
// payment terms; a value the preference does not offer counts as its default.
TEST_F(InvoiceBuilderModelTest, BothNewInvoiceFormsStartOnThePaymentTermsPreference) {
    // The stored text and the builder's name for the same terms can differ: the preference's "On
    // Receipt" is the builder's "Due on receipt".
    struct Case {
        std::string stored;
        QString builderTerms;
        int days;
    };
    for (const Case& c : std::vector<Case>{{"On Receipt", "Due on receipt", 0},
                                           {"Net 7", "Net 7", 7},
                                           {"Net 30", "Net 30", 30},
                                           {"Net 14", "Net 14", 14},
                                           {"Net 90", "Net 14", 14}}) {
        // Both forms are made anew after the setting is written, since the test is about the terms
        // they start with. "Net 90" is not offered, so it must lead to "Net 14" and 14 days.
        session->settings().setText(PreferencesPanelModel::kTermsKey, c.stored);
        InvoiceBuilderModel builder(services);
        EXPECT_EQ(builder.terms(), c.builderTerms) << c.stored;
        EXPECT_EQ(builder.dueDate(), calendar().addingDays(clock->now(), c.days)) << c.stored;
        NewInvoiceFormModel form;
        form.open(&services);
        // The quick form is held to days of exactly 86,400 seconds, the builder to calendar days.
        // A calendar day can be longer or shorter where the clocks change, so the two expectations
        // are not interchangeable.
        EXPECT_EQ(toDate(form.dueDate()), clock->now().addingSeconds(c.days * 86'400.0)) << c.stored;
    }
}

TEST_F(InvoiceBuilderModelTest, TermsSetTheDueDateAndACustomDateKeepsItsOwn) {
    InvoiceBuilderModel builder(services);
    EXPECT_EQ(builder.termNames(),
              (QStringList{"Due on receipt", "Net 7", "Net 14", "Net 30", "Net 60", "Custom date"}));
    const Date issue = clock->now();
    for (const auto& [name, days] : std::vector<std::pair<QString, int>>{{"Due on receipt", 0},
                                                                         {"Net 7", 7},
                                                                         {"Net 14", 14},
                                                                         {"Net 30", 30},
                                                                         {"Net 60", 60}}) {
        // Each term is counted from the issue date, not from the due date of the term before it,
        // so the order of the cases does not matter.
        builder.setTerms(name);
        EXPECT_EQ(builder.dueDate(), calendar().addingDays(issue, days)) << name.toStdString();
    }
    const Date chosen = sydney(2, 9, 2, 2026);
    builder.setTerms("Custom date");
    builder.setCustomDue(toDateTime(chosen));
    EXPECT_EQ(builder.dueDate(), chosen);
    // Leaving "Custom date" and coming back must not reset the chosen date, so it has to be kept
    // apart from the due date the other terms work out.
    builder.setTerms("Net 7");
    builder.setTerms("Custom date");
    EXPECT_EQ(builder.dueDate(), chosen) << "the custom date survives other terms";
    // An unknown name is ignored and the current terms stay. This differs from an unknown stored
    // preference, which falls back to the default.
    builder.setTerms("Net 45");
    EXPECT_EQ(builder.terms(), "Custom date") << "only the six names are terms";
}

TEST_F(InvoiceBuilderModelTest, LinesCountOnlyWithAPositiveAmount) {
    auto builder = withAcme();
    builder->setLineDescription(0, "Design");
    builder->setLineQuantity(0, "2");
    // The price has three decimals on purpose: 2 × 12.345 is 24.69, whereas rounding the price to
    // cents first would give 24.68 or 24.70.
    builder->setLinePrice(0, "12.345");
    builder->addLine();
    builder->setLineDescription(1, "Free call");
    builder->setLineQuantity(1, "1");
    // A price of zero makes an amount of zero, so this line adds nothing to the total and is left
    // out of the built invoice.
    builder->setLinePrice(1, "0");
    EXPECT_DOUBLE_EQ(builder->total(), 24.69);
    EXPECT_EQ(builder->liveInvoice().lineItems.size(), 2u) << "a described line shows live";
    const auto final = builder->build();
    ASSERT_TRUE(final);
    ASSERT_EQ(final->lineItems.size(), 1u);
    EXPECT_DOUBLE_EQ(final->total, 24.69);

    // 3 × 19.99 = 59.97, shown with its cents both in the total and on the line.
    builder->setLineQuantity(0, "3");
    builder->setLinePrice(0, "19.99");
    EXPECT_EQ(builder->totalText(), "Total $59.97");
    EXPECT_EQ(builder->lineList()->value(0, "amount").toString(), "$59.97");
}

TEST_F(InvoiceBuilderModelTest, TheLastLineCannotBeRemoved) {
    InvoiceBuilderModel builder(services);
    builder.addLine();
    // Lines are removed by id, not by position, so both ids are read before the first removal
    // shifts the rows.
    const QString first = builder.lineList()->value(0, "id").toString();
    const QString second = builder.lineList()->value(1, "id").toString();
    builder.removeLine(first);
    ASSERT_EQ(builder.lineItems().size(), 1u);
    // Removing the only line left does nothing, so the form always has a line to type into.
    builder.removeLine(second);
    EXPECT_EQ(builder.lineItems().size(), 1u);
}

TEST_F(InvoiceBuilderModelTest, NumbersOutsideTheRangeMakeTheLineInvalid) {
    // Number parsers commonly accept "inf", "nan" and "1e308", so parsing alone is not enough of a
    // check. 10000001 is one above the 10,000,000 limit.
    for (const char* typed : {"inf", "nan", "1e308", "-3", "abc", "10000001"}) {
        auto builder = withAcme();
        // The other field holds a good number each time, so the error can only come from the typed
        // one. The quantity is set back to 2 before the price is spoiled.
        builder->setLinePrice(0, "50");
        builder->setLineQuantity(0, typed);
        EXPECT_EQ(builder->lineList()->value(0, "error").toString(), InvoiceBuilderModel::kBadNumber) << typed;
        EXPECT_FALSE(builder->canReview()) << typed;
        builder->setLineQuantity(0, "2");
        builder->setLinePrice(0, typed);
        EXPECT_EQ(builder->reviewBlock(), InvoiceBuilderModel::kBadNumber) << typed;
    }
    auto builder = withAcme();
    // Each number is in range by itself, so the line shows no error. Their product, 1,001 × 10,000
    // = 10,010,000, is what blocks the review.
    builder->setLineQuantity(0, "1,001");
    builder->setLinePrice(0, "10,000");
    EXPECT_TRUE(builder->lineList()->value(0, "error").toString().isEmpty()) << "grouping in the locale reads";
    EXPECT_EQ(builder->reviewBlock(), InvoiceBuilderModel::kBadNumber) << "a total over 10,000,000";
    EXPECT_FALSE(builder->canReview());
}

TEST_F(InvoiceBuilderModelTest, TheFinalInvoiceFillsBlanks) {
    auto builder = withAcme();
    // Spaces alone count as blank and become "Services". The second line has real words, so its
    // spaces stay as typed: trimming decides whether a text is blank but does not change it.
    builder->setLineDescription(0, "   ");
    builder->setLinePrice(0, "110");
    builder->addLine();
    builder->setLineDescription(1, "  Spaced words ");
    builder->setLinePrice(1, "5");
    builder->setNumber("   ");
    builder->setMemo("  ");
    // The live invoice is read before build() to show that blanks are filled only in the final
    // one, so the fields do not change under the person typing.
    const Invoice live = builder->liveInvoice();
    EXPECT_EQ(live.number, "   ");
    EXPECT_EQ(live.notes, "  ");
    const auto final = builder->build();
    ASSERT_TRUE(final);
    EXPECT_EQ(final->lineItems[0].itemDescription, "Services");
    EXPECT_EQ(final->lineItems[1].itemDescription, "  Spaced words ");
    // The invoice's own item text comes from its first line, after the blank there has been
    // filled.
    EXPECT_EQ(final->item, "Services");
    EXPECT_EQ(final->number, "INV-0001");
    EXPECT_EQ(final->notes, "acme@example.com");
    EXPECT_EQ(final->clientName, "Acme");
    EXPECT_EQ(final->status, InvoiceStatus::draft);
    EXPECT_TRUE(final->isTaxIncluded);
    EXPECT_EQ(final->taxRate, 0.1);

    // With the switch off, the rate is stored as zero along with the flag, so the invoice does not
    // keep a 10 % rate it does not charge.
    builder->setTaxIncluded(false);
    builder->setMemo("Thanks");
    const auto untaxed = builder->build();
    EXPECT_FALSE(untaxed->isTaxIncluded);
    EXPECT_EQ(untaxed->taxRate, 0.0);
    EXPECT_EQ(untaxed->notes, "Thanks");
}

TEST_F(InvoiceBuilderModelTest, AUnitedStatesBookWithoutARateSaysSo) {
    setCountry("United States");
    InvoiceBuilderModel builder(services);
    // The missing rate is shown as 0 % and the switch keeps the country's name for the tax.
    EXPECT_EQ(builder.taxSwitchText(), "Prices include Sales Tax (0%)");
}

// A new customer's name and address are asked for with the country's own examples: no "Pty Ltd"
// or postcode for an American business.
TEST_F(InvoiceBuilderModelTest, TheNewCustomerExamplesAreTheCountrys) {
    struct Case {
        const char* country;
        const char* name;
        const char* address;
    };
    for (const Case& c : {Case{"United States", "e.g. Pat Example or Acme Inc.", "Street, city, state, ZIP code"},
                          Case{"United Kingdom", "e.g. Pat Example or Acme Ltd", "Street, city, postcode"},
                          Case{"Nepal", "e.g. Pat Example or Acme Pvt. Ltd.", "Street, city, district"},
                          Case{"Australia", "e.g. Pat Example or Acme Pty Ltd", "Street, city, postcode"}}) {
        // Names the country in any failure below, as the checks are the same for each case.
        SCOPED_TRACE(c.country);
        setCountry(c.country);
        const InvoiceBuilderModel builder(services);
        EXPECT_EQ(builder.customerNameHint(), c.name);
        EXPECT_EQ(builder.addressHint(), c.address);
    }
}

// The builder writes the book's money beside the document it builds: pounds for a business in pounds.
TEST_F(InvoiceBuilderModelTest, ABookInPoundsTotalsInPounds) {
    setCountry("United Kingdom");
    auto builder = withAcme();
    builder->setLineDescription(0, "Built-in shelving");
    builder->setLinePrice(0, "1200");
    // Whole amounts are written without decimals and with grouping, unlike the $59.97 of a total
    // with cents.
    EXPECT_EQ(builder->totalText(), "Total £1,200");
    EXPECT_EQ(builder->lineList()->value(0, "amount").toString(), "£1,200");
    EXPECT_EQ(builder->taxSwitchText(), "Prices include VAT (20%)");
}

TEST_F(InvoiceBuilderModelTest, CustomerSearch) {
    std::vector<Person> people;
    for (int i = 1; i <= 8; ++i) people.push_back(person("Client " + std::to_string(i)));
    // The team member goes to the front of the list, so her absence from the first six shows that
    // she is filtered out and not merely cut off by the limit.
    people.insert(people.begin(), person("Tess Team", {PersonRole::team}));
    Person gone = person("Acme Archived");
    // Must be set before the push_back, which stores a copy. The name contains "acm", so only the
    // archive date keeps this person out of the search below.
    gone.archivedAt = clock->now();
    people.push_back(gone);
    people.push_back(person("Bob", {PersonRole::supplier}, "ACME Supplies"));
    setPeople(people);

    InvoiceBuilderModel builder(services);
    EXPECT_EQ(names(builder), (QStringList{"Client 1", "Client 2", "Client 3", "Client 4", "Client 5", "Client 6"}));
    // The space and tab around the text are ignored, and Bob is found by "ACME Supplies" since his
    // own name does not match.
    builder.setSearch(" \tacm ");
    EXPECT_EQ(names(builder), QStringList{"Bob"}) << "business name, any case, never archived";
    builder.setSearch("TESS");
    EXPECT_EQ(names(builder), QStringList{"Tess Team"}) << "team-only contacts while searching";
}

TEST_F(InvoiceBuilderModelTest, PickingChangingAndSavingACustomer) {
    const Person client = person("Client");
    setPeople({client});
    InvoiceBuilderModel builder(services);
    // The two trailing spaces make it visible that the search comes back exactly as typed, both
    // after change() and as the starting name of a new customer.
    builder.setSearch("Newco  ");
    builder.pick(QString::fromStdString(client.id.text()));
    EXPECT_EQ(builder.personName(), "Client");
    builder.change();
    EXPECT_FALSE(builder.hasPerson());
    EXPECT_EQ(builder.search(), "Newco  ") << "the old search comes back";

    builder.startNewCustomer();
    EXPECT_EQ(builder.newName(), "Newco  ");
    builder.setNewBusiness("   ");
    builder.setNewEmail(" a@b.c ");
    // Saving is where the text is tidied: the name and e-mail lose their outer spaces, and a
    // business name of spaces is stored as none at all.
    builder.saveCustomer();
    processEvents();
    ASSERT_EQ(store().people().size(), 2u);
    const Person& saved = store().people().back();
    EXPECT_EQ(saved.displayName, "Newco");
    EXPECT_EQ(saved.businessName, std::nullopt);
    EXPECT_EQ(saved.email, "a@b.c");
    EXPECT_EQ(saved.roles, std::vector<PersonRole>{PersonRole::customer});
    // The saved customer is picked at once, and the small form closes and is emptied for next
    // time.
    EXPECT_EQ(builder.personName(), "Newco");
    EXPECT_FALSE(builder.addingNew());
    EXPECT_TRUE(builder.newName().isEmpty());
}

TEST_F(InvoiceBuilderModelTest, ANameOfLineBreaksIsNotSaved) {
    InvoiceBuilderModel builder(services);
    builder.startNewCustomer();
    // Line breaks must count as blank just as spaces do, or a customer without a readable name
    // would be stored and picked.
    builder.setNewName("\n\n");
    builder.saveCustomer();
    processEvents();
    EXPECT_TRUE(store().people().empty());
    EXPECT_FALSE(builder.hasPerson());
}

TEST_F(InvoiceBuilderModelTest, ReviewOpensThePreviewAndEditKeepsEveryField) {
    auto builder = withAcme();
    builder->setLineDescription(0, "Design");
    builder->setLinePrice(0, "110");
    builder->setMemo("Thanks");
    // Review opens only for an invoice that can be reviewed, so the customer and the price above
    // are needed; the memo is there to be checked afterwards.
    builder->review();
    ASSERT_TRUE(builder->reviewing());
    EXPECT_EQ(builder->preview()->number(), "#INV-0001");
    builder->preview()->edit();
    EXPECT_FALSE(builder->reviewing());
    EXPECT_EQ(builder->personName(), "Acme");
    EXPECT_EQ(builder->memo(), "Thanks");
    // The price is still the typed text, not a number written out again.
    EXPECT_EQ(builder->lineItems()[0].priceText, "110");
}

}  // namespace
}  // namespace vorstel::testing
