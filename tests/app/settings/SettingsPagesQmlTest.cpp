// The Settings page's QML over the in-memory books, loaded on its own in a window, so that a QML
// warning or error in it fails here whatever the rest of the window holds: the page's rows and
// values, every panel in the drawer (each made anew), the country question, the close-the-books
// form with its question, the business card and the feedback sheet.
#include "app/books/BooksFixture.h"

#include "app/QuickItems.h"
#include "settings/ProfilePanelModel.h"
#include "shell/ShellModel.h"
#include "shell/WindowLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>

namespace vorstel::testing {
namespace {

// Loads one QML file at a time into a real window and checks what it shows by looking items up by
// name. A test prepares the books, opens the file, then drives it through the page's model or by
// invoking an item's signal, and runs the event loop before looking again. Errors from loading and
// warnings raised later by the engine go into one list, which the tests that end on it expect to
// be empty. The page belongs to the fixture and is deleted while the engine and window still
// exist.
class SettingsPagesQmlTest : public BooksFixture {
protected:
    SettingsPagesQmlTest() {
        WindowLoader::prepareProcess();
        engine.addImportPath(QStringLiteral("qrc:/vorstel/imports"));
        // Connected before a file is loaded, so warnings from bindings and handlers are caught
        // from the first one on, for as long as the engine lives.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors) warnings << error.toString();
        });
        window.resize(1180, 700);
        window.show();
    }
    // A destructor's body runs before the members go, so the page leaves while its window and
    // engine are still there. If nothing was opened the pointer is null and the delete does
    // nothing.
    ~SettingsPagesQmlTest() override { delete page; }

    // Creation is split in two. Between beginCreate and completeCreate the item receives its
    // properties, parent and size, so its completion handlers already see the services and the
    // window.
    void open(const char* file, QVariantMap properties) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Settings/") + file));
        // In the window before it completes, so that a sheet finds the window's overlay as it opens.
        QObject* made = component.beginCreate(engine.rootContext());
        // A file that does not compile yields no object; its errors are kept here so that the
        // assertion below can print them.
        for (const QQmlError& error : component.errors()) warnings << error.toString();
        page = qobject_cast<QQuickItem*>(made);
        ASSERT_NE(page, nullptr) << warnings.join('\n').toStdString();
        // Must come before completeCreate, which is where required properties have to be in place.
        component.setInitialProperties(page, properties);
        page->setParentItem(window.contentItem());
        page->setSize({946, 700});
        component.completeCreate();
        processEvents();
    }
    void openPage() {
        // Passed as plain QObject pointers, which QML reaches by property name. The page does not
        // own them.
        open("SettingsPage.qml", {{"services", QVariant::fromValue<QObject*>(&services)},
                                  {"shell", QVariant::fromValue<QObject*>(&shell)}});
    }
    // The search starts at the window's content item and not at the page, so drawers and sheets
    // placed beside the page are within reach too.
    QQuickItem* find(const char* name) const { return findQuickItem(window.contentItem(), QString::fromLatin1(name)); }
    QString textOf(const char* row) const {
        QQuickItem* found = find(row);
        QQuickItem* value = found ? findQuickItem(found, QStringLiteral("settingsRowValue")) : nullptr;
        return value ? value->property("text").toString() : QStringLiteral("<none>");
    }
    // The model the page itself uses, so a page must have been opened first.
    QObject* rules() const { return page->property("rules").value<QObject*>(); }
    // Opens a panel by its title through the model, as no row has to be scrolled into view for
    // that. The events run afterwards let the drawer be made before a test looks for it.
    void openPanel(const char* title) {
        QMetaObject::invokeMethod(rules(), "open", Q_ARG(QString, QString::fromUtf8(title)));
        processEvents();
    }

    ShellModel shell{bridge, session->settings(), session->coordinator()};
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* page = nullptr;
    QStringList warnings;
};

TEST_F(SettingsPagesQmlTest, ThePageShowsItsRowsAndValues) {
    // Closed before the page is made, so the row must show the date from its first reading and not
    // from a change signal.
    closeThrough(sydney(30, 0, 6, 2025));
    openPage();
    EXPECT_EQ(textOf("rowProfile"), "Not set");
    EXPECT_EQ(textOf("rowCloseBooks"), "Closed to 30 Jun 2025");
    EXPECT_EQ(textOf("rowCountry"), "Australia \u00B7 GST");
    EXPECT_EQ(textOf("rowAssistantModel"), "Basic");
    EXPECT_EQ(textOf("rowBackup"), "Local only \u2014 not backed up");
    EXPECT_EQ(find("accountName")->property("text").toString(), "Not signed in");
    EXPECT_EQ(find("backupTip"), nullptr) << "tips are off until the application switches them on";
    // The loader is there but holds nothing: the drawer is not made until a panel is opened.
    EXPECT_EQ(find("settingsDrawerLoader")->property("item").value<QObject*>(), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(SettingsPagesQmlTest, EveryPanelLoadsCleanly) {
    openPage();
    // The titles come from the model, so a panel added there is tried here without a change to
    // this test.
    const QStringList panels = rules()->property("panels").toStringList();
    // The panels are opened one after another with none closed in between, so replacing one with
    // the next is tried as well.
    for (const QString& title : panels) {
        openPanel(title.toUtf8().constData());
        QQuickItem* drawer = find("settingsDrawer");
        ASSERT_NE(drawer, nullptr) << title.toStdString();
        EXPECT_EQ(drawer->property("title").toString(), title);
        EXPECT_EQ(find("panelNotBuilt"), nullptr) << title.toStdString() << ": every panel is built";
    }
    EXPECT_EQ(find("backupTip"), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The backups' tip is the feature tips' card, with their text; opening "Backup & export" closes it
// for good before the panel opens.
TEST_F(SettingsPagesQmlTest, TheBackupTipIsTheFeatureTipAndOpeningBackupClosesIt) {
    // Tips start switched off, and the card would then be absent, so they are switched on before
    // the page is made.
    services.tips().setEnabled(true);
    openPage();
    QQuickItem* tip = find("backupTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(findQuickItem(tip, QStringLiteral("tipTitle"))->property("text").toString(), "Your backups live here");
    EXPECT_EQ(findQuickItem(tip, QStringLiteral("tipMessage"))->property("text").toString(),
              "Vorstel backs up on its own. Open Backup below to save a copy elsewhere or restore one.");
    openPanel("Backup & export");
    EXPECT_EQ(find("backupTip"), nullptr);
    // The card is gone and the tip itself is spent, so a page made later would not bring it back.
    EXPECT_FALSE(services.tips().isEligible("backup"));
    services.tips().setEnabled(false);
}

// Settings › Categories hosts the categories form; what is still typed in it when the panel
// closes is carried out: a rename and a monthly budget, neither confirmed with Return.
TEST_F(SettingsPagesQmlTest, TheCategoriesPanelSavesItsPendingEditsWhenItCloses) {
    // One transaction for each category, so Fuel can be renamed while Rent gets a budget.
    for (const auto& [title, category] : {std::pair{"BP", "Fuel"}, {"Landlord", "Rent"}})
        ASSERT_TRUE(TransactionOperations(store())
                        .addTransaction(entry(title, 50, TransactionType::expense, category, sydney(10)))
                        .ok());
    processEvents();
    openPage();
    openPanel("Categories");
    QQuickItem* form = find("settingsCategories");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // This is the categories form's own model, not the page's.
    QObject* categories = form->property("rules").value<QObject*>();
    ASSERT_NE(categories, nullptr);
    // These calls set the text of the two fields without confirming it, which leaves both edits
    // pending.
    QMetaObject::invokeMethod(categories, "setRenameText", Q_ARG(QString, "Fuel"), Q_ARG(QString, "Petrol"));
    QMetaObject::invokeMethod(categories, "setBudgetText", Q_ARG(QString, "Rent"), Q_ARG(QString, "1200"));
    processEvents();
    EXPECT_EQ(store().currentBusiness().categoryBudget("rent"), std::nullopt) << "nothing before the panel closes";

    QMetaObject::invokeMethod(rules(), "close");
    // The form may need several rounds of events to go. The limit of 20 keeps a drawer that never
    // leaves from hanging the test.
    for (int i = 0; i < 20 && find("settingsCategories"); ++i) processEvents();
    processEvents();
    QStringList categoriesNow;
    // Read from the transactions themselves, because the rename has to reach what is already
    // booked. The view carries its own length, which is passed on in place of relying on a
    // terminator.
    for (const Transaction& t : store().transactions())
        categoriesNow << QString::fromUtf8(t.category.view().data(), qsizetype(t.category.view().size()));
    // The order of the transactions does not matter here, so the names are sorted before they are
    // compared.
    categoriesNow.sort();
    EXPECT_EQ(categoriesNow, QStringList({"Petrol", "Rent"}));
    // The text "1200" has become a number, and it is found under the lower-case key although it
    // was set for "Rent".
    EXPECT_EQ(store().currentBusiness().categoryBudget("rent"), std::optional<double>(1200));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(SettingsPagesQmlTest, TheCountryQuestionAndTheCloseFormQuestionShow) {
    // With an invoice in the books, changing the country has to be asked about; empty books switch
    // at once.
    issued("INV-1", 110);
    openPage();
    openPanel("Country & currency");
    QQuickItem* uk = find("country United Kingdom");
    ASSERT_NE(uk, nullptr);
    QMetaObject::invokeMethod(uk, "activated");
    processEvents();
    EXPECT_TRUE(find("switchCountryAlert")->isVisible());

    // Closed while the page is already open. With no year given the date falls in 2025, hence 30
    // Nov 2025 in the status below.
    closeThrough(sydney(30, 0, 11));
    openPanel("Close the books");
    EXPECT_EQ(find("closeBooksStatus")->property("text").toString(), "Books are closed through 30 Nov 2025.");
    // Pressing the button raises the question first.
    QMetaObject::invokeMethod(find("reopenBooksButton"), "clicked");
    processEvents();
    EXPECT_TRUE(find("closeBooksAlert")->isVisible());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(SettingsPagesQmlTest, TheBusinessCardOpensFromTheProfile) {
    openPage();
    openPanel("Profile");
    // The profile's model is an object and not a visual item, so it is looked up among the
    // drawer's children by object name and type.
    auto* profile = find("settingsDrawer")->findChild<ProfilePanelModel*>("profileRules");
    ASSERT_NE(profile, nullptr);
    // Field 0 is the business name and field 1 the trading name. The card shows the first as typed
    // and the second in capitals: "Harbour" becomes "HARBOUR".
    profile->edit(0, "Harbour Bakery");
    profile->edit(1, "Harbour");
    QMetaObject::invokeMethod(find("businessCardButton"), "clicked");
    processEvents();
    ASSERT_NE(find("businessCardSheet"), nullptr);
    EXPECT_EQ(find("cardName")->property("text").toString(), "Harbour Bakery");
    EXPECT_EQ(find("cardHeader")->property("text").toString(), "HARBOUR");  // the trading name
    // The code arrives as a PNG inside the address itself, so no file or network is needed to show
    // it.
    EXPECT_TRUE(find("cardQR")->property("source").toString().startsWith("data:image/png"));
    // Smoothing would blur the edges between the dark and light squares when the image is scaled,
    // which makes a code harder to scan.
    EXPECT_FALSE(find("cardQR")->property("smooth").toBool());
    EXPECT_EQ(find("cardQR")->width(), 210);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(SettingsPagesQmlTest, TheFeedbackSheetLoadsCleanly) {
    // The sheet is given no services or shell, so it must load without them.
    open("FeedbackSheet.qml", {});
    ASSERT_NE(find("feedbackSheet"), nullptr);
    EXPECT_EQ(find("feedbackSend")->property("text").toString(), "Send");
    // Nothing has been typed yet, and an empty message cannot be sent.
    EXPECT_FALSE(find("feedbackSend")->isEnabled());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
}  // namespace vorstel::testing
