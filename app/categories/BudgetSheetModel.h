#pragma once
// BudgetSheetModel: the monthly budget sheet of a money-out category: its title, the amount field,
// what was spent on the category this month, "Cancel" or "Remove" and "Save".
//
// - Opening it fills the field with the budget as stored, with its cents when it has any ("250.75",
//   "200"), so saving it again unchanged keeps it; empty without a budget.
// - The field is read as it stands (readBudget): no grouping commas, no white space at the ends;
//   one decimal number above 0 that is still above 0 at whole cents, at most 10,000,000. "Save" is
//   enabled only then; the store keeps it rounded to cents under the lower-cased name, so "Coffee"
//   and "coffee" share one budget.
// - The left button reads "Remove" while the category has a budget (and removes it), else
//   "Cancel". Either closes the sheet; a store that refuses the change keeps the sheet open and
//   says why in the alert.
//
// Thread-safety: GUI thread only.

#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class BudgetSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString spentLine READ spentLine NOTIFY changed)
    Q_PROPERTY(QString leftText READ leftText NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // Why the store refused the last change: shown while the title is not empty.
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY changed)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY changed)

public:
    explicit BudgetSheetModel(QObject* parent = nullptr);
    explicit BudgetSheetModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    bool shown() const { return !category_.isEmpty(); }
    QString category() const { return category_; }
    QString title() const;
    QString text() const { return text_; }
    void setText(const QString& text);
    QString spentLine() const;
    QString leftText() const;
    bool canSave() const { return readBudget(text_.toStdString()).has_value(); }
    QString alertTitle() const { return alertTitle_; }
    QString alertMessage() const { return alertMessage_; }

    Q_INVOKABLE void open(const QString& category);
    // "Save": does nothing while the text is no budget.
    Q_INVOKABLE void save();
    // "Cancel" or "Remove".
    Q_INVOKABLE void leave();
    // Closes without a change (Escape).
    Q_INVOKABLE void close();
    Q_INVOKABLE void closeAlert();

    // A budget as typed: the amount rounded to cents, or nothing.
    static std::optional<double> readBudget(std::string_view text);
    // A stored budget in the field: "250.75", "12.50", "200".
    static QString budgetText(double budget);

signals:
    void servicesChanged();
    void changed();

private:
    std::optional<double> storedBudget() const;
    void refused(std::string_view why);

    QPointer<ScreenServices> services_;
    QString category_;
    QString text_;
    QString alertTitle_;
    QString alertMessage_;
};

}  // namespace vorstel
