// The row list of the pages: rows that keep their places are told one by one, so the delegates in
// the window stay (a focused row keeps the keyboard); any other change makes the list anew.
#include "shell/RowListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

QVariantMap row(const char* id, const char* status) { return {{"id", id}, {"status", status}}; }

TEST(RowListModelTest, OnlyChangedRowsInTheirPlacesAreTold) {
    RowListModel list({"id", "status"});
    list.setRows({row("a", "Draft"), row("b", "Unpaid"), row("c", "Paid")});
    QSignalSpy resets(&list, &RowListModel::modelReset);
    QSignalSpy changes(&list, &RowListModel::dataChanged);

    list.setRows({row("a", "Draft"), row("b", "Paid"), row("c", "Paid")});
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(list.value(1, "status"), "Paid");

    list.setRows({row("a", "Draft"), row("b", "Paid"), row("c", "Paid")});  // nothing new
    EXPECT_EQ(changes.count(), 1);
}

TEST(RowListModelTest, RowsThatMoveOrComeOrGoMakeTheListAnew) {
    struct Case {
        const char* name;
        std::vector<QVariantMap> next;
        bool countChanges;
    };
    const std::vector<Case> cases{
        {"swapped", {row("b", "Unpaid"), row("a", "Draft")}, false},
        {"replaced", {row("a", "Draft"), row("z", "Unpaid")}, false},
        {"one more", {row("a", "Draft"), row("b", "Unpaid"), row("c", "Paid")}, true},
        {"one fewer", {row("a", "Draft")}, true},
    };
    for (const Case& c : cases) {
        RowListModel list({"id", "status"});
        list.setRows({row("a", "Draft"), row("b", "Unpaid")});
        QSignalSpy resets(&list, &RowListModel::modelReset);
        QSignalSpy counts(&list, &RowListModel::countChanged);
        list.setRows(c.next);
        EXPECT_EQ(resets.count(), 1) << c.name;
        EXPECT_EQ(counts.count(), c.countChanges ? 1 : 0) << c.name;
        EXPECT_EQ(list.rows(), c.next) << c.name;
    }
}

}  // namespace
}  // namespace vorstel::testing
