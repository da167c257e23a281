// The Preferences and Companion panels: their keys' defaults, each control writing its own key
// only, and stored values outside the lists kept until a choice replaces them.
#include "settings/CompanionPanelModel.h"
#include "settings/PreferencesPanelModel.h"

#include "app/books/BooksFixture.h"

namespace vorstel::testing {
namespace {

using SettingsPanelsTest = BooksFixture;

// Checks that both panel models work directly on the session's settings: getters give the stored
// value or a default, and setters write through to their own key. The tests build a panel on the
// fixture's services and look at the same settings through session->settings(), so a change made
// on one side must show on the other.
TEST_F(SettingsPanelsTest, PreferencesDefaultsAndWrites) {
    PreferencesPanelModel panel(services);
    EXPECT_EQ(panel.termsOptions(), QStringList({"On Receipt", "Net 7", "Net 14", "Net 30"}));
    EXPECT_EQ(panel.terms(), "Net 14");
    EXPECT_EQ(panel.bankDetails(), "");
    EXPECT_EQ(panel.notes(), "Payment due within terms. Thank you for your business!");
    EXPECT_TRUE(panel.notifyInvoices());
    EXPECT_TRUE(panel.notifyBills());
    EXPECT_FALSE(panel.showDecimals());
    EXPECT_TRUE(panel.weekStartsMonday());
    Settings& s = session->settings();
    EXPECT_FALSE(s.contains(PreferencesPanelModel::kTermsKey));  // reading writes nothing

    panel.setTerms("Net 30");
    panel.setBankDetails("BSB 062-000\nAcc 1234 5678");
    panel.setShowDecimals(true);
    panel.setNotifyBills(false);
    // The keys are spelled out here instead of taken from the model's constants, so renaming one
    // fails the test; values already stored under the old name would otherwise no longer be found.
    EXPECT_EQ(s.textValue("vorstel_invoice_default_terms"), "Net 30");
    EXPECT_EQ(s.textValue("vorstel_invoice_bank_details"), "BSB 062-000\nAcc 1234 5678");
    EXPECT_EQ(s.boolValue("vorstel_show_decimals"), true);
    EXPECT_EQ(s.boolValue("vorstel_notify_bills"), false);
    // Keys whose setters weren't called stay absent, so their defaults aren't written along with
    // the others.
    EXPECT_FALSE(s.contains("vorstel_notify_invoices"));
    EXPECT_FALSE(s.contains("vorstel_first_day_week"));
}

TEST_F(SettingsPanelsTest, UnknownStoredTermsStayUntilChosen) {
    Settings& s = session->settings();
    s.setText("vorstel_invoice_default_terms", "Net 60");
    PreferencesPanelModel panel(services);
    EXPECT_EQ(panel.terms(), "Net 60");
    // The stored value is shown as it is but not added to the choices.
    EXPECT_FALSE(panel.termsOptions().contains(panel.terms()));
    int changes = 0;
    QObject::connect(&panel, &PreferencesPanelModel::changed, [&changes] { ++changes; });
    panel.setTerms("Net 60");  // unchanged: nothing written
    EXPECT_EQ(changes, 0);
    panel.setTerms("Net 7");
    // One real change gives one signal; setting the value already held gave none.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.textValue("vorstel_invoice_default_terms"), "Net 7");
}

TEST_F(SettingsPanelsTest, CompanionSwatchesAndHiddenSettings) {
    CompanionPanelModel panel(services);
    EXPECT_TRUE(panel.on());
    EXPECT_EQ(panel.colour(), "orange");
    QStringList names, selected;
    for (const QVariant& swatch : panel.swatches()) {
        names << swatch.toMap().value("name").toString();
        // Collects labels, not names, hence "Orange" here beside "orange" in the list of names.
        if (swatch.toMap().value("selected").toBool()) selected << swatch.toMap().value("label").toString();
    }
    EXPECT_EQ(names, QStringList({"orange", "blue", "green", "purple", "pink", "ink"}));
    EXPECT_EQ(selected, QStringList{"Orange"});
    EXPECT_EQ(panel.swatches().last().toMap().value("colour").toString(), "");  // ink: the text colour

    panel.chooseColour("ink");
    EXPECT_EQ(session->settings().textValue("vorstel_companion_color"), "ink");
    panel.setTypos(false);
    panel.setOn(false);
    panel.setOn(true);
    // Switching the companion off and on again leaves the colour and the typos choice as they
    // were.
    EXPECT_EQ(panel.colour(), "ink");
    EXPECT_FALSE(panel.typos());
    EXPECT_TRUE(panel.hints());

    // Written past the panel while it is open: colour() reports the unknown name as stored, and no
    // swatch is marked, not even the default orange.
    session->settings().setText("vorstel_companion_color", "teal");
    for (const QVariant& swatch : panel.swatches()) EXPECT_FALSE(swatch.toMap().value("selected").toBool());
    EXPECT_EQ(panel.colour(), "teal");
}

}  // namespace
}  // namespace vorstel::testing
