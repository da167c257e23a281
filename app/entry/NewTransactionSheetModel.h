#pragma once
// NewTransactionSheetModel: the rules of the form-style "Add transaction" sheet, which records one
// expense, one income or a transfer between two of the person's own accounts. QML lays the form
// out and writes what the person types into the properties; reading the amount, the GST part, the
// notes, the accounts offered and saving through the store happen here.
//
// Saving an expense or income adds one manual entry; an expense in business books is tax
// deductible, and "Includes GST" there records the GST part at the books' rate. A transfer moves
// the amount between two accounts in use (archived ones are not offered). When the store refuses
// (a closed period, read-only books …) the sheet stays open with what was typed and `saveError`
// says why. "Save & add another" empties the entry fields and keeps the kind, category, date and
// accounts.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "model/Transaction.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class NewTransactionSheetModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY formChanged)

    // The fields as typed.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)  // "Expense", "Income", "Transfer"
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY formChanged)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY formChanged)
    // "No GST" or "Includes GST", in the book's word for its tax ("No VAT"): until the person
    // chooses, what the books' rule gives the category.
    Q_PROPERTY(QString gst READ gst WRITE setGst NOTIFY formChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY formChanged)
    Q_PROPERTY(QString newCategory READ newCategory WRITE setNewCategory NOTIFY formChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY formChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(QString fromId READ fromId WRITE setFromId NOTIFY formChanged)
    Q_PROPERTY(QString toId READ toId WRITE setToId NOTIFY formChanged)

    // What the form shows.
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QStringList gstOptions READ gstOptions NOTIFY formChanged)
    Q_PROPERTY(bool showGst READ showGst NOTIFY formChanged)
    // The tax the entry will carry: "includes $50.00 GST" or "GST-free" (EntryTax; "No GST" marks
    // the entry GST-free, "Includes GST" takes the business's rate whatever the category); empty
    // while the business charges no tax.
    Q_PROPERTY(QString gstText READ gstText NOTIFY formChanged)
    Q_PROPERTY(bool transfer READ isTransfer NOTIFY formChanged)
    // "" ("Select category"), the categories of the kind, "+ New category".
    Q_PROPERTY(QStringList categoryOptions READ categoryOptions NOTIFY formChanged)
    Q_PROPERTY(QStringList categoryTitles READ categoryTitles NOTIFY formChanged)
    Q_PROPERTY(bool addingCategory READ addingCategory NOTIFY formChanged)
    // "" ("Choose account") and the ids of the accounts in use; their titles.
    Q_PROPERTY(QStringList accountOptions READ accountOptions NOTIFY formChanged)
    Q_PROPERTY(QStringList accountTitles READ accountTitles NOTIFY formChanged)
    Q_PROPERTY(bool transferPossible READ transferPossible NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    // kAmountProblem while something is typed that cannot be saved; empty otherwise.
    Q_PROPERTY(QString amountProblem READ amountProblem NOTIFY formChanged)
    // Why the last save did not go through; empty otherwise.
    Q_PROPERTY(QString saveError READ saveError NOTIFY formChanged)

public:
    static constexpr std::string_view kExpense = "Expense";
    static constexpr std::string_view kIncome = "Income";
    static constexpr std::string_view kTransfer = "Transfer";
    static constexpr std::string_view kNewCategory = "+ New category";
    static constexpr std::string_view kTransferNote =
        "Moving money between your own accounts. It isn't counted as money in or out.";
    static constexpr std::string_view kTooFewAccounts =
        "A transfer needs two accounts. Add them in Workspace \u203A Accounts first.";

    explicit NewTransactionSheetModel(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    QString kind() const { return kind_; }
    // Another kind empties the category; any text but the three kinds changes nothing.
    void setKind(const QString& kind);
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString amountText() const { return amountText_; }
    void setAmountText(const QString& text);
    // The choice in the book's word for its tax ("No GST", "No VAT", "No sales tax").
    QString gst() const;
    void setGst(const QString& choice);
    QString category() const { return category_; }
    void setCategory(const QString& category);
    QString newCategory() const { return newCategory_; }
    void setNewCategory(const QString& name);
    QDateTime date() const;
    void setDate(const QDateTime& date);
    QString reference() const { return reference_; }
    void setReference(const QString& reference);
    QString notes() const { return notes_; }
    void setNotes(const QString& notes);
    QString fromId() const { return fromId_; }
    void setFromId(const QString& id);
    QString toId() const { return toId_; }
    void setToId(const QString& id);

    QStringList kinds() const;
    QStringList gstOptions() const;
    QString gstText() const;
    bool showGst() const { return !personal(); }
    bool isTransfer() const { return kind_ == QLatin1String(kTransfer.data()); }
    QStringList categoryOptions() const;
    QStringList categoryTitles() const;
    bool addingCategory() const { return category_ == QLatin1String(kNewCategory.data()); }
    // The category saved: the new name with spaces and tabs trimmed, or the chosen one.
    QString resolvedCategory() const;
    QStringList accountOptions() const;
    QStringList accountTitles() const;
    bool transferPossible() const { return accountOptions().size() > 2; }
    // The amount in cents-rounded form; none while it cannot be saved.
    std::optional<double> amount() const;
    bool canSave() const;
    QString amountProblem() const;
    QString saveError() const { return saveError_; }
    // "Ref: <reference>" and the notes, those not empty, joined by " · "; none when both are empty.
    std::optional<std::string> composedNotes() const;

    // Saves what the form holds. True when saved: with `addAnother` the entry fields are emptied,
    // otherwise `closeRequested` follows. False when the form cannot be saved or the store refused.
    Q_INVOKABLE bool save(bool addAnother);

signals:
    void formChanged();
    // The sheet should close (a save without "add another").
    void closeRequested();
    // An entry or a transfer was recorded.
    void saved();

private:
    bool personal() const;
    // A choice's label in the book's word; `gst_` keeps the choice as "No GST" or "Includes GST".
    QString worded(const QString& choice) const;
    // "No GST" or "Includes GST" in the form's own words: the person's pick, else the rule's.
    QString formChoice() const;
    TransactionType type() const;
    void edited();

    QPointer<ScreenServices> services_;
    QString kind_ = QString::fromLatin1(kExpense.data());
    QString title_;
    QString amountText_;
    QString gst_ = QStringLiteral("Choose");
    QString category_;
    QString newCategory_;
    Date date_;
    QString reference_;
    QString notes_;
    QString fromId_;
    QString toId_;
    QString saveError_;
};

}  // namespace vorstel
