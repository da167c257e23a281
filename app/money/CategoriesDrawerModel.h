#pragma once
// CategoriesDrawerModel: the "Categories" drawer of the transactions page. It lists the expense
// categories (the store's `categories(expense)`: the built-in ones, the other names in use, then
// "Other"), each with how many expense entries carry it (voided ones too) and their total, and
// lets the person rename a category in use (onto an existing name: the two merge) and set its
// monthly budget.
//
// - Typing keeps a pending text per row; Return in a field commits that field. `commitAll` (the
//   drawer calls it once before it closes or the page goes) commits every typed budget of the
//   rows in order, then every pending rename of the rows as they are then, in order, each against
//   the books the earlier ones left.
// - A rename goes through TransactionOperations::renameCategory (trimmed; a blank name is refused and the
//   field shows the name again). Entries the closed period keeps are said in `note`.
// - A budget text loses its "," and must be one decimal number as typed: above 0 it is stored
//   (rounded to cents), empty, 0 or below removes the budget. Any other text keeps the stored
//   budget and marks the field with `kUnreadableBudget`. The typed text stays in the field until
//   the drawer is made anew, which shows the stored budget as "1200.00". Budgets are the store's,
//   keyed by the lower-cased name, so "meals" and "Meals" share one.
//
// Thread-safety: GUI thread only.

#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class CategoriesDrawerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // name, renamable (entries carry it), caption ("3 entries · $1,234.50", "No entries yet"),
    // renameText, budgetText, budgetProblem (empty or kUnreadableBudget).
    Q_PROPERTY(vorstel::RowListModel* rows READ rowList CONSTANT)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
public:
    static constexpr std::string_view kExplanation =
        "Renaming to an existing name merges the two. Amounts don't change.";
    static constexpr std::string_view kUnreadableBudget = "Enter a number such as 1200";

    explicit CategoriesDrawerModel(QObject* parent = nullptr);
    explicit CategoriesDrawerModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    RowListModel* rowList() { return &rows_; }
    QString note() const { return note_; }

    // What a budget text stores: a number (above 0 sets, else removes), none to remove it; an
    // unreadable text gives nothing at all (the outer optional).
    static std::optional<std::optional<double>> readBudget(std::string_view text);

    Q_INVOKABLE void setRenameText(const QString& name, const QString& text);
    Q_INVOKABLE void setBudgetText(const QString& name, const QString& text);
    Q_INVOKABLE void commitRename(const QString& name);
    Q_INVOKABLE void commitBudget(const QString& name);
    // Budgets first, then renames, each in row order.
    Q_INVOKABLE void commitAll();

signals:
    void servicesChanged();
    void noteChanged();

private:
    void refresh();
    QStringList names() const;

    QPointer<ScreenServices> services_;
    std::map<QString, QString> renames_;
    std::map<QString, QString> budgets_;
    std::map<QString, bool> unreadable_;
    QString note_;
    RowListModel rows_{{"name", "renamable", "caption", "renameText", "budgetText", "budgetProblem"}};
};

}  // namespace vorstel
