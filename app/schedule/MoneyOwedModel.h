#pragma once
// MoneyOwedModel: the "Money Owed to Me" list: one card per invoice of the books, every one of
// them (drafts, void and archived ones too), in the store's order, the newest first.
//
// A card's roles:
// - `key`: the invoice's id; `client`: its client name as typed; `item`: what it is for (empty
//   when nothing was said); `due`: "Due Dec 20" ("MMM d" in the person's locale and the books'
//   zone), `dueFaded` for a paid invoice;
// - `amount`: in whole units with the book's sign ("$520"): while open, what is still owed after
//   payments and credits (Invoice::balanceRemaining, the figure every screen shows); otherwise the
//   invoice's total;
// - `standing`: "paid", "void", "settled" (nothing left to pay although not marked paid: paid off by
//   payments and credit), or "open", the only state with a "Mark Paid" button;
// - `problem`: why the last "Mark Paid" on this card was refused, in one sentence; kept until the
//   list is given its services again (the page pushed anew).
//
// `markPaid(key)` pays the whole remaining balance, dated now (AccountingStore::markInvoicePaid).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Invoice.h"
#endif
#include "schedule/ScheduleListModel.h"

#include <QString>

#include <map>

namespace vorstel {

class MoneyOwedModel : public vorstel::ScheduleListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MoneyOwedModel(QObject* parent = nullptr);
    explicit MoneyOwedModel(ScreenServices& services, QObject* parent = nullptr);

    // "paid", "void", "settled" or "open" (see `standing` above).
    static QString standing(const Invoice& invoice);

    // Pays what is left on the invoice, dated now; a refusal is said on its card. True when paid.
    Q_INVOKABLE bool markPaid(const QString& key);

protected:
    std::vector<QVariantMap> rows() const override;
    void forget() override { problems_.clear(); }

private:
    std::map<QString, QString> problems_;
};

}  // namespace vorstel
