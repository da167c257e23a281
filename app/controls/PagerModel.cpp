/*
 * Works out the shown page and its neighbours from a page and a count. The setters store values as
 * given, so the two may arrive in either order; clamping happens in the static rules.
 */
#include "controls/PagerModel.h"

#include <algorithm>

namespace vorstel {
namespace {

// Never below 0, because std::clamp needs its upper bound no lower than its lower one.
int lastPage(int pageCount) { return std::max(pageCount - 1, 0); }

}  // namespace

int PagerModel::shownPage(int page, int pageCount) { return std::clamp(page, 0, lastPage(pageCount)); }

bool PagerModel::previousEnabled(int page, int pageCount) { return shownPage(page, pageCount) > 0; }

bool PagerModel::nextEnabled(int page, int pageCount) { return shownPage(page, pageCount) < pageCount - 1; }

// Steps from the shown page: page 9 of 3 shows 2, so previous is 1.
int PagerModel::previousPage(int page, int pageCount) { return std::max(shownPage(page, pageCount) - 1, 0); }

int PagerModel::nextPage(int page, int pageCount) {
    return std::min(shownPage(page, pageCount) + 1, lastPage(pageCount));
}

void PagerModel::setPage(int page) {
    if (page == page_) return;
    page_ = page;
    emit changed();
}

void PagerModel::setPageCount(int pageCount) {
    if (pageCount == pageCount_) return;
    pageCount_ = pageCount;
    emit changed();
}

}  // namespace vorstel

#include "moc_PagerModel.cpp"
