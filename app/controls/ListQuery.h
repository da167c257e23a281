#pragma once
// ListQuery: what a paged list page is asked to show: a filter (one of the pills, the cases of an
// enum with raw texts), a search as typed and the page asked for, with the paging rules the list
// pages share. The page is never reset by a filter or search change and is clamped only where it
// is read, so going back to a longer list shows the page that was open before. The setters say
// whether anything changed; the page model tells QML and works its list out again.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/EnumRaw.h"
#endif
#include "controls/QtText.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace vorstel {

template <class Filter>
class ListQuery {
public:
    explicit ListQuery(int pageSize) : pageSize_(pageSize) {}

    // The pill texts, in the enum's order; the first case is the unfiltered one.
    static QStringList filterTexts() {
        QStringList texts;
        for (const auto& c : allCases<Filter>()) texts << toQString(c.raw);
        return texts;
    }

    Filter filter() const { return filter_; }
    QString filterText() const { return toQString(rawValue(filter_)); }
    bool setFilter(Filter filter) { return std::exchange(filter_, filter) != filter; }
    // One of the pill texts exactly; any other text changes nothing.
    bool setFilterText(const QString& text) {
        const auto filter = enumFromRaw<Filter>(text.toStdString());
        return filter && setFilter(*filter);
    }
    // Kept exactly as typed.
    const QString& search() const { return search_; }
    bool setSearch(const QString& search) { return std::exchange(search_, search) != search; }
    // The unfiltered pill and an empty search.
    bool clear() {
        const bool filterChanged = setFilter(allCases<Filter>().front().value);
        const bool searchChanged = setSearch(QString());
        return filterChanged || searchChanged;
    }

    // The page asked for, from 0; below 0 counts as 0.
    int page() const { return page_; }
    bool setPage(int page) {
        page = std::max(page, 0);
        return std::exchange(page_, page) != page;
    }
    // At least one page, an empty list too.
    int pageCount(std::size_t rows) const { return std::max(1, int((rows + pageSize_ - 1) / pageSize_)); }
    // The page shown: the page asked for, clamped to the last page.
    int shownPage(std::size_t rows) const { return std::min(page_, pageCount(rows) - 1); }
    // The positions [first, second) of the shown page's rows.
    std::pair<std::size_t, std::size_t> shownSpan(std::size_t rows) const {
        const std::size_t begin = std::min(std::size_t(shownPage(rows)) * pageSize_, rows);
        return {begin, std::min(begin + pageSize_, rows)};
    }
    // "1 result", "8 results".
    static QString resultsText(std::size_t rows) {
        return QString::number(rows) + (rows == 1 ? QStringLiteral(" result") : QStringLiteral(" results"));
    }

private:
    int pageSize_;
    Filter filter_ = allCases<Filter>().front().value;
    QString search_;
    int page_ = 0;
};

}  // namespace vorstel
