// The business screens in the real window (offscreen, and in the Xvfb run on a real display),
// on the compact view's Profile tab, which is where they open: the
// profile form with its type picker and country & tax, driven with the mouse and keys, saved, and
// everything still there after a restart; the hub's backup dialog, export and import; the invoice
// preview's profile prompt over the main window; and every screen at the compact view's smallest
// and first sizes, with screenshots.
#include "app/compact/CompactWindowFixture.h"

#include "insights/BookLedger.h"
#include "kit/JsonCoding.h"
#include "people/PhotoReading.h"
#include "platform/AtomicFile.h"
#include "shell/RootModel.h"
#include "support/HeldSaveQueue.h"

#include <QImage>
#include <QSignalSpy>

#include <filesystem>

namespace vorstel::testing {
namespace {

class BusinessWindowTest : public CompactWindowFixture {
protected:
    void shot(const QString& name) { platformShot("I-business-" + name); }
    AccountingStore& books() { return app->session()->store(); }
    Settings& settings() { return app->session()->settings(); }
    // The hub ("hub") or the profile form its account row opens ("profile"), on the compact view's
    // Profile tab.
    void openBusiness(const char* start, const char* page, std::optional<WindowSize> size = std::nullopt) {
        ASSERT_NO_FATAL_FAILURE(openBusinessHub(size));
        if (std::string_view(start) == "profile") {
            ASSERT_NO_FATAL_FAILURE(tap("hubAccount"));
        }
        ASSERT_TRUE(waitUntil([this, page] { return anywhere(QString::fromLatin1(page)) != nullptr; })) << logText();
        settle();
    }
    QString anywhereText(const char* name) {
        QQuickItem* found = anywhere(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }
    void waitFor(const char* name) {
        ASSERT_TRUE(waitUntil([this, name] { return anywhere(QString::fromLatin1(name)) != nullptr; }))
            << "not shown: " << name;
        settle(100);
    }
    // Brings the named control into view as the keyboard would (its page scrolls to it), then
    // clicks it.
    void tap(const char* name) {
        waitFor(name);
        QQuickItem* at = anywhere(QString::fromLatin1(name));
        ASSERT_NE(at, nullptr);
        at->forceActiveFocus(Qt::TabFocusReason);
        settle(150);
        click(anywhere(QString::fromLatin1(name)));
    }
    void typeRevealed(const char* field, const QString& typed) {
        tap(field);
        key(Qt::Key_A, Qt::ControlModifier);
        type(typed);
    }
    void waitGone(const char* name) {
        ASSERT_TRUE(waitUntil([this, name] { return anywhere(QString::fromLatin1(name)) == nullptr; }))
            << "still shown: " << name;
        settle(100);
    }
};

TEST_F(BusinessWindowTest, PickATypeSwitchModesSaveAndFindItAllAfterARestart) {
    start();
    startLocally();
    openBusiness("profile", "businessProfilePage");

    tap("modeBusiness");
    waitFor("businessNameField");
    EXPECT_EQ(books().currentBusiness().usageMode, AppUsageMode::business);
    typeRevealed("businessNameFieldInput", "Harbour Bakery");
    EXPECT_EQ(settings().textValue("vorstel_biz_name"), "Harbour Bakery");
    EXPECT_EQ(anywhereText("profileDisplayName"), "Harbour Bakery");

    // The type picker: a row writes at once and the screen stays until "Done".
    tap("businessTypeRow");
    waitFor("businessTypePage");
    EXPECT_EQ(visibleNamed("typeDivider").size(), 8u);
    EXPECT_EQ(anywhereText("profileTitle"), "Business type");
    tap("typeRow_Other");
    waitFor("typeDescriptionField");
    typeRevealed("typeDescriptionField", "Bakery");
    tap("typeRow_Retail");
    waitGone("typeDescriptionField");
    EXPECT_EQ(settings().textValue("vorstel_selected_business_type"), "Retail");
    EXPECT_EQ(settings().textValue("vorstel_custom_business_type_desc"), "Bakery");
    tap("typeDone");
    waitFor("businessProfilePage");
    EXPECT_EQ(findQuickItem(anywhere("businessTypeRow"), "menuRowDetail")->property("text").toString(), "Retail");

    // Country & tax: Nepal, its two numbers.
    tap("businessCountryRow");
    waitFor("countryTaxPage");
    tap("countryRow_Nepal");
    waitFor("panField");
    typeRevealed("panFieldInput", "301234567");
    EXPECT_EQ(books().currencyCode(), "NPR");
    EXPECT_EQ(settings().textValue("vorstel_biz_pan"), "301234567");
    key(Qt::Key_Escape);
    waitFor("businessProfilePage");
    EXPECT_EQ(anywhereText("taxNumberFieldInput"), "301234567");

    tap("profileSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("profileSaved") != nullptr; }))
        << books().currentBusiness().name << "\n"
        << logText();
    EXPECT_EQ(books().currentBusiness().name, "Harbour Bakery");
    EXPECT_EQ(books().currentBusiness().country, "Nepal");
    EXPECT_EQ(books().currentBusiness().businessType, "Retail");
    ASSERT_TRUE(app->session()->auth().currentBusiness().has_value());
    EXPECT_EQ(app->session()->auth().currentBusiness()->name, "Harbour Bakery");
    ASSERT_TRUE(waitUntil([this] { return anywhere("profileSaved") == nullptr; }, 4000)) << "the notice goes";

    ASSERT_NO_FATAL_FAILURE(quitAndStartAgainFromTheMainWindow());
    EXPECT_EQ(books().currentBusiness().name, "Harbour Bakery");
    EXPECT_EQ(books().currentBusiness().usageMode, AppUsageMode::business);
    openBusiness("profile", "businessProfilePage");
    EXPECT_EQ(anywhereText("businessNameFieldInput"), "Harbour Bakery");
    EXPECT_EQ(anywhereText("profileSubtitle"), "Retail \u00B7 Owner");

    // Personal use: the type follows, and both stay after another restart.
    tap("modePersonal");
    waitFor("personalNameField");
    EXPECT_EQ(anywhereText("profileSubtitle"), "Personal Account");
    EXPECT_EQ(settings().textValue("vorstel_selected_business_type"), "Personal & Daily Life");
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgainFromTheMainWindow());
    EXPECT_EQ(books().currentBusiness().usageMode, AppUsageMode::personal);
    EXPECT_EQ(app->session()->auth().currentBusiness()->usageMode, AppUsageMode::personal);
    openBusiness("profile", "businessProfilePage");
    EXPECT_EQ(anywhereText("profileTitle"), "Personal Profile");
    EXPECT_EQ(anywhereText("personalNameFieldInput"), "Harbour Bakery");
}

TEST_F(BusinessWindowTest, TheKeyboardReachesEveryControlAndEscapeGoesBack) {
    start();
    startLocally();
    openBusiness("profile", "businessProfilePage");
    tap("modeBusiness");
    waitFor("businessNameField");
    // From the back control, Tab walks the form with a ring on each stop.
    anywhere("profileBack")->forceActiveFocus(Qt::TabFocusReason);
    const QStringList stops = tabWalk(24);
    for (const char* name :
         {"profileLogo", "modePersonal", "modeBusiness", "businessNameFieldInput", "tradingNameFieldInput",
          "businessTypeRow", "businessCountryRow", "businessCardRow", "businessEmailFieldInput",
          "businessPhoneFieldInput", "taxNumberFieldInput", "profileSave", "profileLogOut"})
        EXPECT_TRUE(stops.contains(QString::fromLatin1(name)))
            << name << " not reached: " << stops.join(",").toStdString();

    // Return on a row opens its screen; Escape comes back.
    while (focusedName() != "businessTypeRow") key(Qt::Key_Tab);
    key(Qt::Key_Return);
    waitFor("businessTypePage");
    key(Qt::Key_Tab);
    EXPECT_TRUE(focusedName().startsWith("typeRow_") || focusedName() == "profileBack") << focusedName().toStdString();
    key(Qt::Key_Escape);
    waitFor("businessProfilePage");

    // The log-out question: Escape is "Cancel" and erases nothing.
    tap("profileLogOut");
    waitFor("logOutAlert");
    EXPECT_EQ(anywhereText("alertTitle"), "Log out");
    key(Qt::Key_Escape);
    waitGone("logOutAlert");
    EXPECT_TRUE(app->session()->auth().currentUser().has_value());
    EXPECT_NE(anywhere("businessProfilePage"), nullptr) << "Escape closed the question only";
    key(Qt::Key_Escape);
    waitGone("businessProfilePage");
    EXPECT_NE(anywhere("businessHubPage"), nullptr) << "Escape on the form goes back to the hub";
}

TEST_F(BusinessWindowTest, TheHubExportsWhereAskedAndHandsAnImportToTheWindow) {
    // A backup is sealed with the device key: kept in a file beside the books.
    const FileKeysForTheRun fileKeys;
    start();
    startLocally();
    addExpense();
    openBusiness("hub", "businessHubPage");
    EXPECT_EQ(findQuickItem(anywhere("hubBackup"), "menuRowBadgeText")->property("text").toString(), "On device");

    tap("hubBackup");
    waitFor("backupDialog");
    for (const char* button : {"Import .vorstel Ledger Backup", "Export .vorstel Ledger Backup", "Cancel"})
        EXPECT_NE(anywhere(QStringLiteral("backupButton_") + QString::fromLatin1(button)), nullptr) << button;
    for (const char* button : {"Sync with Cloud Now", "Restore from Cloud"})
        EXPECT_EQ(anywhere(QStringLiteral("backupButton_") + QString::fromLatin1(button)), nullptr) << button;
    key(Qt::Key_Escape);
    waitGone("backupDialog");

    // Export: a save dialog first, the file where the person chose, and a sentence saying so.
    tap("hubBackup");
    waitFor("backupDialog");
    tap("backupButton_Export .vorstel Ledger Backup");
    FileChooser& files = app->root().services()->files();
    ASSERT_TRUE(waitUntil([&] { return files.asking(); }));
    EXPECT_EQ(files.mode(), FileChooser::SaveFile);
    const std::filesystem::path target = std::filesystem::path(home.path().toStdString()) / "My books.vorstel";
    files.answer(QUrl::fromLocalFile(QString::fromStdString(target.string())));
    ASSERT_TRUE(waitUntil([this] { return anywhere("hubResultAlert") != nullptr; }, 15000)) << logText();
    EXPECT_EQ(anywhereText("alertTitle"), "Backup Exported") << anywhereText("alertMessage").toStdString();
    EXPECT_EQ(anywhereText("alertMessage"),
              "Your backup was saved to " + QString::fromStdString(target.string()) + ".");
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_GT(std::filesystem::file_size(target), 0u);
    std::size_t inFolder = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        inFolder +=
            entry.path().extension() == ".vorstel" || entry.path().filename().string().rfind(".vorstel-", 0) == 0;
    EXPECT_EQ(inFolder, 1u) << "no staging folder or second file is left beside it";
    shot("hub-exported");
    key(Qt::Key_Return);
    waitGone("hubResultAlert");

    // Import: the picked file reaches the window's import flow.
    QSignalSpy opened(&app->root(), &RootModel::backupFileOpened);
    tap("hubBackup");
    waitFor("backupDialog");
    tap("backupButton_Import .vorstel Ledger Backup");
    ASSERT_TRUE(waitUntil([&] { return files.asking(); }));
    files.answer(QUrl::fromLocalFile(QString::fromStdString(target.string())));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front().front().toString(), QString::fromStdString(target.string()));
}

// The tax records are built and written on the ledger worker: while it is held the window's timers
// run, the button says "Exporting…" and takes no second export, and no file is there; once let go
// the file is whole and the page says where it went.
TEST_F(BusinessWindowTest, TheTaxRecordsAreWrittenWhileTheWindowGoesOn) {
    start();
    startLocally();
    addExpense();
    openBusiness("hub", "businessHubPage");
    tap("hubRow_Country & Tax");
    waitFor("countryTaxPage");

    HeldSaveQueue held(bookLedgerWork());
    tap("exportTaxRecords");
    waitFor("exportAlertPrimary");
    click(anywhere("exportAlertPrimary"));
    FileChooser& files = app->root().services()->files();
    ASSERT_TRUE(waitUntil([&] { return files.asking(); }));
    const std::filesystem::path target = std::filesystem::path(home.path().toStdString()) / "tax.csv";
    files.answer(QUrl::fromLocalFile(QString::fromStdString(target.string())));

    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    ASSERT_TRUE(waitUntil([this] { return !anywhere("exportTaxRecords")->isEnabled(); }));
    EXPECT_NE(findQuickItemByText(anywhere("exportTaxRecords"), "Exporting…"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(target));
    shot("tax-records-exporting");

    held.letGo();
    ASSERT_TRUE(waitUntil([this] { return anywhere("exportTaxRecords")->isEnabled(); })) << logText();
    EXPECT_EQ(anywhereText("exportNotice"), "Saved to " + QString::fromStdString(target.string()));
    const auto written = readFile(target);
    ASSERT_TRUE(written.ok());
    EXPECT_NE(written.value().find("Officeworks paper"), std::string::npos) << written.value();
    shot("tax-records-exported");
}

// A large logo is decoded and made small off the window's thread: while the picture worker is
// held the window's timers run, the logo turns faint under a spinner and takes no second pick;
// once let go the small JPEG is the logo.
TEST_F(BusinessWindowTest, ALogoIsReadWhileTheWindowGoesOn) {
    start();
    startLocally();
    openBusiness("profile", "businessProfilePage");
    QImage wide(2400, 1600, QImage::Format_ARGB32);
    wide.fill(QColor(20, 120, 200));
    const QString png = home.filePath("logo.png");
    ASSERT_TRUE(wide.save(png, "PNG"));

    HeldSaveQueue held(PhotoReading::worker());
    tap("profileLogo");
    FileChooser& files = app->root().services()->files();
    ASSERT_TRUE(waitUntil([&] { return files.asking(); }));
    files.answer(QUrl::fromLocalFile(png));

    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    ASSERT_TRUE(waitUntil([this] { return shown("photoReading"); }));
    EXPECT_FALSE(anywhere("profileLogo")->isEnabled());
    EXPECT_EQ(settings().textValue("vorstel_biz_logo_data_b64"), std::nullopt);
    shot("logo-reading");

    held.letGo();
    ASSERT_TRUE(waitUntil([this] { return settings().textValue("vorstel_biz_logo_data_b64").has_value(); }))
        << logText();
    ASSERT_TRUE(waitUntil([this] { return anywhere("profileLogo")->isEnabled(); }));
    EXPECT_FALSE(shown("photoReading"));
    const auto kept = json::base64Decode(*settings().textValue("vorstel_biz_logo_data_b64"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(QImage::fromData(kept->data(), int(kept->size()), "JPEG").width(), 512) << "made small";
}

TEST_F(BusinessWindowTest, TheInvoicePreviewsProfilePromptOpensTheProfileForm) {
    start();
    startLocally();
    click("sidebarRow_Invoices");
    ASSERT_TRUE(waitUntil([this] { return shown("invoicesTitle"); })) << logText();
    click("newInvoiceButton");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderTitle"); }));
    settle();
    typeInto("invoiceBuilderSearch", "Acme");
    click("invoiceBuilderNewCustomer");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderNewName"); }));
    click("invoiceBuilderSaveCustomer");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderPersonName"); }));
    const QList<QQuickItem*> descriptions = visibleNamed("invoiceLineDescription");
    ASSERT_FALSE(descriptions.isEmpty());
    click(descriptions.front());
    type("Design");
    const QList<QQuickItem*> prices = visibleNamed("invoiceLinePrice");
    click(prices.front());
    type("100");
    ASSERT_TRUE(waitUntil([this] { return item("invoiceBuilderReview")->isEnabled(); }));
    click("invoiceBuilderReview");
    waitFor("invoicePreviewBanner");

    tap("invoicePreviewCompleteProfile");
    waitFor("businessProfilePage");
    EXPECT_EQ(anywhereText("businessTitle").endsWith("Profile"), true);
    const char* nameField = anywhere("businessNameField") ? "businessNameFieldInput" : "personalNameFieldInput";
    typeRevealed(nameField, "Harbour Bakery");
    tap("profileSave");
    tap("businessClose");
    waitGone("businessProfilePage");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewBanner") == nullptr; })) << "the banner follows";
    EXPECT_NE(anywhere("invoicePreviewSheet"), nullptr) << "the preview is still open";
}

class BusinessLayoutWindowTest : public BusinessWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(BusinessLayoutWindowTest, EveryScreenFitsTheWindow) {
    start();
    startLocally();
    const QString size = QString::fromStdString(sizeName(GetParam()));
    const auto fits = [this](const char* page) {
        // Across, every text fits the compact view and none is cut short; down, the page scrolls.
        expectTextsWhole(anywhere(QString::fromLatin1(page)), QRectF(0, -1e9, window->width(), 2e9),
                         QString::fromLatin1(page));
    };
    openBusiness("hub", "businessHubPage", GetParam());
    fits("businessHubPage");
    shot("hub-business-" + size);
    tap("hubRow_Country & Tax");
    waitFor("countryTaxPage");
    fits("countryTaxPage");
    shot("country-" + size);
    key(Qt::Key_Escape);
    waitFor("businessHubPage");
    tap("hubAccount");
    waitFor("businessProfilePage");
    tap("modeBusiness");
    waitFor("businessNameField");
    fits("businessProfilePage");
    shot("profile-business-" + size);
    tap("businessTypeRow");
    waitFor("businessTypePage");
    fits("businessTypePage");
    shot("type-" + size);
    key(Qt::Key_Escape);
    waitFor("businessProfilePage");
    tap("modePersonal");
    waitFor("personalNameField");
    shot("profile-personal-" + size);
    key(Qt::Key_Escape);
    waitFor("businessHubPage");
    EXPECT_EQ(anywhereText("hubTitle"), "Personal");
    shot("hub-personal-" + size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BusinessLayoutWindowTest, ::testing::Values(kCompactSmallest, kCompactFirst),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
