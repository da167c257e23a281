#pragma once
// GstPageModel: the tax page for one quarter ("GST & Tax" in Australia, "VAT & Tax" in the United
// Kingdom and Nepal, "Sales Tax" in the United States). Every figure comes from the report engine's
// GST summary of the chosen quarter, laid out as the book's tax return (TaxReturn); the page adds
// the net and its wording, the quarter's status and due date, the checklist, the return's rows, the
// lines filtered and searched, and the tax settings, all in the words of the book's tax system and
// with amounts in the book's money sign. The quarters offered are the eight most recent, the
// current one first; the chosen one stays chosen while the page lives, even after it ends. The
// return's export is one "label,value" line for the period and one for each row of the return.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "kit/EnumRaw.h"
#include "reports/GSTPeriod.h"
#include "reports/GSTSummary.h"
#include "reports/TaxReturn.h"
#endif
#include "controls/ScreenWork.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <array>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

enum class GstTab { overview, bas, transactions, history, settings };
enum class GstFilter { all, sales, purchases, needsAttention };

#ifndef Q_MOC_RUN
template <>
struct EnumRaw<GstTab> {
    static constexpr std::array<EnumCase<GstTab>, 5> cases{{
        {GstTab::overview, "Overview"},
        {GstTab::bas, "BAS"},
        {GstTab::transactions, "Transactions"},
        {GstTab::history, "History"},
        {GstTab::settings, "Settings"},
    }};
};
template <>
struct EnumRaw<GstFilter> {
    static constexpr std::array<EnumCase<GstFilter>, 4> cases{{
        {GstFilter::all, "All"},
        {GstFilter::sales, "Sales"},
        {GstFilter::purchases, "Purchases"},
        {GstFilter::needsAttention, "Needs attention"},
    }};
};
#endif

class GstPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY changed)
    // The tabs by label: the return's is "BAS", "VAT return" or "Sales tax return".
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(QString returnTab READ returnTab NOTIFY changed)
    // The page's words for the book's tax system (words()): title, subtitle, prepare, collectedLabel,
    // creditsLabel, caption, checklistHeading, returnNote, taxColumn, historyPayable, historyNote, historyFiled.
    // Each of words(), for the page.
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(QString pageSubtitle READ pageSubtitle NOTIFY changed)
    Q_PROPERTY(QString prepareText READ prepareText NOTIFY changed)
    Q_PROPERTY(QString collectedLabel READ collectedLabel NOTIFY changed)
    Q_PROPERTY(QString creditsLabel READ creditsLabel NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString checklistHeading READ checklistHeading NOTIFY changed)
    Q_PROPERTY(QString returnNote READ returnNote NOTIFY changed)
    Q_PROPERTY(QString taxColumn READ taxColumn NOTIFY changed)
    Q_PROPERTY(QString historyPayable READ historyPayable NOTIFY changed)
    Q_PROPERTY(QString historyNote READ historyNote NOTIFY changed)
    Q_PROPERTY(QString historyFiled READ historyFiled NOTIFY changed)
    Q_PROPERTY(QString tab READ tabText WRITE setTabText NOTIFY changed)
    // The quarters offered, by label ("Oct–Dec 2025"), newest first.
    Q_PROPERTY(QStringList periods READ periods NOTIFY changed)
    Q_PROPERTY(QString period READ periodLabel WRITE setPeriodLabel NOTIFY changed)
    // "In progress" or "Period ended".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // "Due 28 Feb 2026", or who sets the date where the books cannot know it ("Due date set by
    // your state").
    Q_PROPERTY(QString due READ due NOTIFY changed)
    // "1 entry in another currency is not included." for the quarter's entries recorded in another
    // currency than the books'; empty when there are none.
    Q_PROPERTY(QString leftOut READ leftOut NOTIFY changed)
    Q_PROPERTY(QString collected READ collected NOTIFY changed)
    Q_PROPERTY(QString credits READ credits NOTIFY changed)
    // "Estimated GST payable" (a net of 0 or more) or "Estimated GST refund", and its amount.
    Q_PROPERTY(QString netTitle READ netTitle NOTIFY changed)
    Q_PROPERTY(QString netAmount READ netAmount NOTIFY changed)
    // What the quarter's figures are: "The BAS for Apr–Jun 2026: the GST on the sales and purchases
    // dated in that quarter."
    Q_PROPERTY(QString quarterHeading READ quarterHeading NOTIFY changed)
    // What is owed to the tax office as the books stand, all quarters together, less what was paid
    // to it (BookFigures::salesTaxOwed, the figure safe to spend holds back): "GST owed to the ATO
    // now" or "GST refund due from the ATO now", the amount, and a sentence saying what it counts.
    Q_PROPERTY(QString owedTitle READ owedTitle NOTIFY changed)
    Q_PROPERTY(QString owedAmount READ owedAmount NOTIFY changed)
    Q_PROPERTY(QString owedNote READ owedNote NOTIFY changed)
    // "Record payment", or "Record refund" while a refund is due; offered only in business use.
    Q_PROPERTY(QString recordText READ recordText NOTIFY changed)
    Q_PROPERTY(bool canRecord READ canRecord NOTIFY changed)
    // Per row: title, badge ("3 to review", "Done", "Not tracked yet"), state ("warn", "done",
    // "untracked"), opens.
    Q_PROPERTY(vorstel::RowListModel* checklist READ checklist CONSTANT)
    // Per row: label, meaning, value.
    Q_PROPERTY(vorstel::RowListModel* basRows READ basRows CONSTANT)
    Q_PROPERTY(QStringList filters READ filters CONSTANT)
    Q_PROPERTY(QString filter READ filterText WRITE setFilterText NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    // Per shown line: lineId, day, title, source, type, amount, gst, status, attention.
    Q_PROPERTY(vorstel::RowListModel* lines READ lines CONSTANT)
    Q_PROPERTY(QString resultsText READ resultsText NOTIFY changed)
    // Per row: label, value.
    Q_PROPERTY(vorstel::RowListModel* settingRows READ settingRows CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // True while the summary is being written, off the window's thread.
    Q_PROPERTY(bool exporting READ exporting NOTIFY changed)
public:
    explicit GstPageModel(QObject* parent = nullptr);
    explicit GstPageModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    QStringList tabs() const;
    QString returnTab() const;
    QVariantMap words() const;
    QString pageTitle() const { return words().value(QStringLiteral("title")).toString(); }
    QString pageSubtitle() const { return words().value(QStringLiteral("subtitle")).toString(); }
    QString prepareText() const { return words().value(QStringLiteral("prepare")).toString(); }
    QString collectedLabel() const { return words().value(QStringLiteral("collectedLabel")).toString(); }
    QString creditsLabel() const { return words().value(QStringLiteral("creditsLabel")).toString(); }
    QString caption() const { return words().value(QStringLiteral("caption")).toString(); }
    QString checklistHeading() const { return words().value(QStringLiteral("checklistHeading")).toString(); }
    QString returnNote() const { return words().value(QStringLiteral("returnNote")).toString(); }
    QString taxColumn() const { return words().value(QStringLiteral("taxColumn")).toString(); }
    QString historyPayable() const { return words().value(QStringLiteral("historyPayable")).toString(); }
    QString historyNote() const { return words().value(QStringLiteral("historyNote")).toString(); }
    QString historyFiled() const { return words().value(QStringLiteral("historyFiled")).toString(); }
    const TaxReturn& taxReturn() const { return return_; }
    GstTab tab() const { return tab_; }
    QString tabText() const;
    // A tab by its label.
    void setTabText(const QString& tab);
    // "Prepare BAS": opens the return's tab.
    Q_INVOKABLE void prepareBas();

    QStringList periods() const;
    QString periodLabel() const;
    // One of the offered labels; any other changes nothing.
    void setPeriodLabel(const QString& label);
    const GSTPeriod& period() const { return period_; }
    const GSTSummary& summary() const { return summary_; }
    QString status() const;
    QString due() const;
    QString leftOut() const;
    QString collected() const;
    QString credits() const;
    QString netTitle() const;
    QString netAmount() const;
    QString quarterHeading() const;
    double owed() const { return owed_; }
    QString owedTitle() const;
    QString owedAmount() const;
    QString owedNote() const;
    QString recordText() const;
    bool canRecord() const;
    RowListModel* checklist() { return &checkRows_; }
    // A checklist row with something to review opens the Transactions tab on "Needs attention".
    Q_INVOKABLE void openCheck(int row);
    RowListModel* basRows() { return &basRows_; }

    QStringList filters() const;
    QString filterText() const;
    void setFilterText(const QString& filter);
    QString search() const { return search_; }
    void setSearch(const QString& search);
    RowListModel* lines() { return &lineRows_; }
    QString resultsText() const;
    RowListModel* settingRows() { return &settingRows_; }

    // The return's file: the period, then one line per row of the return.
    std::string basCsv() const;
    // "BAS Oct–Dec 2025.csv", "VAT return Oct–Dec 2025.csv".
    QString basFileName() const;
    // Asks where to save the BAS summary; nothing while one is being written.
    Q_INVOKABLE void exportBas();
    // Writes the summary as it stands now to `file` on the report export worker; `exporting`
    // until the outcome is back in `error`.
    void writeBas(const QUrl& file);
    bool exporting() const { return exporting_; }
    QString error() const { return error_; }
    Q_INVOKABLE void dismissError();

signals:
    void changed();

private:
    void refresh();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    GstTab tab_ = GstTab::overview;
    std::vector<GSTPeriod> periods_;
    GSTPeriod period_;
    GstFilter filter_ = GstFilter::all;
    QString search_;
    GSTSummary summary_;
    TaxReturn return_;
    double owed_ = 0;
    int shownLines_ = 0;
    QString error_;
    bool exporting_ = false;
    RowListModel checkRows_{{"title", "badge", "state", "opens"}};
    RowListModel basRows_{{"label", "meaning", "value"}};
    RowListModel lineRows_{{"lineId", "day", "title", "source", "type", "amount", "gst", "status", "attention"}};
    RowListModel settingRows_{{"label", "value"}};
    ScreenWork work_;
};

}  // namespace vorstel
