/*
 * Derives the list's height from the option count: 6 options give 216 points, while 7 would need
 * 252 and get 230.
 */
#include "controls/SelectListLayout.h"

#include <algorithm>

namespace vorstel {

double SelectListLayout::listHeight(int optionCount) {
    return std::min(kRowHeight * std::max(optionCount, 0), kMaxListHeight);
}

void SelectListLayout::setOptionCount(int optionCount) {
    if (optionCount == optionCount_) return;
    optionCount_ = optionCount;
    emit optionCountChanged();
}

}  // namespace vorstel

#include "moc_SelectListLayout.cpp"
