#pragma once
// ActivityListModel: the activity list: the books' money-in and money-out entries grouped by day,
// the newest day first, under a search, a money-in / money-out line and a type filter, in a time
// scope.
//
// - The base list: every active entry (any currency) for "All Time", else the entries of the scope's
//   window in the books' currency (today; the 7 or 14 days up to now, so later-dated entries are
//   left out; this calendar month or year, later entries in them kept).
// - `filter` "all", "income" or "expense"; `searchText` as typed: trimmed and lower-cased, it must
//   occur in the title, the category, the notes or the amount written "%.2f" ("12.50").
// - Rows, one per entry, newest first (equal dates keep the books' order), with their day: `group`
//   ("TODAY", "YESTERDAY", else "MMM d" upper-cased, no year) and `groupKey` (the title, "_" and the
//   day's start in seconds since 1970), `first`/`last` in the day; the `icon`, the `detail` line
//   (the category, then "· <source>" for an entry not typed by hand), `receipt`, the `amount`
//   ("-$46") and, for a corrected amount, the struck `previous` one.
// - `summary`: "Money in $120 · Money out $46", of the scope (this month for "All Time"), whatever
//   the filter and the search.
// - Nothing to show: `emptyTitle` is "Nothing matches ‘<search as typed>’." while the search holds
//   more than spaces, else "No transactions yet."
//
// The rows follow the books' changes by themselves. Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/AccountingTimeScope.h"
#include "model/Transaction.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ActivityListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY listChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY listChanged)
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY listChanged)
    Q_PROPERTY(vorstel::RowListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString summary READ summary NOTIFY listChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY listChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY listChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)

public:
    explicit ActivityListModel(QObject* parent = nullptr);
    explicit ActivityListModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QString filter() const;
    void setFilter(const QString& filter);
    // "All Time", or a scope's name ("Day", "Week", "Fortnight", "Month", "Year").
    QString scope() const;
    void setScope(const QString& scope);
    RowListModel* rows() const { return rows_; }
    QString summary() const { return summary_; }
    bool empty() const { return rows_->count() == 0; }
    bool searching() const;
    QString emptyTitle() const;

    // Starts afresh: "All Time", "All" and no search.
    Q_INVOKABLE void reset();
    // The entries shown, in order (for the window's tests and the sheets).
    const std::vector<Transaction>& shown() const { return shown_; }

signals:
    void servicesChanged();
    void listChanged();

private:
    void refresh();
    std::vector<Transaction> baseList() const;

    ScreenServices* services_ = nullptr;
    QMetaObject::Connection watch_;
    RowListModel* rows_;
    QString searchText_;
    std::optional<TransactionType> filter_;
    std::optional<AccountingTimeScope> scope_;
    QString summary_;
    std::vector<Transaction> shown_;
};

}  // namespace vorstel
