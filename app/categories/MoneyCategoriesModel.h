#pragma once
// MoneyCategoriesModel: the money categories screen: the categories of money in and money out as
// the learning memory counts them (most used first, "Other" never listed), this month's spending
// against the monthly budget of each money-out category, and the add and rename sheet.
//
// - A money-out row's roles: `name`, `figure` ("$180 / $200", empty without a budget), `over`
//   (spent above a budget above 0), `progress` (spent ÷ budget, at most 1; 0 without one) and
//   `menu` (the row menu's items: "Set budget" or "Edit budget", "Rename", "Delete Column").
//   Money-in rows have `name` and `menu` only ("Rename", "Delete Column").
// - Names typed in are trimmed and capitalised ("  coffee BEANS" → "Coffee Beans"); a name that
//   is blank after trimming cannot be confirmed. "Other" is the memory's own and never counted.
// - A rename moves the name's count in the memory and re-files the entries of that direction in
//   any letter case through the store (renameCategory: each an ordinary edit, a budget going with
//   its name); entries in a closed period keep the old name, and an alert says how many. "Delete
//   Column" only drops the name from the list: entries and budgets stay as they are.
// - The lists follow the books (a recorded entry counts a use); the memory tells nobody of its own
//   changes, so the model reads it again after each of its own.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Transaction.h"
#include "store/AccountingStore.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class MoneyCategoriesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::RowListModel* moneyIn READ moneyIn CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* moneyOut READ moneyOut CONSTANT)
    Q_PROPERTY(QString moneyInHeader READ moneyInHeader NOTIFY listsChanged)
    Q_PROPERTY(QString moneyOutHeader READ moneyOutHeader NOTIFY listsChanged)
    // The add or rename sheet: shown while `sheetShown`.
    Q_PROPERTY(bool sheetShown READ sheetShown NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetPlaceholder READ sheetPlaceholder NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetConfirmText READ sheetConfirmText NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetText READ sheetText WRITE setSheetText NOTIFY sheetChanged)
    Q_PROPERTY(bool sheetCanConfirm READ sheetCanConfirm NOTIFY sheetChanged)
    // The result alert: shown while the title is not empty.
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)

public:
    explicit MoneyCategoriesModel(QObject* parent = nullptr);
    explicit MoneyCategoriesModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    RowListModel* moneyIn() { return &moneyIn_; }
    RowListModel* moneyOut() { return &moneyOut_; }
    QString moneyInHeader() const;
    QString moneyOutHeader() const;
    bool sheetShown() const { return sheet_ != Sheet::none; }
    QString sheetTitle() const;
    QString sheetPlaceholder() const;
    QString sheetConfirmText() const;
    QString sheetText() const { return sheetText_; }
    void setSheetText(const QString& text);
    bool sheetCanConfirm() const { return !cleanName(sheetText_).isEmpty(); }
    QString alertTitle() const { return alertTitle_; }
    QString alertMessage() const { return alertMessage_; }

    // "Add Money In category" / "Add Money Out category": the add sheet with an empty field.
    Q_INVOKABLE void openAdd(bool income);
    // A row's "Rename": the rename sheet with the name in its field.
    Q_INVOKABLE void openRename(const QString& name, bool income);
    // "Add" or "Save": does nothing while the field is blank; otherwise adds or renames, and closes.
    Q_INVOKABLE void confirmSheet();
    Q_INVOKABLE void cancelSheet();
    // A row's "Delete Column".
    Q_INVOKABLE void remove(const QString& name, bool income);
    Q_INVOKABLE void closeAlert();
    // Reads the memory and the books again.
    Q_INVOKABLE void refresh();

    // A typed name as the memory counts it: trimmed, capitalised.
    static QString cleanName(const QString& typed);
    // The row's figure, whole units rounded half away from zero, no grouping: "$180 / $200".
    static QString budgetFigure(double spent, double limit, const std::string& sign);
    // Re-files the entries of one direction named `oldName` in any letter case under `newName`,
    // each an ordinary edit; money out through the store's rename, which moves the budget too. The
    // result is how many a closed period kept under the old name; a read-only book refuses.
    static Result<std::size_t, StoreRefusal> refile(AccountingStore& store, const std::string& oldName,
                                                    const std::string& newName, TransactionType type);
    // What a rename says of the entries a closed period kept under the old name; empty for none.
    static QString keptOldName(std::size_t kept, const QString& oldName);

signals:
    void servicesChanged();
    void listsChanged();
    void sheetChanged();
    void alertChanged();

private:
    enum class Sheet { none, add, rename };
    void showAlert(QString title, QString message);
    void rename(const QString& newName);

    QPointer<ScreenServices> services_;
    QMetaObject::Connection watch_;
    RowListModel moneyIn_{{"name", "menu"}};
    RowListModel moneyOut_{{"name", "figure", "over", "progress", "menu"}};
    Sheet sheet_ = Sheet::none;
    TransactionType sheetType_ = TransactionType::expense;
    QString renaming_;
    QString sheetText_;
    QString alertTitle_;
    QString alertMessage_;
};

}  // namespace vorstel
