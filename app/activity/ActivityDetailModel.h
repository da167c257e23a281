#pragma once
// ActivityDetailModel: the detail sheet of one entry of the activity list, read once when it is
// given the entry's `key` (later changes show the next time it opens).
//
// - `amount` "-$1234.50"; for a corrected amount `edited` and the struck `previous` one.
// - `date` in the locale's long style; the details: `category`, `gst` ("Includes GST $4.50", only for
//   a tax amount above 0), `source` ("Manual", "Receipt Scan", …), `deductible`, `notes` (empty: no
//   row).
// - `changes`: the edit records in stored order (`reason`, "Price correction" when none; `when`;
//   `from`, `to` as "$%.2f"); `hasChanges` only for a history that holds any.
// - The split button of an expense: `splitTitle` "Split with Friends" or "View / Edit Bill Split",
//   `repaid` "2/3 repaid" and `allRepaid`.
// - `duplicate()` records a copy dated now (duplicateOf); `remove()` deletes the entry. A refusal
//   keeps the sheet open with `problem`; both return whether the sheet may close.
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

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ActivityDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY shownChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY shownChanged)
    Q_PROPERTY(bool found READ found NOTIFY shownChanged)
    Q_PROPERTY(QString amount READ amount NOTIFY shownChanged)
    Q_PROPERTY(bool edited READ edited NOTIFY shownChanged)
    Q_PROPERTY(QString previous READ previous NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
    Q_PROPERTY(QString date READ date NOTIFY shownChanged)
    Q_PROPERTY(QString category READ category NOTIFY shownChanged)
    Q_PROPERTY(QString gst READ gst NOTIFY shownChanged)
    Q_PROPERTY(QString source READ source NOTIFY shownChanged)
    Q_PROPERTY(bool deductible READ deductible NOTIFY shownChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY shownChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY shownChanged)
    Q_PROPERTY(vorstel::RowListModel* changes READ changes CONSTANT)
    Q_PROPERTY(bool splittable READ splittable NOTIFY shownChanged)
    Q_PROPERTY(QString splitTitle READ splitTitle NOTIFY shownChanged)
    Q_PROPERTY(QString repaid READ repaid NOTIFY shownChanged)
    Q_PROPERTY(bool allRepaid READ allRepaid NOTIFY shownChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit ActivityDetailModel(QObject* parent = nullptr);
    ActivityDetailModel(ScreenServices& services, const QString& key, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString key() const { return key_; }
    void setKey(const QString& key);
    bool found() const { return shown_.has_value(); }
    const std::optional<Transaction>& shown() const { return shown_; }

    QString amount() const;
    bool edited() const;
    QString previous() const;
    QString title() const;
    QString date() const;
    QString category() const;
    QString gst() const;
    QString source() const;
    bool deductible() const;
    QString notes() const;
    bool hasChanges() const;
    RowListModel* changes() const { return changes_; }
    bool splittable() const;
    QString splitTitle() const;
    QString repaid() const;
    bool allRepaid() const;
    QString problem() const { return problem_; }

    Q_INVOKABLE bool duplicate();
    Q_INVOKABLE bool remove();

signals:
    void shownChanged();
    void problemChanged();

private:
    // The book's money sign, "$" before the books are given.
    std::string sign() const;
    void read();
    void setProblem(const QString& problem);

    ScreenServices* services_ = nullptr;
    QString key_;
    std::optional<Transaction> shown_;
    RowListModel* changes_;
    QString problem_;
};

}  // namespace vorstel
