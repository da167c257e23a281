// The Settings page end to end in the running application, at the window's two first sizes, as a
// new person would use it: the page, every panel opened, values changed, closed and reopened, the
// keyboard's way through the rows, the model panel downloading, the business card and the feedback
// sheet. Screenshots of each go beside the others.
#include "app/settings/SettingsWindowFixture.h"

#include "llm/GemmaModelDownloadManager.h"

#include <algorithm>

namespace vorstel::testing {
namespace {

class SettingsWindowTest : public SettingsWindowFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void shot(const char* what) {
        platformShot(QStringLiteral("settings-") + QString::fromLatin1(what) + QStringLiteral("-") +
                     QString::fromStdString(sizeName(GetParam())));
    }
    // Presses Tab `count` times: the name of each row reached, which must show its focus ring.
    QStringList rowWalk(int count) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            key(Qt::Key_Tab);
            names << focusedName();
            QQuickItem* ring = window->activeFocusItem()
                                   ? findQuickItem(window->activeFocusItem(), QStringLiteral("rowFocusRing"))
                                   : nullptr;
            EXPECT_TRUE(ring && ring->isVisible()) << "no focus ring on " << names.back().toStdString();
        }
        return names;
    }
    QString rowValue(const char* row) {
        QQuickItem* found = item(QString::fromLatin1(row));
        QQuickItem* value = found ? findQuickItem(found, "settingsRowValue") : nullptr;
        return value ? value->property("text").toString() : QString();
    }
    void expectDrawerWhole(const char* where) {
        QQuickItem* drawer = item("settingsDrawer");
        ASSERT_NE(drawer, nullptr);
        EXPECT_LE(inWindow(drawer).right(), window->width() + 0.5);
        // Across: the drawer scrolls down, not sideways.
        expectTextsWhole(drawer, QRectF(0, 0, window->width(), 100'000), QString::fromLatin1(where), {});
    }
};

TEST_P(SettingsWindowTest, EveryPanelAsANewPersonUsesIt) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_EQ(text("pageTitle"), "Settings");
    EXPECT_EQ(rowValue("rowCountry"), "Australia \u00B7 GST");
    EXPECT_EQ(text("accountName"), "Not signed in");
    // Across: the page scrolls down, not sideways.
    expectTextsWhole(item("settingsScroller"), QRectF(0, 0, window->width(), 100'000), "settings page", {});
    shot("page");

    // Profile: the name typed shows on the row once the panel closes.
    openRow("rowProfile");
    typeInto("profileField0", "Harbour Bakery");
    typeInto("profileField3", "hello@harbour.example");
    expectDrawerWhole("profile panel");
    shot("profile");
    closeDrawer();
    EXPECT_EQ(rowValue("rowProfile"), "Harbour Bakery");
    EXPECT_EQ(app->session()->store().currentBusiness().email, "hello@harbour.example");
    openRow("rowProfile");
    EXPECT_EQ(item("profileField0")->property("text").toString(), "Harbour Bakery");

    // The business card from the profile.
    // Below the fold of the smaller window: the drawer is scrolled to its end first.
    for (QQuickItem* at = item("businessCardButton"); at; at = at->parentItem())
        if (at->property("contentY").isValid()) {
            at->setProperty("contentY", std::max(0.0, at->property("contentHeight").toDouble() - at->height()));
            break;
        }
    settle();
    click("businessCardButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("cardFace") != nullptr; }));
    EXPECT_EQ(anywhere("cardName")->property("text").toString(), "Harbour Bakery");
    shot("card");
    clickAnywhere("cardMode Scan QR");
    ASSERT_TRUE(waitUntil([this] { return anywhere("cardQR") != nullptr; }));
    EXPECT_EQ(anywhere("cardQR")->width(), 210);
    shot("card-qr");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("businessCardSheet") == nullptr; }));
    closeDrawer();

    // Country: empty books switch at once.
    openRow("rowCountry");
    click("country Nepal");
    ASSERT_TRUE(waitUntil([this] { return rowValue("rowCountry") == "Nepal \u00B7 PAN / VAT"; }));
    ASSERT_TRUE(shown("gstRegistered"));
    EXPECT_EQ(item("gstRegistered")->property("title").toString(), "Registered for VAT");
    closeDrawer();

    // Preferences and companion.
    openRow("rowPreferences");
    click("showDecimalsSwitch");
    EXPECT_EQ(app->session()->settings().boolValue("vorstel_show_decimals"), true);
    expectDrawerWhole("preferences panel");
    shot("preferences");
    closeDrawer();
    openRow("rowCompanion");
    click("swatch blue");
    EXPECT_EQ(rowValue("rowCompanion"), "Blue");
    click("showCompanionSwitch");
    EXPECT_EQ(rowValue("rowCompanion"), "Off");
    EXPECT_FALSE(shown("swatch blue"));
    closeDrawer();

    // The panels still to come, and the others, each in its own drawer.
    for (const char* row : {"rowCategories", "rowAgents", "rowLock", "rowBackup", "rowUpdates", "rowCloseBooks"}) {
        openRow(row);
        expectDrawerWhole(row);
        closeDrawer();
    }
    EXPECT_FALSE(shown("backupTip"));

    // The model panel, downloading from an address that never answers; a file this build has no
    // digest for is refused at once, saying why, and nothing is fetched.
    app->session()->settings().setText(GemmaModelDownloadManager::kHostKey, "https://192.0.2.1");
    openRow("rowAssistantModel");
    click("modelDownloadButton");
    if (app->session()->qwenModelFile().descriptor().sha256.empty()) {
        ASSERT_TRUE(waitUntil([this] { return shown("modelFailure"); }));
        EXPECT_EQ(item("modelFailure")->property("text").toString(),
                  QString::fromUtf8(GemmaModelDownloadManager::kUnverifiableMessage.data()));
        EXPECT_TRUE(shown("modelRetryButton"));
        EXPECT_FALSE(shown("modelProgressText"));
    } else {
        EXPECT_TRUE(waitUntil([this] { return shown("modelProgressText") || shown("modelFailure"); }));
    }
    expectDrawerWhole("model panel");
    shot("model");
    if (shown("modelCancelButton")) click("modelCancelButton");

    // A model file fetched by hand, through "Choose a file…": one that is not the model's size is
    // copied, refused with the reason and not installed.
    ASSERT_NO_FATAL_FAILURE(writeHomeFile("fetched.gguf", "GGUF not the model at all"));
    ASSERT_TRUE(shown("modelChooseFileButton"));
    const std::string& fileName = app->session()->qwenModelFile().descriptor().fileName;
    EXPECT_TRUE(item("modelChooseHint")->property("text").toString().contains(QString::fromStdString(fileName)));
    click("modelChooseFileButton");
    QObject* dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseFile(dialog, home.path(), "fetched.gguf"));
    ASSERT_TRUE(waitUntil([this] {
        return shown("modelFailure") &&
               item("modelFailure")->property("text").toString() ==
                   QString::fromUtf8(GemmaModelDownloadManager::kChosenWrongSizeMessage.data());
    })) << item("modelFailure")->property("text").toString().toStdString();
    EXPECT_FALSE(app->session()->qwenModelFile().isReady());
    EXPECT_FALSE(std::filesystem::exists(*app->session()->qwenModelFile().modelURL()));
    EXPECT_TRUE(shown("modelChooseFileButton")) << "another file can be chosen";
    shot("model-chosen-file-refused");
    closeDrawer();

    // The feedback sheet from the sidebar.
    click("sidebarFeedbackRow");
    ASSERT_TRUE(waitUntil([this] { return anywhere("feedbackSheet") != nullptr; }));
    clickAnywhere("feedbackMessage");
    type("The page reads well");
    EXPECT_TRUE(anywhere("feedbackSend")->isEnabled());
    shot("feedback");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("feedbackSheet") == nullptr; }));
}

TEST_P(SettingsWindowTest, TheKeyboardReachesEveryRowInOrder) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    for (int i = 0; i < 60 && focusedName() != "rowProfile"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "rowProfile");
    EXPECT_EQ(rowWalk(12), QStringList({"rowCategories", "rowCloseBooks", "rowCountry", "rowArchive", "rowPreferences",
                                        "rowCompanion", "rowAssistantModel", "rowAgents", "rowLock", "rowBackup",
                                        "rowUpdates", "rowFeedback"}));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("settingsDrawer"); }));
    EXPECT_EQ(item("settingsDrawer")->property("title").toString(), "Send feedback");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return item("settingsDrawer") == nullptr; }));
    EXPECT_EQ(focusedName(), "rowFeedback");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return shown("settingsDrawer"); }));
    // The keys move on into the panel that opened, not back along the page's rows.
    settle();
    EXPECT_EQ(focusedName(), "settingsDrawerClose") << "the keys went with the panel";
    key(Qt::Key_Tab);
    settle();
    QQuickItem* drawer = item("settingsDrawer");
    bool inside = false;
    for (QQuickItem* at = window->activeFocusItem(); at && !inside; at = at->parentItem()) inside = at == drawer;
    EXPECT_TRUE(inside) << focusedName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
