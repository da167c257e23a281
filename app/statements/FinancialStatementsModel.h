#pragma once
// FinancialStatementsModel: the financial statements screen: one of the three quick statements of
// the open books (profit and loss, the balance sheet, cash flow) as the lines of one card, in plain
// wording or the accountant's ("Accounting GL Mode", with account codes). Every figure is the
// store's (QuickStatements); this model only words them, shows money going out as negative
// amounts and writes the two percentages.
//
// - `statement` 0 is "P&L", 1 "Balance Sheet", anything else "Cash Flow"; `period` is the
//   reporting window of the other two ("Day" … "Year", "Month" at first) and keeps its value while
//   the balance sheet, which has none, is shown.
// - A line's roles: `key` (its identity), `kind` ("caption", "headline", "divider", "row", "note"
//   or "title": a caption with the "BALANCED ✓" badge when `badge`), `label`, `subtitle`, `amount`
//   (the money text, empty for lines without one), `bold`, `negative` (the headline's red) and
//   `spaced` (extra room above a caption).
// - Money: the short form of the lists (briefMoneyText) with the book's sign: "$0", "-$120",
//   "$1,250", "-$12.50"; a negated zero has no minus.
// - The lines follow the books: they are worked out afresh after every change of the transactions,
//   invoices, bills, stock, recurring items, journal or profile.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/AccountingTimeScope.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

// figures/FinancialStatements.h: its text table cannot be read where Qt's keywords are macros.
struct ProfitAndLossStatement;
struct BalanceSheetStatement;
struct CashFlowStatement;

class FinancialStatementsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(int statement READ statement WRITE setStatement NOTIFY choiceChanged)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY choiceChanged)
    Q_PROPERTY(bool accountingMode READ accountingMode WRITE setAccountingMode NOTIFY choiceChanged)
    Q_PROPERTY(bool periodShown READ periodShown NOTIFY choiceChanged)
    Q_PROPERTY(QStringList statements READ statements CONSTANT)
    Q_PROPERTY(QStringList periods READ periods CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* lines READ lines CONSTANT)

public:
    // One line of a card before its amount is written.
    struct Line {
        QString kind;
        QString label;
        QString subtitle;
        std::optional<double> amount;
        bool bold = false;
        bool negative = false;
        bool badge = false;
        bool spaced = false;
    };

    explicit FinancialStatementsModel(QObject* parent = nullptr);
    explicit FinancialStatementsModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    int statement() const { return statement_; }
    void setStatement(int statement);
    QString period() const;
    void setPeriod(const QString& period);
    bool accountingMode() const { return accountingMode_; }
    void setAccountingMode(bool on);
    bool periodShown() const { return statement_ != 1; }
    QStringList statements() const;
    QStringList periods() const;
    RowListModel* lines() { return &lines_; }

    // The cards' lines, top to bottom, for a statement and a wording.
    static std::vector<Line> profitAndLossLines(const ProfitAndLossStatement& statement, bool accounting);
    static std::vector<Line> balanceSheetLines(const BalanceSheetStatement& statement, bool accounting);
    static std::vector<Line> cashFlowLines(const CashFlowStatement& statement, bool accounting);
    // The gross profit label: the margin with no decimals in plain wording ("Gross Profit (60%)"),
    // one in the accountant's ("Gross Profit (Margin: 60.0%)"), as printf writes them.
    static QString grossProfitLabel(double marginPercentage, bool accounting);
    // An operating expense's share: "37.5% of expenses".
    static QString shareOfExpenses(double percentage);

signals:
    void servicesChanged();
    void choiceChanged();

private:
    void refresh();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection watch_;
    int statement_ = 0;
    AccountingTimeScope period_ = AccountingTimeScope::month;
    bool accountingMode_ = false;
    RowListModel lines_{{"key", "kind", "label", "subtitle", "amount", "bold", "negative", "badge", "spaced"}};
};

}  // namespace vorstel
