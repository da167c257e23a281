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

class SettingsPagesQmlTest : public BooksFixture {
protected:
    SettingsPagesQmlTest() {
        WindowLoader::prepareProcess();
        engine.addImportPath(QStringLiteral("qrc:/vorstel/imports"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors) warnings << error.toString();
        });
        window.resize(1180, 700);
        window.show();
    }
    ~SettingsPagesQmlTest() override { delete page; }

    void open(const char* file, QVariantMap properties) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Settings/") + file));
        // In the window before it completes, so that a sheet finds the window's overlay as it opens.
        QObject* made = component.beginCreate(engine.rootContext());
        for (const QQmlError& error : component.errors()) warnings << error.toString();
        page = qobject_cast<QQuickItem*>(made);
        ASSERT_NE(page, nullptr) << warnings.join('\n').toStdString();
        component.setInitialProperties(page, properties);
        page->setParentItem(window.contentItem());
        page->setSize({946, 700});
        component.completeCreate();
        processEvents();
    }
    void openPage() {
        open("SettingsPage.qml", {{"services", QVariant::fromValue<QObject*>(&services)},
                                  {"shell", QVariant::fromValue<QObject*>(&shell)}});
    }
    QQuickItem* find(const char* name) const { return findQuickItem(window.contentItem(), QString::fromLatin1(name)); }
    QString textOf(const char* row) const {
        QQuickItem* found = find(row);
        QQuickItem* value = found ? findQuickItem(found, QStringLiteral("settingsRowValue")) : nullptr;
        return value ? value->property("text").toString() : QStringLiteral("<none>");
    }
    QObject* rules() const { return page->property("rules").value<QObject*>(); }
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
    closeThrough(sydney(30, 0, 6, 2025));
    openPage();
    EXPECT_EQ(textOf("rowProfile"), "Not set");
    EXPECT_EQ(textOf("rowCloseBooks"), "Closed to 30 Jun 2025");
    EXPECT_EQ(textOf("rowCountry"), "Australia \u00B7 GST");
    EXPECT_EQ(textOf("rowAssistantModel"), "Basic");
    EXPECT_EQ(textOf("rowBackup"), "Local only \u2014 not backed up");
    EXPECT_EQ(find("accountName")->property("text").toString(), "Not signed in");
    EXPECT_TRUE(find("backupTip")->isVisible());
    EXPECT_EQ(find("settingsDrawerLoader")->property("item").value<QObject*>(), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(SettingsPagesQmlTest, EveryPanelLoadsCleanly) {
    openPage();
    const QStringList panels = rules()->property("panels").toStringList();
    for (const QString& title : panels) {
        openPanel(title.toUtf8().constData());
        QQuickItem* drawer = find("settingsDrawer");
        ASSERT_NE(drawer, nullptr) << title.toStdString();
        EXPECT_EQ(drawer->property("title").toString(), title);
        const bool notBuilt = find("panelNotBuilt") != nullptr && find("panelNotBuilt")->isVisible();
        const bool expectNotBuilt = title == "Categories";
        EXPECT_EQ(notBuilt, expectNotBuilt) << title.toStdString();
    }
    EXPECT_FALSE(find("backupTip")->isVisible());  // Backup & export was opened
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(SettingsPagesQmlTest, TheCountryQuestionAndTheCloseFormQuestionShow) {
    issued("INV-1", 110);
    openPage();
    openPanel("Country & currency");
    QQuickItem* uk = find("country United Kingdom");
    ASSERT_NE(uk, nullptr);
    QMetaObject::invokeMethod(uk, "activated");
    processEvents();
    EXPECT_TRUE(find("switchCountryAlert")->isVisible());

    closeThrough(sydney(30, 0, 11));
    openPanel("Close the books");
    EXPECT_EQ(find("closeBooksStatus")->property("text").toString(), "Books are closed through 30 Nov 2025.");
    QMetaObject::invokeMethod(find("reopenBooksButton"), "clicked");
    processEvents();
    EXPECT_TRUE(find("closeBooksAlert")->isVisible());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(SettingsPagesQmlTest, TheBusinessCardOpensFromTheProfile) {
    openPage();
    openPanel("Profile");
    auto* profile = find("settingsDrawer")->findChild<ProfilePanelModel*>("profileRules");
    ASSERT_NE(profile, nullptr);
    profile->edit(0, "Harbour Bakery");
    profile->edit(1, "Harbour");
    QMetaObject::invokeMethod(find("businessCardButton"), "clicked");
    processEvents();
    ASSERT_NE(find("businessCardSheet"), nullptr);
    EXPECT_EQ(find("cardName")->property("text").toString(), "Harbour Bakery");
    EXPECT_EQ(find("cardHeader")->property("text").toString(), "HARBOUR");  // the trading name
    EXPECT_TRUE(find("cardQR")->property("source").toString().startsWith("data:image/png"));
    EXPECT_FALSE(find("cardQR")->property("smooth").toBool());
    EXPECT_EQ(find("cardQR")->width(), 210);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(SettingsPagesQmlTest, TheFeedbackSheetLoadsCleanly) {
    open("FeedbackSheet.qml", {});
    ASSERT_NE(find("feedbackSheet"), nullptr);
    EXPECT_EQ(find("feedbackSend")->property("text").toString(), "Send");
    EXPECT_FALSE(find("feedbackSend")->isEnabled());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
}  // namespace vorstel::testing
