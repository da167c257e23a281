// The transactions page's QML over the in-memory session, loaded on its own (offscreen) so that a
// QML error in the page fails here, whatever the rest of the window holds.
#include "app/AppFixture.h"

#include "capture/StatementImport.h"
#include "kit/JsonCoding.h"
#include "store/transactions/TransactionOperations.h"

#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"
#include "shell/StoreBridge.h"
#include "shell/WindowLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>

#include <functional>

namespace vorstel::testing {
namespace {

// Loads the page into a bare engine, with the fixture's services and shell as its properties.
// Tests act on it by invoking signals and setting properties, let the events run, then look at the
// visible items and at the shell. QML warnings are collected along the way, and most tests end by
// requiring that there were none.
class TransactionsPageTest : public AppFixture {
protected:
    TransactionsPageTest() {
        // The members, the engine among them, are already built when this body runs. What matters
        // is that the process setup, the import path and the warning handler are in place before
        // openPage loads any QML.
        WindowLoader::prepareProcess();
        engine.addImportPath(QStringLiteral("qrc:/vorstel/imports"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors) warnings << error.toString();
        });
    }
    // The page has no parent to delete it. It goes here, in the destructor body, while the engine,
    // the shell and the services that its bindings use are still alive.
    ~TransactionsPageTest() override { delete page; }

    // A failed ASSERT leaves this function but not the calling test, which is why the lookup
    // helpers below accept a page that is null.
    void openPage() {
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Money/TransactionsPage.qml")));
        // The two objects are handed over as initial properties, so they are set before the page's
        // bindings are first evaluated. Setting them after creation would let those bindings run
        // against null and fill the warnings.
        QObject* made = component.createWithInitialProperties(
            {{"services", QVariant::fromValue<QObject*>(&services)}, {"shell", QVariant::fromValue<QObject*>(&shell)}});
        for (const QQmlError& error : component.errors()) warnings << error.toString();
        page = qobject_cast<QQuickItem*>(made);
        ASSERT_NE(page, nullptr) << warnings.join('\n').toStdString();
        // No window gives the page a size, and without one its layouts would have no room to work
        // with.
        page->setSize({1100, 800});
        processEvents();
        ASSERT_NE(rules(), nullptr);
    }
    QObject* rules() { return page ? page->findChild<QObject*>("transactionsRules") : nullptr; }
    // Items by name through the visual tree, where repeaters and loaders put them.
    QList<QQuickItem*> named(const QString& name) {
        QList<QQuickItem*> out;
        // A std::function, because the walk has to call itself. An item is added before its
        // children, so the result runs from the outside in, and the page itself is tested too.
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name) out << item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        if (page) walk(page);
        return out;
    }
    QQuickItem* find(const char* name) {
        const QList<QQuickItem*> items = named(QString::fromLatin1(name));
        return items.isEmpty() ? nullptr : items.first();
    }
    // isVisible takes the parents into account, so an item inside a hidden container counts as not
    // shown. An item that was not created at all gives the same answer.
    bool shown(const char* name) {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    QList<QQuickItem*> rows() {
        QList<QQuickItem*> out;
        for (QQuickItem* item : named(QStringLiteral("transactionRow")))
            if (item->isVisible()) out << item;
        return out;
    }
    QString caption() { return find("pagerCaption") ? find("pagerCaption")->property("text").toString() : QString(); }

    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
    ShellModel shell{bridge, session->settings(), session->coordinator()};
    QQmlEngine engine;
    QQuickItem* page = nullptr;
    QStringList warnings;
};

TEST_F(TransactionsPageTest, ListsTheMonthWithItsCountAndOpensARowInTheDrawer) {
    addFixtureBooks();
    openPage();
    EXPECT_TRUE(shown("transactionsTitle"));
    ASSERT_TRUE(shown("transactionsTable"));
    EXPECT_TRUE(shown("transactionsPager"));
    EXPECT_EQ(caption(), "2 results");
    EXPECT_FALSE(shown("markReviewedButton"));
    ASSERT_EQ(rows().size(), 2);

    // Signals can be invoked by name like methods, so the row reports a click without any mouse
    // position.
    QMetaObject::invokeMethod(rows().first(), "activated");
    processEvents();
    // The id comes from the first row of the model, which ties the order on screen to the order of
    // the model.
    const QString first = rules()->property("pageRows").value<RowListModel*>()->value(0, "uuid").toString();
    EXPECT_EQ(shell.selectedTx(), first);
    EXPECT_TRUE(rows().first()->property("selected").toBool());

    // The argument types have to match the method's signature, since the call is resolved by name
    // at run time.
    QMetaObject::invokeMethod(rules(), "setChecked", Q_ARG(QString, first), Q_ARG(bool, true));
    processEvents();
    EXPECT_EQ(caption(), "1 selected");
    EXPECT_TRUE(shown("markReviewedButton"));
    EXPECT_TRUE(shown("bulkVoidButton"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(TransactionsPageTest, NewClosesTheDrawerAndOpensTheWorkbench) {
    addFixtureBooks();
    openPage();
    // Selects an entry directly in the shell, so there is an open drawer for the button to close.
    shell.setSelectedTx(rules()->property("pageRows").value<RowListModel*>()->value(0, "uuid").toString());
    ASSERT_NE(find("newButton"), nullptr);
    QMetaObject::invokeMethod(find("newButton"), "clicked");
    EXPECT_EQ(shell.selectedTx(), "");
    EXPECT_TRUE(shell.addingTx());
}

TEST_F(TransactionsPageTest, ANarrowPageKeepsItsControlsInside) {
    Transaction wordy = entry("Quarterly subscription to the professional association of independent bookkeepers", 90,
                              TransactionType::expense, "Subscriptions", sydney(11));
    // Long notes beside a long title press on the amount column from the left, which is the case
    // the shared edge below is about.
    wordy.notes = "renewed early this year to keep the member discount on the conference";
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(wordy));
    addFixtureBooks();
    openPage();
    page->setSize({766, 800});
    processEvents();
    for (const char* name : {"newButton", "exportButton", "amountText", "transactionsPager"}) {
        QQuickItem* item = find(name);
        ASSERT_NE(item, nullptr) << name;
        const QPointF right = item->mapToItem(page, QPointF(item->width(), 0));
        // The right edge may reach the page width less a margin of 32, that is 734, with half a
        // pixel allowed for rounding. It is measured in the page's coordinates because the items
        // sit in different parents.
        EXPECT_LE(right.x(), 766 - 32 + 0.5) << name;
    }
    // Every row's amount sits under the same edge, whatever its description holds.
    QList<qreal> amountEdges;
    for (QQuickItem* amount : named(QStringLiteral("amountText")))
        amountEdges << amount->mapToItem(page, QPointF(amount->width(), 0)).x();
    // The wordy entry and the two of the fixture. The count also guards the three indexes used
    // next.
    ASSERT_EQ(amountEdges.size(), 3);
    EXPECT_EQ(amountEdges[0], amountEdges[1]);
    EXPECT_EQ(amountEdges[1], amountEdges[2]);
}

TEST_F(TransactionsPageTest, TheMonthMenuShowsTheRangeOfTheChosenMonth) {
    openPage();
    ASSERT_NE(find("monthMenu"), nullptr);
    const auto shownRange = [&] {
        auto* value = find("monthMenu")->findChild<QQuickItem*>(QStringLiteral("value"));
        return value ? value->property("text").toString() : QString();
    };
    EXPECT_EQ(shownRange(), "1 Dec \u2013 31 Dec 2025");
    // Set through the property system, as a binding in QML would do it. Two months before December
    // is October.
    rules()->setProperty("monthsAgo", 2);
    processEvents();
    EXPECT_EQ(shownRange(), "1 Oct \u2013 31 Oct 2025");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(TransactionsPageTest, CategoriesOpensItsDrawerWhichCommitsWhatWasTypedWhenItCloses) {
    addFixtureBooks();
    openPage();
    ASSERT_TRUE(shown("categoriesButton"));
    ASSERT_TRUE(find("exportButton")->isEnabled());
    QMetaObject::invokeMethod(find("categoriesButton"), "clicked");
    processEvents();
    ASSERT_TRUE(shown("categoriesDrawer"));
    // The drawer has rules of its own, apart from those of the page, and they hold the typed text
    // until the drawer closes.
    QObject* drawerRules = find("categoriesSheet")->property("rules").value<QObject*>();
    ASSERT_NE(drawerRules, nullptr);
    QMetaObject::invokeMethod(drawerRules, "setBudgetText", Q_ARG(QString, "Supplies"), Q_ARG(QString, "1,200"));
    QMetaObject::invokeMethod(drawerRules, "setRenameText", Q_ARG(QString, "Supplies"), Q_ARG(QString, "Stationery"));
    processEvents();
    QMetaObject::invokeMethod(find("categoriesDrawer"), "close");
    processEvents();
    EXPECT_FALSE(shown("categoriesDrawer"));
    // The budget was typed under the old name. Saved first, it moves along with the rename; in the
    // reverse order it would be saved for "Supplies", a name the category no longer has.
    EXPECT_EQ(store().currentBusiness().categoryBudget("Stationery"), 1200.0) << "budgets first, then the rename";
    int renamed = 0;
    // Goes through all transactions and not just the active ones; adding a bool counts the
    // matches.
    for (const Transaction& t : store().transactions()) renamed += t.category == "Stationery";
    EXPECT_EQ(renamed, 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(TransactionsPageTest, TheImportTipWaitsForTheAssistantAndImportClosesIt) {
    addFixtureBooks();
    // Tips are switched on here so that the missing tip below is due to the assistant and not to
    // tips being off.
    services.tips().setEnabled(true);
    openPage();
    EXPECT_FALSE(shown("importTip")) << "not before the assistant drawer was opened";
    services.tips().chatOpened();
    processEvents();
    ASSERT_TRUE(shown("importTip"));
    EXPECT_EQ(find("importTip")->findChild<QQuickItem*>("tipTitle")->property("text").toString(),
              "Bring in a bank statement");
    QMetaObject::invokeMethod(find("importButton"), "clicked");
    processEvents();
    EXPECT_TRUE(shell.importingStatement());
    EXPECT_FALSE(shown("importTip"));
    // The tip is used up by the import itself, not merely hidden while the sheet is open.
    EXPECT_FALSE(services.tips().isEligible("import"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(TransactionsPageTest, EmptyBooksSayWhatToDoInPlaceOfTheControls) {
    openPage();
    EXPECT_TRUE(shown("transactionsTitle"));
    ASSERT_TRUE(shown("transactionsEmpty"));
    EXPECT_EQ(find("transactionsEmptyText")->property("text").toString(),
              "No transactions yet. Add one or import a statement.");
    EXPECT_FALSE(shown("transactionsControls"));
    EXPECT_FALSE(shown("transactionsTable"));
    EXPECT_TRUE(rows().isEmpty());

    QMetaObject::invokeMethod(find("emptyImportButton"), "clicked");
    EXPECT_TRUE(shell.importingStatement());
    // No sheet is on screen here to lower the flag, so the test does it before trying the other
    // button.
    shell.setImportingStatement(false);
    QMetaObject::invokeMethod(find("emptyAddButton"), "clicked");
    EXPECT_TRUE(shell.addingTx());

    // The first entry brings the controls and the list.
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Rent", 900, TransactionType::expense, "Rent", sydney(5))));
    // The page was built over empty books and has to notice the first entry by itself, once the
    // store change has been delivered.
    processEvents();
    EXPECT_FALSE(shown("transactionsEmpty"));
    EXPECT_TRUE(shown("transactionsControls"));
    EXPECT_EQ(caption(), "1 result");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(TransactionsPageTest, AListThatFindsNothingKeepsTheControlsAndItsCount) {
    addFixtureBooks();
    openPage();
    rules()->setProperty("search", "zzz");
    processEvents();
    EXPECT_TRUE(shown("transactionsControls"));
    EXPECT_TRUE(shown("transactionsPager"));
    EXPECT_EQ(caption(), "0 results");
    ASSERT_TRUE(shown("noResultsText"));
    EXPECT_EQ(find("noResultsText")->property("text").toString(),
              "No transactions in 1 Dec – 31 Dec 2025 match “zzz”.");
    // The button would promise nothing: "zzz" finds no entry over all time either.
    EXPECT_FALSE(shown("showAllTimeButton"));
    EXPECT_TRUE(rows().isEmpty());

    // Another month that holds nothing offers all time, where the entries are.
    rules()->setProperty("search", "");
    // The search is emptied first, since a search that matches nothing would keep the button
    // hidden in any month. November is empty while December holds the two fixture entries.
    rules()->setProperty("monthsAgo", 1);
    processEvents();
    ASSERT_TRUE(shown("showAllTimeButton"));
    EXPECT_EQ(find("showAllTimeButton")->property("text").toString(), "Show all time (2 results)");
    QMetaObject::invokeMethod(find("showAllTimeButton"), "clicked");
    processEvents();
    EXPECT_EQ(rules()->property("range").toString(), "all");
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(TransactionsPageTest, ClosingTheImportSheetFollowsTheImportedRows) {
    addFixtureBooks();
    openPage();
    // Raised before the import record is written, because the page follows a record at once when
    // no sheet is open.
    shell.setImportingStatement(true);
    processEvents();
    // What an import leaves: the record of its entries, here one of last March.
    const Transaction march =
        entry("Quokka Ventures", 86.4, TransactionType::expense, "Supplies", sydney(14, 9, 3, 2024));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(march));
    // Written in the place of a real import: it names the added entry by id and belongs to the
    // current business, and the page finds the range from that entry's date.
    StatementImportBatch batch{
        {march.id},   clock->now(), "march.csv", std::vector<Uuid>{}, store().currentBusiness().id,
        std::nullopt, std::nullopt, std::nullopt};
    session->settings().setText(StatementImport::kLastImportKey, json::encode(batch).value().dump());
    processEvents();
    // The record has been delivered by now, but the open sheet holds the page back. Lowering the
    // flag is what sets it moving, to March 2024, 21 months back.
    EXPECT_EQ(rules()->property("range").toString(), "month:0");
    shell.setImportingStatement(false);
    processEvents();
    EXPECT_EQ(rules()->property("range").toString(), "month:21");
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(TransactionsPageTest, OpensOnTheLatestMonthWithEntries) {
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Rent", 900, TransactionType::expense, "Rent", sydney(5, 9, 11))));
    processEvents();
    openPage();
    // The latest entry, of 5 November, is one completed month back, so the page opens there
    // instead of on an empty December.
    EXPECT_EQ(rules()->property("monthsAgo").toInt(), 1);
    ASSERT_TRUE(shown("transactionsTable"));
    EXPECT_EQ(caption(), "1 result");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
}  // namespace vorstel::testing
