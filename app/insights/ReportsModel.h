#pragma once
// ReportsModel: the "Reports" screen: for the reporting window the person picks (Day, Week,
// Fortnight, Month, Year; Month first), what came in, what went out and the recorded net; this
// month against the last in one sentence (whatever the window); the exports; the spending per
// category with its share of the window's expenses; the five largest income titles and the five
// largest expense titles of the window.
//
// - Figures: PeriodFigures (incomeFor, expensesFor, profitFor) in whole units after the book's
//   sign ("$1234"); the net "+$0" / "-$13" (InsightsText). The breakdown and both rankings group
//   the window's records (PeriodFigures::transactionsIn) by exact text (MoneyRanking).
// - Each showing (new services) starts on Month with no row open.
// - A category row opens (and closes again) the list of its entries in the window, newest first.
// - The accountant package is made only when asked: "Save as…" proposes
//   "Vorstel_<window>_Accountant_Package.zip", and the package is made off the GUI thread in a
//   private folder beside the chosen file and moved over it once whole, reading the receipts one by
//   one (`packageProgress` counts them). Nothing is made while the screen only shows.
// - The ledger (every active transaction as CSV) is saved ("Vorstel-Ledger-Export.csv") or copied.
//
// Thread-safety: GUI thread only; the package's worker touches only copies and its own folder.

#include "insights/InsightsScreenModel.h"

#ifndef Q_MOC_RUN
#include "controls/ScreenWork.h"
#include "model/AccountingTimeScope.h"
#endif

#include <QStringList>
#include <QVariantList>

namespace vorstel {

class ReportsModel : public vorstel::InsightsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList periods READ periods CONSTANT)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QString moneyIn READ moneyIn NOTIFY changed)
    Q_PROPERTY(QString moneyOut READ moneyOut NOTIFY changed)
    Q_PROPERTY(QString net READ net NOTIFY changed)
    Q_PROPERTY(QString comparison READ comparison NOTIFY changed)
    // Each {category, share, amount}, largest first; empty while the window has no spending.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    // Each {name, amount}: "+$1200" for clients, "-$300" for suppliers; at most five each.
    Q_PROPERTY(QVariantList clients READ clients NOTIFY changed)
    Q_PROPERTY(QVariantList suppliers READ suppliers NOTIFY changed)
    // The category whose entries show under its row ("" for none), and each {title, date, amount}.
    Q_PROPERTY(QString openCategory READ openCategory NOTIFY openCategoryChanged)
    Q_PROPERTY(QVariantList openEntries READ openEntries NOTIFY openCategoryChanged)
    Q_PROPERTY(QString packageName READ packageName NOTIFY periodChanged)
    Q_PROPERTY(QString packageLine READ packageLine CONSTANT)
    Q_PROPERTY(bool packaging READ packaging NOTIFY packagingChanged)
    // "Reading receipts: 2 of 5" while the package is made; empty otherwise.
    Q_PROPERTY(QString packageProgress READ packageProgress NOTIFY packagingChanged)

public:
    static constexpr std::string_view kPackageLine =
        "Packs this period's CSV ledger, its profit-and-loss statement as a PDF and every receipt attached to its "
        "entries into one ZIP for your accountant.";
    static constexpr std::string_view kLedgerName = "Vorstel-Ledger-Export.csv";

    explicit ReportsModel(QObject* parent = nullptr);
    explicit ReportsModel(ScreenServices& services, QObject* parent = nullptr);
    ~ReportsModel() override;

    static QStringList periods();
    int period() const { return int(period_); }
    void setPeriod(int period);
    AccountingTimeScope scope() const { return period_; }

    QString moneyIn() const;
    QString moneyOut() const;
    QString net() const;
    QString comparison() const;
    QVariantList categories() const;
    QVariantList clients() const;
    QVariantList suppliers() const;
    QString openCategory() const { return openCategory_; }
    QVariantList openEntries() const;
    QString packageName() const;
    static QString packageLine() { return QString::fromUtf8(kPackageLine.data(), qsizetype(kPackageLine.size())); }
    bool packaging() const { return packaging_; }
    QString packageProgress() const;

    // Opens the entries of a category row, or closes them when they show.
    Q_INVOKABLE void toggleCategory(const QString& category);
    Q_INVOKABLE void savePackage();
    Q_INVOKABLE void saveLedger();
    Q_INVOKABLE void copyLedger();
    // Makes the package of the window and moves it to `file` (the answer of the save dialog).
    void buildPackage(const QUrl& file);

signals:
    void periodChanged();
    void openCategoryChanged();
    void packagingChanged();

private:
    // Shown again (given services anew), the screen opens on the month with no row open.
    void forget() override;

    AccountingTimeScope period_ = AccountingTimeScope::month;
    QString openCategory_;
    bool packaging_ = false;
    int receiptsRead_ = 0;
    int receiptsTotal_ = 0;
    // The package is made on a worker the screen never waits for; a screen closed meanwhile leaves
    // it to finish without it.
    ScreenWork work_;
};

}  // namespace vorstel
