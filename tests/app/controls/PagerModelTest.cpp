/*
 * Checks the pager's arithmetic on zero-based pages, first through static functions and then
 * through a PagerModel object. The host's page is clamped into the range of pages to get the shown
 * page, and the buttons and their targets follow from that. The stored page itself stays as the
 * host set it, even when it is out of range.
 */
#include "controls/PagerModel.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vorstel {
namespace {

struct PagerCase {
    const char* name;
    int page;
    int pageCount;
    int shown;
    bool previousEnabled;
    bool nextEnabled;
    // When a button is disabled its target is the shown page itself, so following it moves
    // nowhere.
    int previousPage;
    int nextPage;
};

TEST(PagerModel, ShownPageButtonsAndTargets) {
    const PagerCase cases[] = {
        {"first of three", 0, 3, 0, false, true, 0, 1},
        {"middle of three", 1, 3, 1, true, true, 0, 2},
        {"last of three", 2, 3, 2, true, false, 1, 2},
        {"one page", 0, 1, 0, false, false, 0, 0},
        // A filter shrank the list under the host's page: it is shown as the last page.
        {"beyond the end", 5, 3, 2, true, false, 1, 2},
        // With no pages there is no page −1: the pager shows page 0 and goes nowhere.
        {"no pages", 0, 0, 0, false, false, 0, 0},
        {"no pages, stale page", 4, 0, 0, false, false, 0, 0},
        {"negative page", -2, 3, 0, false, true, 0, 1},
    };
    // Targets start from the shown page, not the host's: page 5 of 3 is shown as 2, so "Previous"
    // leads to 1 and not to 4.
    for (const PagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PagerModel::shownPage(c.page, c.pageCount), c.shown);
        EXPECT_EQ(PagerModel::previousEnabled(c.page, c.pageCount), c.previousEnabled);
        EXPECT_EQ(PagerModel::nextEnabled(c.page, c.pageCount), c.nextEnabled);
        EXPECT_EQ(PagerModel::previousPage(c.page, c.pageCount), c.previousPage);
        EXPECT_EQ(PagerModel::nextPage(c.page, c.pageCount), c.nextPage);
    }
}

TEST(PagerModel, ButtonsNeverLeaveTheRangeOfPages) {
    for (int count = 0; count <= 5; ++count) {
        // Runs from one before the first page to two past the last, so stale pages on both sides
        // are covered, also with no pages at all.
        for (int page = -1; page <= count + 1; ++page) {
            // With no pages the last page counts as 0, which avoids a limit of -1.
            const int last = count > 0 ? count - 1 : 0;
            EXPECT_GE(PagerModel::previousPage(page, count), 0) << page << "/" << count;
            EXPECT_LE(PagerModel::nextPage(page, count), last) << page << "/" << count;
            EXPECT_GE(PagerModel::shownPage(page, count), 0) << page << "/" << count;
        }
    }
}

TEST(PagerModel, NeverWritesTheHostsPageBack) {
    PagerModel pager;
    QSignalSpy changed(&pager, &PagerModel::changed);
    pager.setPageCount(3);
    pager.setPage(5);
    EXPECT_EQ(pager.page(), 5);
    EXPECT_EQ(pager.shownPage(), 2);
    EXPECT_EQ(pager.previousPage(), 1);
    EXPECT_EQ(pager.page(), 5);
    // One signal for each of the two setters; reading the shown page and the targets gave none.
    EXPECT_EQ(changed.count(), 2);

    // Second-to-last page: "Next" leads to the last page, where it is disabled.
    pager.setPage(1);
    ASSERT_TRUE(pager.nextEnabled());
    // Page 1 of 3 leads to 2, the last index, as a host would set it after a click.
    pager.setPage(pager.nextPage());
    EXPECT_FALSE(pager.nextEnabled());
    EXPECT_TRUE(pager.previousEnabled());
}

}  // namespace
}  // namespace vorstel
