#pragma once
// JournalSheetModel: the rules of the manual journal sheet. The person writes an adjustment of two
// or more lines, each a debit or a credit to one account of the fixed chart, and posts it through
// the store. The sheet keeps the lines as typed; it only sums them for the totals line and for
// enabling "Post journal" (debits above 0 and the two totals less than half a cent apart); the
// store decides what is valid and the sheet shows its refusal as one sentence.
//
// A typed amount is read by BooksFormat::amount; a text that does not read (empty, "12,50",
// " 5", "1e999", "inf", beyond ten billion) counts 0 in the totals and is sent as 0. A refused
// post keeps everything typed; a posted journal emits `posted`, on which the host closes the
// sheet. Editing a field leaves a shown error in place: only the next post replaces it.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "kit/Uuid.h"
#endif
#include "shell/ScreenServices.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

// One line as typed: an account id of the chart (empty until chosen), a debit and a credit.
struct JournalSheetLine {
    Uuid id;
    QString account;
    QString debit;
    QString credit;
};

// The lines for QML: roles `lineId`, `account`, `debit`, `credit`. Changed only by the sheet model,
// one role of one row at a time, so the fields being typed in are never rebuilt.
class JournalLineListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the journal sheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { lineIdRole = Qt::UserRole + 1, accountRole, debitRole, creditRole };
    explicit JournalLineListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(lines_.size()); }
    const std::vector<JournalSheetLine>& lines() const { return lines_; }
    void append(JournalSheetLine line);
    // Sets one text of one line; false for a row outside the list.
    bool set(int row, Role role, const QString& text);

signals:
    void countChanged();

private:
    std::vector<JournalSheetLine> lines_;
};

class JournalSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Setting the services starts the sheet: the date becomes now.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString memo READ memo WRITE setMemo NOTIFY memoChanged)
    Q_PROPERTY(vorstel::JournalLineListModel* lines READ lines CONSTANT)
    // The account choices: "" first (no account yet), then every account of the chart in its order.
    Q_PROPERTY(QStringList accountIds READ accountIds CONSTANT)
    // The label of each choice: "Choose account", then "1010 Cash & Bank" and so on.
    Q_PROPERTY(QStringList accountTitles READ accountTitles CONSTANT)
    // "Debits $100 · Credits $99.99".
    Q_PROPERTY(QString totalsText READ totalsText NOTIFY totalsChanged)
    // The totals are less than half a cent apart (secondary colour; red otherwise).
    Q_PROPERTY(bool balanced READ balanced NOTIFY totalsChanged)
    Q_PROPERTY(bool canPost READ canPost NOTIFY totalsChanged)
    // The sentence of the last refused post; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit JournalSheetModel(QObject* parent = nullptr);
    explicit JournalSheetModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    QDateTime date() const;
    void setDate(const QDateTime& date);
    QString memo() const { return memo_; }
    void setMemo(const QString& memo);
    JournalLineListModel* lines() { return &lines_; }

    QStringList accountIds() const;
    QStringList accountTitles() const;
    // The label of one choice: "Choose account" for "", "1010 Cash & Bank" for a chart id, any other
    // text as it is.
    static QString accountTitle(const QString& id);

    double debits() const;
    double credits() const;
    QString totalsText() const;
    bool balanced() const;
    bool canPost() const;
    QString error() const { return error_; }

    Q_INVOKABLE void setAccount(int row, const QString& account);
    Q_INVOKABLE void setDebit(int row, const QString& text);
    Q_INVOKABLE void setCredit(int row, const QString& text);
    // Appends one empty line; there is no limit.
    Q_INVOKABLE void addLine();
    // Sends every line, in order, to the store. True when the journal was posted (and `posted`
    // emitted); otherwise the sentence of the refusal is in `error` and nothing typed changes.
    Q_INVOKABLE bool post();

signals:
    void servicesChanged();
    void dateChanged();
    void memoChanged();
    void totalsChanged();
    void errorChanged();
    void posted();

private:
    void setError(const QString& error);

    QPointer<ScreenServices> services_;
    Date date_;
    QString memo_;
    JournalLineListModel lines_;
    QString error_;
};

}  // namespace vorstel
