#pragma once
// JournalsPageModel: the rows of the Journals tab: every entry of the store's journal, whatever
// made it, newest first by date; entries with the same date keep their order in the journal. Only
// the newest kMaxRows are listed; `notice` says so whenever more exist, so an earlier-dated entry
// just posted is not silently missing.
//
// The order is worked out once per change of the journal (not per draw), by a partial sort that
// touches only the kept rows; the row texts are made only when the view asks for a row, and each
// day's text once. A change of the book's currency redraws the amounts.
//
// The rows for QML are `rows`, with the roles `entryId`, `date` ("5 Mar 2025"), `memo`, `reversal`
// (bool) and `amount` (the entry's total debits, "$1,234.50").
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "kit/LocaleFormat.h"
#include "kit/Uuid.h"
#endif
#include "shell/ScreenServices.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class JournalsPageModel;

// The listed rows as a list model; the page model fills it and makes each row's texts on demand.
class JournalRowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Journals page")
public:
    explicit JournalRowListModel(const JournalsPageModel& page) : page_(page) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class JournalsPageModel;
    const JournalsPageModel& page_;
};

class JournalsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::JournalRowListModel* rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY rowsChanged)
    // "Showing the newest 300 of 301 entries." while entries are left out; empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY rowsChanged)
    // The widest amount text of the listed rows, which sizes the amount column.
    Q_PROPERTY(QString widestAmount READ widestAmount NOTIFY rowsChanged)
public:
    static constexpr int kMaxRows = 300;
    enum Role { entryIdRole = Qt::UserRole + 1, dateRole, memoRole, reversalRole, amountRole };

    explicit JournalsPageModel(QObject* parent = nullptr);
    explicit JournalsPageModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    JournalRowListModel* rows() { return &list_; }
    // One role of one listed row; nothing outside the list.
    QVariant data(int row, int role) const;
    static QHash<int, QByteArray> roleNames();

    int count() const { return int(rows_.size()); }
    int totalCount() const { return total_; }
    QString notice() const;
    QString widestAmount() const { return widestAmount_; }
    // How often the order was worked out (once per change of the journal).
    int sorts() const { return sorts_; }
    // The text of one role of a row, for tests and QML; empty outside the list.
    Q_INVOKABLE QVariant value(int row, const QString& role) const;

signals:
    void servicesChanged();
    void rowsChanged();

private:
    struct Row {
        Uuid id;
        Date date;
        std::string memo;
        bool reversal = false;
        double amount = 0;
    };
    void rebuild();
    void storeChanged();
    QString amountText(double amount) const;
    // The day of `date`, written once per calendar day of the listed rows (entries crowd on days).
    QString dayText(Date date) const;
    void findWidestAmount();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    std::vector<Row> rows_;
    int total_ = 0;
    int sorts_ = 0;
    QString widestAmount_;
    mutable std::unordered_map<int, QString> dayTexts_;
    // Made at the first day asked after a refresh (the locale may have changed since the last).
    mutable std::optional<DateFormatter> dayFormatter_;
    JournalRowListModel list_{*this};
};

}  // namespace vorstel
