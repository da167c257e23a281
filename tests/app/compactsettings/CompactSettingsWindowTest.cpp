// The compact view's "Settings & Preferences" in the real application, as a new user reaches it
// (offscreen, and in the Xvfb run): Profile › Preferences opens the
// page with every section closed; each section opens (closing the other) with the keys; a switch
// changed here shows in the desktop panel's rules at once; the cash buffer is stored on Return;
// feedback goes to a local server and thanks only after it took it; both exports are written where
// the person chose; the settings are there after a restart. Screenshots of the main window with
// the compact view over it ("Currency & Format" open) at both window sizes, and of the feedback
// sheet.
#include "app/compact/CompactWindowFixture.h"

#include "compactsettings/CompactSettingsModel.h"
#include "insights/BookLedger.h"
#include "settings/PreferencesPanelModel.h"
#include "shell/RootModel.h"
#include "support/HeldSaveQueue.h"
#include "support/LoopbackServer.h"

#include <QTemporaryDir>

#include <mutex>

namespace vorstel::testing {
namespace {

class CompactSettingsWindowTest : public CompactWindowFixture {
protected:
    // Profile, then the hub's "Preferences" row.
    void openSettingsPage() {
        click("tab_Profile");
        ASSERT_TRUE(waitUntil([this] { return shown("businessHubPage"); }));
        QQuickItem* row = item("hubRow_Preferences");
        ASSERT_NE(row, nullptr);
        scrollIntoView(row);
        click(row);
        ASSERT_TRUE(waitUntil([this] { return shown("compactSettingsPage"); })) << logText();
        settle();
    }
    void scrollIntoView(QQuickItem* target) {
        for (QQuickItem* at = target->parentItem(); at; at = at->parentItem()) {
            if (!at->property("contentY").isValid() || !at->property("contentHeight").isValid()) continue;
            const QPointF inside = target->mapToItem(at->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
            const qreal most = std::max(0.0, at->property("contentHeight").toReal() - at->height());
            at->setProperty("contentY", std::clamp(inside.y() - 40, 0.0, most));
            settle(100);
            return;
        }
    }
    // Scrolls the page to the named control, then clicks it.
    void clickOnPage(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return shown(name); })) << "not shown: " << name.toStdString();
        scrollIntoView(item(name));
        click(item(name));
    }
    CompactSettingsModel* rules() const {
        QQuickItem* page = item("compactSettingsPage");
        return page ? page->property("rules").value<CompactSettingsModel*>() : nullptr;
    }
    void openSection(const QString& title) {
        QQuickItem* header = item("section_" + title);
        ASSERT_NE(header, nullptr) << title.toStdString();
        scrollIntoView(header);
        click(header);
        settle();
        ASSERT_EQ(rules()->openSection(), title);
    }
    int visibleSections() const {
        int count = 0;
        for (const char* title :
             {"Haptics & Sound", "Memory", "AI & Intelligence", "Privacy & Display", "Notifications",
              "Currency & Format", "Invoice Defaults", "Data & Backup", "Help & Feedback"})
            if (shown(QStringLiteral("section_") + title)) ++count;
        return count;
    }
    ScreenServices& services() const { return *app->root().services(); }

    FileKeysForTheRun keys;  // backups can be sealed
};

TEST_F(CompactSettingsWindowTest, OpenEachSectionChangeValuesSendFeedbackExportAndFindThemAfterARestart) {
    LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> bodies;
    server.server.Post("/feedback", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        bodies.push_back(request.body);
        response.status = 200;
    });
    server.start();

    ASSERT_NO_FATAL_FAILURE(start());
    mainWindow = window;
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    ASSERT_NO_FATAL_FAILURE(openSettingsPage());
    ASSERT_NE(rules(), nullptr);
    EXPECT_EQ(rules()->openSection(), "");
    EXPECT_EQ(visibleSections(), 9) << "all closed; ten with Invoice Defaults";
    EXPECT_TRUE(shown("section_Invoice Defaults"));
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("9.8.7");
    settle();
    EXPECT_EQ(text("compactSettingsVersion"), "Vorstel Accounting 9.8.7") << "the footer gives this build's version";
    QCoreApplication::setApplicationVersion(version);
    for (const char* title : {"Haptics & Sound", "Memory", "Help & Feedback"})
        EXPECT_FALSE(shown(QStringLiteral("rows_") + title)) << title;
    EXPECT_EQ(item("chevron_Memory")->rotation(), -90);

    // Keyboard: with every section closed, Tab goes from header to header with the ring.
    scrollIntoView(item("section_Haptics & Sound"));
    item("section_Haptics & Sound")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabWalk(2), QStringList({"section_Memory", "section_AI & Intelligence"}));

    // Return opens the focused section; Tab reaches its first switch; Space flips it, and haptics
    // off hides the rows that follow it while their values stay.
    item("section_Haptics & Sound")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(rules()->openSection(), "Haptics & Sound");
    EXPECT_EQ(tabWalk(1), QStringList({"hapticsEnabledSwitch"}));
    EXPECT_TRUE(shown("hapticIntensity"));
    key(Qt::Key_Space);
    EXPECT_FALSE(app->session()->settings().boolValue("vorstel_haptics_enabled").value_or(true));
    EXPECT_FALSE(shown("hapticIntensity"));
    EXPECT_EQ(text("summary_Haptics & Sound"), "Haptics off \u00B7 sound on");
    key(Qt::Key_Space);
    EXPECT_TRUE(shown("hapticIntensity"));
    EXPECT_EQ(text("summary_Haptics & Sound"), "Standard \u00B7 sound on");
    EXPECT_FALSE(app->session()->settings().contains("vorstel_haptic_intensity")) << "never written";
    item("section_Haptics & Sound")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(rules()->openSection(), "") << "Return closes it again";

    // Each section opens and closes the one before; the chevron turns down.
    for (const char* title : {"Haptics & Sound", "Memory", "AI & Intelligence", "Privacy & Display", "Notifications",
                              "Invoice Defaults", "Data & Backup", "Help & Feedback"}) {
        ASSERT_NO_FATAL_FAILURE(openSection(title));
        EXPECT_TRUE(shown(QStringLiteral("rows_") + title)) << title;
        if (QString(title) == "Memory") {
            EXPECT_TRUE(shown("memoryEmpty"));
        }
    }
    EXPECT_FALSE(shown("rows_Haptics & Sound"));
    EXPECT_EQ(item("chevron_Help & Feedback")->rotation(), 0);
    EXPECT_EQ(item("chevron_Memory")->rotation(), -90);

    // The engine menu offers what runs here; a pin shows in the summary.
    ASSERT_NO_FATAL_FAILURE(openSection("AI & Intelligence"));
    EXPECT_EQ(text("engineLabel"), "Automatic \u00B7 Basic  \u2195");
    clickOnPage("engineMenuButton");
    ASSERT_TRUE(waitUntil([&] { return anywhere("engine_Deterministic Fallback") != nullptr; }));
    EXPECT_NE(anywhere("engine_Automatic"), nullptr);
    EXPECT_EQ(anywhere("engine_Qwen3.5 9B"), nullptr) << "no model file here";
    clickAnywhere("engine_Deterministic Fallback");
    EXPECT_EQ(text("summary_AI & Intelligence"), "Pinned \u00B7 Basic");
    EXPECT_EQ(app->session()->settings().textValue("vorstel_preferred_model_tier"), "Deterministic Fallback");

    // A switch changed here shows in the desktop panel's rules at once.
    ASSERT_NO_FATAL_FAILURE(openSection("Notifications"));
    {
        PreferencesPanelModel desktop(services());
        clickOnPage("notifyBillsSwitch");
        EXPECT_FALSE(desktop.notifyBills());
        EXPECT_EQ(text("summary_Notifications"), "1 of 3 on");
        desktop.setNotifyBills(true);
        settle(100);
        EXPECT_EQ(text("summary_Notifications"), "2 of 3 on");
    }

    // Currency & Format: a chip and the cash buffer, stored on Return.
    ASSERT_NO_FATAL_FAILURE(openSection("Currency & Format"));
    clickOnPage("chip_\u00A3");
    EXPECT_EQ(app->session()->settings().textValue("vorstel_currency_symbol"), "\u00A3");
    EXPECT_EQ(text("summary_Currency & Format"), "\u00A3 \u00B7 Mon start");
    scrollIntoView(item("bufferField"));
    ASSERT_NO_FATAL_FAILURE(typeInto("bufferField", "1,500.5"));
    EXPECT_EQ(app->session()->store().currentBusiness().safetyBuffer, std::nullopt) << "not while typing";
    key(Qt::Key_Return);
    EXPECT_EQ(app->session()->store().currentBusiness().safetyBuffer, 1500.5);
    ASSERT_NO_FATAL_FAILURE(typeInto("bufferField", "lots"));
    key(Qt::Key_Return);
    EXPECT_TRUE(shown("bufferError"));
    EXPECT_EQ(text("bufferError"), "Enter an amount from $0 to $10,000,000");
    EXPECT_EQ(app->session()->store().currentBusiness().safetyBuffer, 1500.5);
    // Leaving the field stores it too.
    ASSERT_NO_FATAL_FAILURE(typeInto("bufferField", "2,000"));
    key(Qt::Key_Tab);
    EXPECT_EQ(app->session()->store().currentBusiness().safetyBuffer, 2000.0);
    EXPECT_FALSE(shown("bufferError"));
    ASSERT_NO_FATAL_FAILURE(typeInto("bufferField", "1500.5"));
    key(Qt::Key_Return);
    scrollIntoView(item("section_Currency & Format"));
    shotOfBoth("compact-settings-1360x820");
    mainWindow->resize(1180, 700);
    settle();
    shotOfBoth("compact-settings-1180x700");

    // Keyboard: Tab from the section header reaches the chips with the ring; Space toggles the
    // header.
    item("section_Currency & Format")->forceActiveFocus(Qt::TabFocusReason);
    const QStringList walked = tabWalk(2);
    EXPECT_EQ(walked.front(), "chip_$");
    item("section_Currency & Format")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_EQ(rules()->openSection(), "");
    key(Qt::Key_Return);
    EXPECT_EQ(rules()->openSection(), "Currency & Format");

    // Both exports ask where to save; the files land there.
    QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(openSection("Data & Backup"));
    clickOnPage("exportSpreadsheetRow");
    ASSERT_TRUE(waitUntil([&] { return services().files().asking(); }));
    const QString csv = folder.filePath(rules()->spreadsheetFileName());
    {
        // Written on the ledger worker: held, the window goes on and neither export starts again.
        HeldSaveQueue held(bookLedgerWork());
        services().files().answer(QUrl::fromLocalFile(csv));
        EXPECT_TRUE(timersRun()) << "the window's thread is held";
        EXPECT_FALSE(anywhere("exportSpreadsheetRow")->isEnabled());
        EXPECT_FALSE(anywhere("exportBackupRow")->isEnabled());
        EXPECT_FALSE(QFile::exists(csv));
        held.letGo();
    }
    // The save dialog belongs to the main window; the compact view takes the keys back after it.
    window->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return anywhere("alertTitle") != nullptr; }));
    EXPECT_TRUE(QFile::exists(csv));
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Spreadsheet saved");
    EXPECT_TRUE(waitUntil([&] { return focusedName() == "compactSettingsAlertPrimary"; }))
        << "the keys go to the alert, not " << focusedName().toStdString();
    clickAnywhere("compactSettingsAlertPrimary");
    ASSERT_TRUE(waitUntil([&] { return anywhere("alertTitle") == nullptr; }));
    clickOnPage("exportBackupRow");
    ASSERT_TRUE(waitUntil([&] { return services().files().asking(); }));
    const QString backup = folder.filePath(rules()->backupFileName());
    services().files().answer(QUrl::fromLocalFile(backup));
    window->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(backup); }, 15000)) << logText();
    ASSERT_TRUE(waitUntil([&] { return anywhere("alertTitle") != nullptr; }));
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Backup saved")
        << anywhere("alertMessage")->property("text").toString().toStdString();
    clickAnywhere("compactSettingsAlertPrimary");
    ASSERT_TRUE(waitUntil([&] { return anywhere("alertTitle") == nullptr; }));

    // Restore asks for a backup file and hands it to the import flow, which asks before anything.
    clickOnPage("restoreBackupRow");
    ASSERT_TRUE(waitUntil([&] { return services().files().asking(); }));
    EXPECT_EQ(services().files().nameFilters(), QStringList({"Vorstel backup (*.vorstel)"}));
    services().files().answer(QUrl::fromLocalFile(backup));
    ASSERT_TRUE(waitUntil([&] { return app->root().backupImport()->confirming(); }, 15000)) << logText();
    EXPECT_EQ(app->session()->store().currentBusiness().safetyBuffer, 1500.5) << "nothing replaced yet";
    app->root().backupImport()->cancelConfirmation();
    window->requestActivate();

    // Feedback: "Report a Bug" opens the sheet on bugs; a message of spaces keeps Send grey.
    ASSERT_NO_FATAL_FAILURE(openSection("Help & Feedback"));
    // Opened with the keys: the row takes Return.
    scrollIntoView(item("feedback_bug"));
    item("feedback_bug")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return anywhere("feedbackSheetPopup") != nullptr || anywhere("feedbackSheet"); }));
    settle();
    QObject* form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* loader = item("feedbackLoader");
        QObject* sheet = loader ? loader->property("item").value<QObject*>() : nullptr;
        form = sheet ? sheet->property("form").value<QObject*>() : nullptr;
        return form != nullptr;
    }));
    EXPECT_EQ(form->property("kind").toString(), "bug");
    form->setProperty("address", QString::fromStdString(server.url("/feedback")));
    EXPECT_EQ(focusedName(), "feedbackMessage");
    type("   ");
    EXPECT_FALSE(form->property("canSend").toBool());
    EXPECT_EQ(form->property("counter").toString(), "3 characters");
    type("The chart is blank");
    clickAnywhere("star_3");
    EXPECT_EQ(form->property("rating").toInt(), 3);
    platformShot("compact-feedback-sheet");
    clickAnywhere("feedbackSend");
    ASSERT_TRUE(waitUntil([&] { return form->property("submitted").toBool(); })) << logText();
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_NE(bodies[0].find("Bug Report"), std::string::npos);
        EXPECT_NE(bodies[0].find("The chart is blank"), std::string::npos);
    }
    ASSERT_TRUE(waitUntil([&] { return anywhere("feedbackThanks") != nullptr; }));
    EXPECT_NE(findQuickItemByText(anywhere("feedbackThanks"), "Thank You!"), nullptr);
    platformShot("compact-feedback-thanks");
    // Escape closes it and the keys go back to the row that opened it.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] {
        return anywhere("feedbackSheetPopup") == nullptr && !item("feedbackLoader")->property("active").toBool();
    }));
    EXPECT_EQ(focusedName(), "feedback_bug");

    // After a restart the settings are as they were left.
    window = mainWindow;
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    mainWindow = window;
    EXPECT_EQ(app->session()->settings().textValue("vorstel_currency_symbol"), "\u00A3");
    EXPECT_EQ(app->session()->store().currentBusiness().safetyBuffer, 1500.5);
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    ASSERT_NO_FATAL_FAILURE(openSettingsPage());
    EXPECT_EQ(text("summary_Currency & Format"), "\u00A3 \u00B7 Mon start");
}

}  // namespace
}  // namespace vorstel::testing
