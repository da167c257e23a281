// ReadingOrder puts an item's children in the order of their top edges, which is the order Tab
// follows; children at the same height keep theirs, and the order is kept as children come.
#include "controls/ReadingOrder.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QQuickItem>

namespace vorstel {
namespace {

class ReadingOrderTest : public ::testing::Test {
protected:
    QQuickItem* childAt(qreal y, const char* name) {
        auto* child = new QQuickItem(&content);
        child->setParentItem(&content);
        child->setY(y);
        child->setObjectName(QString::fromLatin1(name));
        return child;
    }
    QStringList order() const {
        QStringList names;
        for (const QQuickItem* child : content.childItems()) names << child->objectName();
        return names;
    }
    QQuickItem content;
};

TEST_F(ReadingOrderTest, PutsTheChildrenInTheOrderTheyLieDownThePage) {
    // A list's rows as made while scrolling back up: the rows above came last, nearest first.
    childAt(-55, "header");
    childAt(0, "row 1");
    childAt(1880, "row 21");
    childAt(1974, "row 22");
    childAt(2820, "footer");
    childAt(1786, "row 20");
    childAt(1692, "row 19");
    childAt(0, "row 1 again");  // the same height: keeps its place after "row 1"
    ReadingOrder::restack(&content);
    EXPECT_EQ(order(),
              (QStringList{"header", "row 1", "row 1 again", "row 19", "row 20", "row 21", "row 22", "footer"}));
    ReadingOrder::restack(&content);  // in order already: nothing moves
    EXPECT_EQ(order().size(), 8);
    EXPECT_EQ(order().front(), "header");
    ReadingOrder::restack(nullptr);  // no content: nothing to do
}

TEST_F(ReadingOrderTest, KeepsTheOrderAsChildrenCome) {
    ReadingOrder keeper;
    keeper.setContent(&content);
    childAt(100, "second");
    childAt(0, "first");
    EXPECT_EQ(order(), (QStringList{"second", "first"}));  // put right on the next turn, once
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), (QStringList{"first", "second"}));
    childAt(50, "between");
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), (QStringList{"first", "between", "second"}));

    keeper.setContent(nullptr);
    childAt(10, "after it let go");
    QCoreApplication::processEvents();
    EXPECT_EQ(order().back(), "after it let go");
}

}  // namespace
}  // namespace vorstel
