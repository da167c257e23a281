#pragma once
// The steps of the activity list in a real window, wherever it is shown (the main window's
// assistant drawer, the compact view's Activity tab): the texts of its rows, a row found by its
// title and opened, the detail sheet closed, an entry's amount corrected in the keypad sheet and an
// entry deleted after the question.

#include "app/DesktopAppFixture.h"

#include <QStringList>

namespace vorstel::testing {

template <class Fixture>
class ActivitySteps : public Fixture {
protected:
    // The texts of the visible items of that name, in order.
    QStringList texts(const char* name) const {
        QStringList values;
        for (QQuickItem* at : this->visibleNamed(name)) values << at->property("text").toString();
        return values;
    }
    QString textAnywhere(const QString& name) const {
        QQuickItem* at = this->anywhere(name);
        return at ? at->property("text").toString() : QString();
    }
    QQuickItem* rowTitled(const QString& title) const {
        for (QQuickItem* row : this->visibleNamed("activityRow"))
            for (QQuickItem* t : this->visibleNamed("activityTitle"))
                if (t->property("text").toString() == title && row->isAncestorOf(t)) return row;
        return nullptr;
    }
    void openRow(const QString& title) {
        ASSERT_TRUE(this->waitUntil([&] { return rowTitled(title) != nullptr; })) << title.toStdString();
        this->click(rowTitled(title));
        ASSERT_TRUE(this->waitUntil([this] { return this->anywhere("activityDetailSheet") != nullptr; }));
        this->settle();
    }
    // The open detail sheet's rows, top to bottom, each value on one line and inside its own row.
    void expectDetailRowsApart() {
        QList<QQuickItem*> rows;
        for (const char* name : {"detailCategory", "detailGst", "detailSource", "detailTax", "detailNotes"})
            if (QQuickItem* row = this->anywhere(name)) rows << row;
        for (int i = 0; i < rows.size(); ++i) {
            QQuickItem* value = findQuickItem(rows[i], "detailValue");
            ASSERT_NE(value, nullptr);
            const std::string name = rows[i]->objectName().toStdString();
            EXPECT_EQ(value->property("lineCount").toInt(), 1) << name;
            EXPECT_LE(this->inWindow(value).bottom(), this->inWindow(rows[i]).bottom()) << name;
            if (i + 1 < rows.size()) {
                EXPECT_LE(this->inWindow(value).bottom(), this->inWindow(rows[i + 1]).top()) << name;
            }
        }
    }
    void closeDetail() {
        this->clickAnywhere("activityDetailDone");
        ASSERT_TRUE(this->waitUntil([this] { return this->anywhere("activityDetailSheet") == nullptr; }));
    }
    // "Edit" on the open detail sheet: the keypad sheet's correcting form takes the new amount.
    void correctAmount(const QString& typed) {
        this->clickAnywhere("activityDetailEdit");
        ASSERT_TRUE(this->waitUntil([this] { return this->anywhere("keypadEntrySheet") != nullptr; }));
        EXPECT_EQ(this->anywhere("activityDetailSheet"), nullptr) << "the detail closes for the edit";
        this->settle();
        EXPECT_EQ(textAnywhere("keypadSaveText"), "Save changes");
        this->clickAnywhere("amountBlock");
        for (int i = 0; i < 8; ++i) this->key(Qt::Key_Backspace);
        this->type(typed);
        EXPECT_EQ(textAnywhere("amountText"), typed);
        this->clickAnywhere("keypadSaveButton");
        ASSERT_TRUE(this->waitUntil([this] { return this->anywhere("keypadEntrySheet") == nullptr; }))
            << this->logText();
    }
    // "More" › "Delete" on the open detail sheet, then "Delete" in the question.
    void deleteShownEntry() {
        this->clickAnywhere("activityDetailMore");
        this->clickAnywhere("activityDetailDelete");
        ASSERT_TRUE(this->waitUntil([this] { return this->shown("activityDeleteAlert"); }));
        EXPECT_EQ(textAnywhere("alertTitle"), "Delete this transaction?");
        this->clickAnywhere("activityDeleteAlertPrimary");
        ASSERT_TRUE(this->waitUntil([this] { return this->anywhere("activityDetailSheet") == nullptr; }));
    }
};

}  // namespace vorstel::testing
