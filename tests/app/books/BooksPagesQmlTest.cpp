// The book pages' QML over the in-memory books, loaded on their own in a window, so that a QML
// warning or error in them fails here whatever the rest of the window holds: the Accounts tabs with
// the Journals tab and its sheet open. (The close-the-books form is loaded with the settings page.)
#include "BooksFixture.h"

#include "app/QuickItems.h"
#include "shell/ShellModel.h"
#include "shell/WindowLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>

namespace vorstel::testing {
namespace {

class BooksPagesQmlTest : public BooksFixture {
protected:
    BooksPagesQmlTest() {
        WindowLoader::prepareProcess();
        engine.addImportPath(QStringLiteral("qrc:/vorstel/imports"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors) warnings << error.toString();
        });
        window.resize(1180, 700);
        window.show();
    }
    ~BooksPagesQmlTest() override { delete page; }

    void open(const char* file) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Books/") + file));
        QObject* made = component.createWithInitialProperties(
            {{"services", QVariant::fromValue<QObject*>(&services)}, {"shell", QVariant::fromValue<QObject*>(&shell)}});
        for (const QQmlError& error : component.errors()) warnings << error.toString();
        page = qobject_cast<QQuickItem*>(made);
        ASSERT_NE(page, nullptr) << warnings.join('\n').toStdString();
        page->setParentItem(window.contentItem());
        page->setSize({946, 700});
        processEvents();
    }
    QQuickItem* find(const char* name) const { return findQuickItem(window.contentItem(), QString::fromLatin1(name)); }

    ShellModel shell{bridge, session->settings(), session->coordinator()};
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* page = nullptr;
    QStringList warnings;
};

TEST_F(BooksPagesQmlTest, TheJournalsTabAndItsSheetLoadCleanly) {
    setJournal({journalOn(sydney(3), "Opening balance", 1000), journalOn(sydney(4), "Undo", 1000, true)});
    shell.selectSection("Accounts");
    open("AccountsTabs.qml");
    EXPECT_TRUE(find("accountsPageLoader")->isVisible());
    page->setProperty("tab", "Journals");
    processEvents();
    ASSERT_NE(find("booksPageTitle"), nullptr);
    QQuickItem* journals = find("journalsPageLoader")->property("item").value<QQuickItem*>();
    ASSERT_NE(journals, nullptr);
    journals->setProperty("adding", true);
    processEvents();
    QQuickItem* loader = find("journalSheetLoader");
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(loader->property("item").value<QObject*>(), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
}  // namespace vorstel::testing
