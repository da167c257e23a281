#pragma once
// OverviewModel: everything the overview page shows, worked out from the store. The page only lays
// it out. Figures follow the chosen period (Week, Month or Year) for the net profit, Revenue and
// Expenses; cash, money owed, the tax reserve and the six-month chart are figures of the whole book.
// The "For You" card is the one observation of the books right now (language/ForYouInsight.h),
// with the sidebar section its action opens (none for appointments, which have no page).
//
// Thread-safety: GUI thread only.

// moc reads only the Qt parts; the core headers pull in library headers it cannot parse.
#ifndef Q_MOC_RUN
#endif
#include "shell/RowListModel.h"
#include "shell/StoreBridge.h"

#include <QObject>
#include <QStringList>

#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class LearningMemoryEngine;

class OverviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString businessName READ businessName NOTIFY figuresChanged)
    Q_PROPERTY(QStringList scopes READ scopes CONSTANT)
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QString netProfitCaption READ netProfitCaption NOTIFY figuresChanged)
    Q_PROPERTY(QString netProfit READ netProfit NOTIFY figuresChanged)
    Q_PROPERTY(vorstel::RowListModel* cards READ cards CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* months READ months CONSTANT)
    // The chart's scale: the largest gain and the largest loss among the six months, as shares
    // (0…1) of the largest absolute profit. They change whenever a month's profit does.
    Q_PROPERTY(double chartUpShare READ chartUpShare NOTIFY figuresChanged)
    Q_PROPERTY(double chartDownShare READ chartDownShare NOTIFY figuresChanged)
    Q_PROPERTY(vorstel::RowListModel* recent READ recent CONSTANT)
    Q_PROPERTY(bool forYouShown READ forYouShown NOTIFY figuresChanged)
    Q_PROPERTY(QString forYouHeadline READ forYouHeadline NOTIFY figuresChanged)
    Q_PROPERTY(QString forYouExplanation READ forYouExplanation NOTIFY figuresChanged)
    Q_PROPERTY(QString forYouAction READ forYouAction NOTIFY figuresChanged)
    Q_PROPERTY(QString forYouSection READ forYouSection NOTIFY figuresChanged)
    // The compact view's workspace page the card's action opens instead ("coming_up", "recurring",
    // "appointments"); empty when it opens a sidebar section or nothing.
    Q_PROPERTY(QString forYouPage READ forYouPage NOTIFY figuresChanged)
public:
    static constexpr int kMonthsShown = 6;
    static constexpr int kRecentShown = 8;

    OverviewModel(StoreBridge& bridge, const LearningMemoryEngine& learning, std::string localeId,
                  QObject* parent = nullptr);

    QString businessName() const { return businessName_; }
    QStringList scopes() const;
    QString scope() const { return scope_; }
    // Takes "Week", "Month" or "Year"; any other text changes nothing.
    void setScope(const QString& scope);
    QString netProfitCaption() const;
    QString netProfit() const { return netProfit_; }
    // title, icon, value: Cash in bank, Owed to you, Revenue received and Expenses paid (with the
    // book's tax included: ", incl. GST"), Tax reserve, all time, and Bills due, next 30 days (the
    // bills safe to spend takes off: posted bills still owed and recurring costs in that window).
    RowListModel* cards() { return &cards_; }
    // Oldest month first. label ("Dec"), profit (number), amount (text; empty for exactly 0),
    // share (profit ÷ the largest absolute profit of the six, -1…1; 0 when all are 0).
    RowListModel* months() { return &months_; }
    double chartUpShare() const { return chartUpShare_; }
    double chartDownShare() const { return chartDownShare_; }
    // Newest first, at most eight: date ("12 Dec"), title, category, icon, income (bool), amount.
    RowListModel* recent() { return &recent_; }
    // The For You card: shown only when there is something to say.
    bool forYouShown() const { return !forYouHeadline_.isEmpty(); }
    QString forYouHeadline() const { return forYouHeadline_; }
    QString forYouExplanation() const { return forYouExplanation_; }
    // The action's label ("View activity →") and the section it opens; both empty when the card's
    // kind has no page to open.
    QString forYouAction() const { return forYouAction_; }
    QString forYouSection() const { return forYouSection_; }
    QString forYouPage() const { return forYouPage_; }

    // Works every figure out again (the store calls this through the bridge).
    void refresh();

signals:
    void scopeChanged();
    void figuresChanged();

private:
    void refreshPeriodFigures();

    void refreshForYou();

    StoreBridge& bridge_;
    const LearningMemoryEngine& learning_;
    std::string localeId_;
    QString scope_ = QStringLiteral("Month");
    QString businessName_;
    QString netProfit_;
    RowListModel cards_;
    RowListModel months_;
    double chartUpShare_ = 0;
    double chartDownShare_ = 0;
    RowListModel recent_;
    QString forYouHeadline_;
    QString forYouExplanation_;
    QString forYouAction_;
    QString forYouSection_;
    QString forYouPage_;
};

}  // namespace vorstel
