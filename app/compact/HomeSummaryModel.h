#pragma once
// HomeSummaryModel: the month at a glance at the top of the compact home: the greeting, what was
// kept in the chosen month (money in minus money out) with its change against the month before,
// six month columns (five months ago to this one) of which a click chooses one, and the month's
// money in, money out and, for a business book, the tax to set aside. Every figure is the store's
// month figures (figures/MonthFigures.h) of the chosen month, worked out again on every change of
// the books; the model writes nothing.
//
// - Greeting: "Good morning" up to 11:59, "Good afternoon" from 12:00 to 16:59, "Good evening"
//   from 17:00, with ", " and the first word of the signed-in person's name when there is one.
// - Change: (kept − kept the month before) ÷ |kept the month before|, none when the month before
//   kept exactly 0; shown as "↑ 12%" (or "↓ 12%" for a fall, in the warning colour), the percent
//   rounded with halves away from zero.
// - Columns: each as high as its month's |kept| × 72 ÷ the largest |kept| of the six (at least 1),
//   never lower than 8.
//
// Thread-safety: GUI thread only.

#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class HomeSummaryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(int selected READ selected WRITE select NOTIFY figuresChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY figuresChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY figuresChanged)
    Q_PROPERTY(QString keptText READ keptText NOTIFY figuresChanged)
    Q_PROPERTY(bool hasChange READ hasChange NOTIFY figuresChanged)
    Q_PROPERTY(bool changeUp READ changeUp NOTIFY figuresChanged)
    Q_PROPERTY(QString changeText READ changeText NOTIFY figuresChanged)
    Q_PROPERTY(QString monthText READ monthText NOTIFY figuresChanged)
    // Oldest first: maps of monthsAgo, label ("Dec"), accessibleName ("December, kept $1,240"),
    // barHeight and selected.
    Q_PROPERTY(QVariantList months READ months NOTIFY figuresChanged)
    Q_PROPERTY(QString incomeText READ incomeText NOTIFY figuresChanged)
    Q_PROPERTY(QString expensesText READ expensesText NOTIFY figuresChanged)
    Q_PROPERTY(bool showsTax READ showsTax NOTIFY figuresChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY figuresChanged)

public:
    static constexpr int kMonths = 6;
    static constexpr double kTallest = 72;
    static constexpr double kLowest = 8;

    explicit HomeSummaryModel(QObject* parent = nullptr) : QObject(parent) {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    int selected() const { return selected_; }
    // A column's click: its month, 0 (this month) to 5.
    Q_INVOKABLE void select(int monthsAgo);

    QString greeting() const;
    QString subtitle() const;
    QString keptText() const;
    std::optional<double> change() const;
    bool hasChange() const { return change().has_value(); }
    bool changeUp() const { return change().value_or(0) >= 0; }
    QString changeText() const;
    QString monthText() const;
    QVariantList months() const;
    QString incomeText() const;
    QString expensesText() const;
    bool showsTax() const;
    QString taxText() const;

    // The greeting at `hour` (0 to 23) for a person of this name (none: no name).
    static QString greetingFor(int hour, const std::optional<std::string>& name);

signals:
    void servicesChanged();
    void figuresChanged();

private:
    QString money(double amount) const;

    QPointer<ScreenServices> services_;
    QMetaObject::Connection watch_;
    int selected_ = 0;
};

}  // namespace vorstel
