// The profile form: its defaults and fallbacks, the personal / business switch, the third contact
// field by country, saving (an empty name keeps the stored one; the account service keeps the same
// record), the notice's 2 seconds, the business card, the logo through PictureImport and a log-out
// whose safety copy cannot be written.
#include "business/BusinessProfileModel.h"

#include "app/business/BusinessFixture.h"
#include "kit/JsonCoding.h"
#include "settings/BusinessCardModel.h"
#include "store/settings/SettingsOperations.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QTest>

#include <fstream>

namespace vorstel::testing {
namespace {

// Drives the profile form and checks the three places it writes to: the settings, the store's
// current business and the account service's record. An edit goes to the settings at once, while
// save() carries the name, country and type from there into the business record. chooseMode()
// changes the use without a save() and, for personal use, the stored type as well. The card is
// built from the same settings, with the signed-in account as a fallback for the e-mail.
class BusinessProfileModelTest : public BusinessFixture {
protected:
    void setMode(AppUsageMode mode) {
        ASSERT_TRUE(SettingsOperations(store()).setUsageMode(mode));
        processEvents();
    }
    static std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes) {
        // The unnamed stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned. Binary mode keeps them unchanged on platforms that
        // translate line ends.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static QUrl url(const std::filesystem::path& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }
};

TEST_F(BusinessProfileModelTest, DefaultsAndTheHeaderInBothUses) {
    BusinessProfileModel form(services);
    EXPECT_EQ(form.country(), "Australia");
    EXPECT_EQ(form.businessType(), "Personal & Daily Life");

    setMode(AppUsageMode::business);
    EXPECT_EQ(form.title(), "Business Profile");
    EXPECT_EQ(form.displayName(), "My Business");
    // The initial of the fallback name is "B", not the "M" of "My Business"; a letter is taken
    // from the name only once one is entered.
    EXPECT_EQ(form.initial(), "B");
    // Switching the use through SettingsOperations leaves the type setting alone, so business use
    // still shows the default type here.
    EXPECT_EQ(form.subtitle(), "Personal & Daily Life \u00B7 Owner");

    setMode(AppUsageMode::personal);
    EXPECT_EQ(form.title(), "Personal Profile");
    EXPECT_EQ(form.displayName(), "Personal Wallet");
    EXPECT_EQ(form.initial(), "P");
    EXPECT_EQ(form.subtitle(), "Personal Account");

    form.edit("name", "harbour Bakery");
    EXPECT_EQ(form.displayName(), "harbour Bakery");
    // Only the initial is raised to a capital; the name keeps its small "h" on screen and in the
    // settings.
    EXPECT_EQ(form.initial(), "H");
    EXPECT_EQ(setting("vorstel_biz_name"), "harbour Bakery");
    // In personal use the type row reads the personal type whatever is stored.
    settings().setText("vorstel_selected_business_type", "Retail");
    EXPECT_EQ(form.typeDetail(), "Personal & Daily Life");
    setMode(AppUsageMode::business);
    EXPECT_EQ(form.typeDetail(), "Retail");
}

TEST_F(BusinessProfileModelTest, PersonalSetsThePersonalTypeAndBusinessKeepsTheType) {
    settings().setText("vorstel_selected_business_type", "Retail");
    BusinessProfileModel form(services);
    // False means business use and true personal. Business use leaves the stored type as it finds
    // it.
    form.chooseMode(false);
    EXPECT_EQ(store().currentBusiness().usageMode, AppUsageMode::business);
    EXPECT_EQ(setting("vorstel_selected_business_type"), "Retail");
    form.chooseMode(true);
    EXPECT_EQ(store().currentBusiness().usageMode, AppUsageMode::personal);
    EXPECT_EQ(setting("vorstel_selected_business_type"), "Personal & Daily Life");
    form.chooseMode(false);
    processEvents();
    // Going back to business does not bring "Retail" back: the personal type overwrote it and the
    // earlier one is kept nowhere in this setting.
    EXPECT_EQ(form.subtitle(), "Personal & Daily Life \u00B7 Owner");
    // The mode already current still saves.
    store().saveDataNow();
    // The saveDataNow() above has written out what the earlier switches left pending, so a pending
    // save after this call comes from this call.
    form.chooseMode(false);
    EXPECT_TRUE(store().hasPendingSave());
}

TEST_F(BusinessProfileModelTest, TheThirdContactFieldFollowsTheCountryExactly) {
    settings().setText("vorstel_biz_abn", "51 824 753 556");
    settings().setText("vorstel_biz_pan", "301234567");
    // Both numbers are stored, so the table shows which one is picked. The label needs an exact
    // country, hence none for "australia", while the card takes the PAN for Nepal and falls back
    // to the ABN for the others.
    const struct {
        const char* country;
        const char* label;
        const char* tax;
    } table[] = {{"Australia", "ABN", "51 824 753 556"},
                 {"Nepal", "PAN", "301234567"},
                 {"australia", "", "51 824 753 556"},
                 {"United Kingdom", "", "51 824 753 556"},
                 {"United States", "", "51 824 753 556"}};
    BusinessProfileModel form(services);
    for (const auto& row : table) {
        settings().setText("vorstel_selected_country", row.country);
        EXPECT_EQ(form.taxLabel(), row.label) << row.country;
        EXPECT_EQ(form.card().taxIdentifier, row.tax) << row.country;
    }
    // No third field: a keystroke meant for it writes nothing.
    form.edit("tax", "changed");
    // The country is still "United States" from the last row, which has no label and so no field
    // to write to.
    EXPECT_EQ(setting("vorstel_biz_abn"), "51 824 753 556");
}

TEST_F(BusinessProfileModelTest, AnEmptyNameKeepsTheStoredNameAndTheNoticeLastsTwoSeconds) {
    // A copy of the record is changed and written back. The name goes into the store only, so the
    // form's own name setting stays empty for the first save.
    Business business = store().currentBusiness();
    business.name = "Harbour Bakery";
    ASSERT_TRUE(SettingsOperations(store()).updateBusiness(business));
    settings().setText("vorstel_selected_country", "Nepal");
    settings().setText("vorstel_selected_business_type", "Cafe / Restaurant");
    BusinessProfileModel form(services);
    form.save();
    EXPECT_EQ(store().currentBusiness().name, "Harbour Bakery");
    EXPECT_EQ(store().currentBusiness().country, "Nepal");
    EXPECT_EQ(store().currentBusiness().businessType, "Cafe / Restaurant");
    EXPECT_TRUE(form.saved());
    // The first save at 0 s would end its notice at 2 s. The second comes at 1.5 s and must
    // restart the time, to end at 3.5 s. The check at about 2.5 s fails if the first timer still
    // counts, and the one at about 3.7 s fails if the notice never goes. qWait runs the event
    // loop, so the timers can fire.
    QTest::qWait(1500);
    form.edit("name", "Harbour Bakehouse");
    form.save();
    EXPECT_EQ(store().currentBusiness().name, "Harbour Bakehouse");
    QTest::qWait(1000);
    EXPECT_TRUE(form.saved()) << "the second save keeps the notice for its own 2 seconds";
    QTest::qWait(1200);
    EXPECT_FALSE(form.saved());
}

TEST_F(BusinessProfileModelTest, SavingAndSwitchingKeepTheAccountServiceRecordTheSame) {
    signIn(AppUsageMode::business);
    BusinessProfileModel form(services);
    form.edit("name", "Harbour Bakery");
    settings().setText("vorstel_selected_country", "Nepal");
    form.save();
    ASSERT_TRUE(session->auth().currentBusiness().has_value());
    EXPECT_EQ(session->auth().currentBusiness()->name, "Harbour Bakery");
    EXPECT_EQ(session->auth().currentBusiness()->country, "Nepal");
    const auto stored = session->auth().loadStoredBusinesses();
    // Still one record: saving updates the workspace made at sign-in instead of adding a second
    // beside it.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().name, "Harbour Bakery");

    // No save() follows, so the switch alone has to reach the account service.
    form.chooseMode(true);
    EXPECT_EQ(session->auth().currentBusiness()->usageMode, AppUsageMode::personal);
}

TEST_F(BusinessProfileModelTest, TheSignedInLineNamesTheEmail) {
    BusinessProfileModel form(services);
    EXPECT_EQ(form.signedInLine(), "");
    // No name is given, so the line can only be built from the e-mail.
    session->auth().signUp("mira@dijk.example", std::nullopt, "Dijk", "Australia", "Other", AppUsageMode::business,
                           std::nullopt, std::nullopt);
    processEvents();
    EXPECT_EQ(form.signedInLine(), "Logged in as mira@dijk.example");
}

TEST_F(BusinessProfileModelTest, TheCardFallsBackToTheSignedInEmailAndMyBusiness) {
    BusinessProfileModel form(services);
    BusinessCardData card = form.card();
    EXPECT_EQ(card.name, "My Business");
    // Missing values are nullopt rather than empty strings.
    EXPECT_EQ(card.email, std::nullopt);
    EXPECT_EQ(card.businessName, std::nullopt);
    EXPECT_EQ(card.titleOrRole, "Personal & Daily Life");

    signIn(AppUsageMode::personal);
    ASSERT_TRUE(session->auth().currentUser().has_value());
    settings().remove("vorstel_biz_name");  // the new workspace wrote its own name
    card = form.card();
    EXPECT_EQ(card.name, "My Business") << "also in personal use";
    const std::string signedIn = session->auth().currentUser()->email;
    // A local owner may have an empty e-mail, which the card must turn into nullopt; a non-empty
    // one is passed on unchanged.
    EXPECT_EQ(card.email, signedIn.empty() ? std::nullopt : std::optional<std::string>(signedIn));
    settings().setText("vorstel_biz_email", "hello@harbour.example");
    settings().setText("vorstel_trading_name", "Harbour");
    settings().setText("vorstel_biz_website", "harbour.example");
    settings().setText("vorstel_biz_logo_data_b64", "not base64!");
    card = form.card();
    EXPECT_EQ(card.email, "hello@harbour.example");
    EXPECT_EQ(card.businessName, "Harbour");
    EXPECT_EQ(card.website, "harbour.example");
    // Text that does not decode counts as no logo, both on the card and as the form's picture
    // source.
    EXPECT_EQ(card.avatarData, std::nullopt);
    EXPECT_EQ(form.logoSource(), "");

    // The sheet shows this card, and its QR code leaves the logo out.
    settings().setText("vorstel_biz_logo_data_b64", json::base64Encode(std::vector<std::uint8_t>(60'000, 0xAB)));
    BusinessCardModel sheet;
    form.showCard(&sheet);
    EXPECT_EQ(sheet.name(), "My Business");
    EXPECT_TRUE(sheet.card().avatarData.has_value());
    // A QR code holds at most 2,953 bytes, so the 60,000 logo bytes could never fit. No problem
    // reported therefore means the logo was left out, although the card itself still has it.
    EXPECT_EQ(sheet.qrProblem(), "");
}

TEST_F(BusinessProfileModelTest, TheLogoIsKeptSmallAndARefusedFileKeepsTheOldOne) {
    TempFolder temp;
    // Wider than the limit and half transparent, so the picture has to be scaled down and also
    // turned into a JPEG, which has no transparency.
    QImage wide(1600, 900, QImage::Format_ARGB32);
    wide.fill(QColor(20, 120, 200, 128));
    const auto png = temp.path() / "logo.png";
    ASSERT_TRUE(wide.save(QString::fromStdString(png.string()), "PNG"));

    BusinessProfileModel form(services);
    form.takeLogo(url(png));
    // The picture is read in the background while readingLogo() is true, so the results can be
    // checked only after it drops.
    ASSERT_TRUE(eventsUntil([&] { return !form.readingLogo(); }));
    EXPECT_EQ(form.logoProblem(), "");
    const auto kept = json::base64Decode(setting("vorstel_biz_logo_data_b64").value_or(""));
    ASSERT_TRUE(kept.has_value());
    const QImage stored = QImage::fromData(kept->data(), int(kept->size()), "JPEG");
    // The longer side comes down to 512 and the shape is kept: 512 / 1600 = 0.32, and 900 × 0.32 =
    // 288.
    EXPECT_EQ(stored.size(), QSize(512, 288));
    EXPECT_TRUE(form.logoSource().startsWith("data:image/jpeg;base64,"));
    const std::string before = *setting("vorstel_biz_logo_data_b64");

    std::string truncated;
    {
        std::ifstream in(png, std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first third keeps the PNG's opening bytes, so the file still looks like a picture until
    // its data runs out.
    truncated.resize(truncated.size() / 3);
    // Four ways to be refused: text under a picture's name, a PNG cut short, a JPEG opening
    // followed by 30 MiB of zeros (30 << 20 = 31,457,280 bytes), and a path with no file.
    const std::filesystem::path refused[] = {
        writeFile(temp.path() / "notes.png", "these are notes, not a picture"),
        writeFile(temp.path() / "cut.png", truncated),
        writeFile(temp.path() / "huge.jpg", "\xFF\xD8\xFF\xE0" + std::string(30u << 20, '\0')),
        temp.path() / "missing.png",
    };
    for (const auto& file : refused) {
        form.takeLogo(url(file));
        ASSERT_TRUE(eventsUntil([&] { return !form.readingLogo(); }));
        EXPECT_EQ(form.logoProblem(), "That file isn't a picture Vorstel can use.") << file;
        // Compared with the text kept from the good logo, so a refusal may neither clear the
        // setting nor write part of a new one.
        EXPECT_EQ(setting("vorstel_biz_logo_data_b64"), before) << file;
    }
}

TEST_F(BusinessProfileModelTest, ACancelledLogoDialogWritesNothing) {
    BusinessProfileModel form(services);
    form.chooseLogo();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().title(), "Choose a logo");
    services.files().cancel();
    // Absent, not empty: cancelling must not write the setting at all.
    EXPECT_EQ(setting("vorstel_biz_logo_data_b64"), std::nullopt);
    EXPECT_EQ(form.logoProblem(), "");
}

TEST_F(BusinessProfileModelTest, ALogOutWhoseSafetyCopyFailsErasesNothing) {
    signIn(AppUsageMode::business);
    addFixtureBooks();
    // There must be books to lose, otherwise the same check after the log-out would prove nothing.
    ASSERT_EQ(store().transactions().size(), 2u);
    BusinessProfileModel form(services);
    EXPECT_EQ(form.logOutMessage(),
              "Logging out erases all the books stored on this device: transactions, invoices, bills, customers, "
              "accounts and AI memory. A safety copy is saved in the backups folder first, and the start screen "
              "offers to restore it.");
    EXPECT_EQ(form.signedInLine(), "") << "a local user without an e-mail address";
    // Books in memory have no backup archive, so no safety copy can be written.
    form.logOut();
    // The copy comes before the erasing, so its failure must stop the log-out with the books, and
    // the user below, still in place.
    EXPECT_EQ(store().transactions().size(), 2u);
    EXPECT_TRUE(session->auth().currentUser().has_value());
    EXPECT_EQ(form.logOutProblem(), QString::fromUtf8(BusinessProfileModel::kLogOutFailed.data()));
}

}  // namespace
}  // namespace vorstel::testing
