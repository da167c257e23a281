#pragma once
// The steps of a screen test in the real window: wait for a named item to show or go, and tap one
// as the keyboard would bring it into view (its page scrolls to it) before the click; record an
// entry dated now. The compact view's steps (the business hub on its Profile tab) come with them.

#include "app/compact/CompactWindowFixture.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {

class ScreenStepsFixture : public CompactWindowFixture {
protected:
    void waitFor(const QString& name) {
        ASSERT_TRUE(waitUntil([this, name] { return anywhere(name) != nullptr; }))
            << "not shown: " << name.toStdString() << "\n"
            << logText();
        settle(100);
    }
    void waitGone(const QString& name) {
        ASSERT_TRUE(waitUntil([this, name] { return anywhere(name) == nullptr; }))
            << "still shown: " << name.toStdString();
        settle(100);
    }
    void tap(const QString& name) {
        waitFor(name);
        anywhere(name)->forceActiveFocus(Qt::TabFocusReason);
        settle(150);
        click(anywhere(name));
    }
    // An entry dated now, recorded in the open books.
    void record(const char* title, double amount, TransactionType type, const char* category) {
        Transaction t;
        t.id = Uuid::random();
        t.title = title;
        t.amount = amount;
        t.type = type;
        t.category = category;
        t.date = app->session()->clock().now();
        ASSERT_TRUE(TransactionOperations(app->session()->store()).addTransaction(t));
    }
};

}  // namespace vorstel::testing
