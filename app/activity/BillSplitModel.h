#pragma once
// BillSplitModel: the bill split sheet of one expense: the friends who share it in equal parts, what
// each still owes and who has paid back. Nothing reaches the books before `save()`.
//
// - Opening (`key`): a stored split as it is (the stored shares, `ways` its length + 1); otherwise
//   one friend, "Friend 1", owing half the amount in cents.
// - `choose(n)`, 2 to 5 ways: every friend owes the amount / n in cents; the first friends keep their
//   names and paid-back ticks (not the time of the tick), new ones are "Friend <position>".
// - The person's own share is what the friends' shares leave of the amount, so the parts add up to
//   it: 20.00 three ways gives 6.67 to each friend and 6.66 to the person.
// - `toggle(row)`: paid back (at the current time) or not; `owed` sums the friends not ticked,
//   `settled` once nobody owes anything.
// - `save()` reads the entry again from the books and sets only its split, so changes made meanwhile
//   stay; a refusal, or an entry deleted meanwhile, keeps the sheet open with `problem`. True when
//   saved.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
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

class BillSplitModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY splitChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY splitChanged)
    Q_PROPERTY(QString title READ title NOTIFY splitChanged)
    Q_PROPERTY(QString category READ category NOTIFY splitChanged)
    Q_PROPERTY(QString amount READ amount NOTIFY splitChanged)
    Q_PROPERTY(int ways READ ways NOTIFY splitChanged)
    Q_PROPERTY(QString myShare READ myShare NOTIFY splitChanged)
    Q_PROPERTY(QString owed READ owed NOTIFY splitChanged)
    Q_PROPERTY(bool settled READ settled NOTIFY splitChanged)
    Q_PROPERTY(vorstel::RowListModel* members READ members CONSTANT)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit BillSplitModel(QObject* parent = nullptr);
    BillSplitModel(ScreenServices& services, const QString& key, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString key() const { return key_; }
    void setKey(const QString& key);

    QString title() const;
    QString category() const;
    QString amount() const;
    // The number of ways, the person included.
    int ways() const { return int(split_.size()) + 1; }
    double myShareAmount() const;
    double owedAmount() const;
    QString myShare() const;
    QString owed() const;
    bool settled() const { return !(owedAmount() > 0); }
    RowListModel* members() const { return members_; }
    const std::vector<BillSplitMember>& split() const { return split_; }
    QString problem() const { return problem_; }

    Q_INVOKABLE void choose(int ways);
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE bool save();

signals:
    void splitChanged();
    void problemChanged();

private:
    // The book's money sign, "$" before the books are given.
    std::string sign() const;
    void read();
    void publish();
    void setProblem(const QString& problem);

    ScreenServices* services_ = nullptr;
    QString key_;
    std::optional<Transaction> opened_;
    std::vector<BillSplitMember> split_;
    RowListModel* members_;
    QString problem_;
};

}  // namespace vorstel
