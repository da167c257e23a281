#include "controls/SelectListLayout.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vorstel {
namespace {

TEST(SelectListLayout, ListIsThirtySixPointsAnOptionUpToTwoHundredThirty) {
    const struct {
        int options;
        double height;
    } cases[] = {{0, 0}, {1, 36}, {6, 216}, {7, 230}, {40, 230}, {-3, 0}};
    for (const auto& c : cases) EXPECT_EQ(SelectListLayout::listHeight(c.options), c.height) << c.options;
}

TEST(SelectListLayout, HeightFollowsTheOptionCountForQml) {
    SelectListLayout layout;
    QSignalSpy changed(&layout, &SelectListLayout::optionCountChanged);
    layout.setOptionCount(6);
    EXPECT_EQ(layout.listHeight(), 216);
    layout.setOptionCount(6);
    EXPECT_EQ(changed.count(), 1);
    // The list opens 6 points below the box: box height plus the gap is the offset.
    EXPECT_EQ(layout.listOffset() - layout.boxHeight(), 6);
}

}  // namespace
}  // namespace vorstel
