#pragma once
// AddTransactionPanelModel: the state and rules of the desktop entry form that records one money-in
// or money-out entry, or corrects an existing one. QML lays the form out and writes what the
// person types into the properties; everything else (reading the amount, GST pricing, the split
// check, the sentences under the fields, saving through the store) happens here.
//
// Made either by QML (set `services`, `editingId`, `initialType` and `hasBills`; the form is
// filled when the component is complete) or by C++ through the second constructor.
//
// A new entry can be filled from a receipt or bill (a PDF or a picture): its text is read off the
// main thread (the document's own text, else text recognition) and the amount, payee, category,
// date and GST found in it go into the fields, which stay editable; nothing is saved by reading.
//
// The store may refuse a record (a locked date, read-only books, an amount it cannot hold): the
// form then stays as typed and `saveError` says why. A split is checked line by line before any
// line is saved, so a refusal normally comes before anything is written.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/BillPDFReader.h"
#include "capture/ParsedDocument.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/FinancialAccount.h"
#include "model/Transaction.h"
#include "money/GSTChoice.h"
#endif
#include "shell/ScreenServices.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

// One line of a split entry: a category and an amount as typed, both empty on a new line.
struct Split {
    Uuid id;
    QString category;
    QString amount;
};

// The split lines for QML: roles `lineId`, `category`, `amount`. Changed only by the panel model.
class SplitListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the entry form")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit SplitListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(lines_.size()); }
    const std::vector<Split>& lines() const { return lines_; }
    void setLines(std::vector<Split> lines);
    void append(Split line);
    // Sets one line's text; false for a row outside the list.
    bool setCategory(int row, const QString& category);
    bool setAmount(int row, const QString& amount);

signals:
    void countChanged();

private:
    std::vector<Split> lines_;
};

class AddTransactionPanelModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the opener before the form is filled.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY openerChanged)
    Q_PROPERTY(QString editingId READ editingId WRITE setEditingId NOTIFY openerChanged)
    Q_PROPERTY(QString initialType READ initialType WRITE setInitialType NOTIFY openerChanged)
    Q_PROPERTY(bool hasBills READ hasBills WRITE setHasBills NOTIFY openerChanged)

    // The fields as typed.
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY formChanged)  // "expense" or "income"
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    // A GSTChoice in the book's word for its tax: for a new entry, what the books' rule gives its
    // category (includes the tax for a category that carries it, in books registered for it; "No
    // GST" otherwise) until the person chooses; "Choose" only for a correction of a record that
    // holds no tax.
    Q_PROPERTY(QString gst READ gst WRITE setGst NOTIFY formChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY formChanged)
    Q_PROPERTY(QString newCategory READ newCategory WRITE setNewCategory NOTIFY formChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(QString supplier READ supplier WRITE setSupplier NOTIFY formChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY formChanged)
    // Where money out came from: one of the person's accounts by name (the first offered by default),
    // or "Personal funds"; while the books have no account, a PaymentSource raw value.
    Q_PROPERTY(QString paidFrom READ paidFrom WRITE setPaidFrom NOTIFY formChanged)
    Q_PROPERTY(bool showMore READ showMore WRITE setShowMore NOTIFY formChanged)
    Q_PROPERTY(bool splitOn READ splitOn WRITE setSplitOn NOTIFY formChanged)
    Q_PROPERTY(bool confirmDiscard READ confirmDiscard WRITE setConfirmDiscard NOTIFY formChanged)
    Q_PROPERTY(vorstel::SplitListModel* splits READ splits CONSTANT)

    // What the form shows, worked out from the fields.
    Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY formChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY formChanged)
    Q_PROPERTY(QStringList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QStringList gstOptions READ gstOptions NOTIFY formChanged)
    // "includes $50.00 GST" or "GST-free" for the amount as typed; empty while the books charge no
    // tax, the amount does not read or the entry is split.
    Q_PROPERTY(QString gstNote READ gstNote NOTIFY formChanged)
    Q_PROPERTY(QStringList paidFromOptions READ paidFromOptions NOTIFY formChanged)
    Q_PROPERTY(QStringList categoryOptions READ categoryOptions NOTIFY formChanged)
    Q_PROPERTY(QStringList splitCategoryOptions READ splitCategoryOptions NOTIFY formChanged)
    Q_PROPERTY(bool addingCategory READ addingCategory NOTIFY formChanged)
    Q_PROPERTY(bool showSplitEditor READ showSplitEditor NOTIFY formChanged)
    Q_PROPERTY(bool showSplitToggle READ showSplitToggle NOTIFY formChanged)
    Q_PROPERTY(bool showBillsLink READ showBillsLink NOTIFY formChanged)
    Q_PROPERTY(bool showPaidFrom READ showPaidFrom NOTIFY formChanged)
    Q_PROPERTY(bool showPersonalNote READ showPersonalNote NOTIFY formChanged)
    Q_PROPERTY(QString splitStatus READ splitStatus NOTIFY formChanged)
    Q_PROPERTY(bool splitStatusWarning READ splitStatusWarning NOTIFY formChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY formChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY formChanged)

    // One sentence under each field that holds what cannot be saved; empty while the field is fine
    // or untouched (a field's sentence shows once the person typed in it or pressed a Save button).
    Q_PROPERTY(QString titleError READ titleError NOTIFY formChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY formChanged)
    Q_PROPERTY(QString categoryError READ categoryError NOTIFY formChanged)
    Q_PROPERTY(QString newCategoryError READ newCategoryError NOTIFY formChanged)
    Q_PROPERTY(QString splitError READ splitError NOTIFY formChanged)
    // Why the last save did not go through (under the buttons); empty otherwise.
    Q_PROPERTY(QString saveError READ saveError NOTIFY formChanged)

    // Reading a receipt into a new entry: offered, in progress, and what the last reading says
    // when it found too little (empty otherwise).
    Q_PROPERTY(bool canReadDocument READ canReadDocument NOTIFY formChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
    Q_PROPERTY(QString readNote READ readNote NOTIFY readingChanged)

public:
    static constexpr std::string_view kNewCategory = "+ New category";
    static constexpr std::string_view kReadTooLittle = "Couldn't read enough. Enter manually.";
    static constexpr std::string_view kDocumentFilter = "PDF, JPEG or PNG (*.pdf *.jpg *.jpeg *.png)";
    static constexpr std::string_view kPersonalNote =
        "You paid personally. This is booked as money the business owes you (owner equity), and business cash is "
        "unchanged.";

    // What a typed amount lacks before it can be saved.
    enum class AmountProblem { none, empty, unreadable, notPositive, belowOneCent, tooLarge };

    // What save() did.
    enum class SaveOutcome {
        closed,   // saved; the opener is told to close the form
        reset,    // saved; the form is empty for the next entry
        refused,  // the store refused; nothing typed was lost and `saveError` says why
        invalid,  // the form cannot be saved as it is; the sentences under the fields show
    };
    Q_ENUM(SaveOutcome)

    explicit AddTransactionPanelModel(QObject* parent = nullptr);
    // Filled at once: a correction of `editingId` when given, else a new entry of `initialType`.
    AddTransactionPanelModel(ScreenServices& services, std::optional<Uuid> editingId, TransactionType initialType,
                             bool hasBills, QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { begin(); }

    // ---- The rules, also used by the tests on their own ----

    // Every "," removed, then the whole text read as a decimal number (no trimming, no signs of
    // currency); only a finite number above 0 counts.
    static std::optional<double> parse(std::string_view text);
    // Whether the amount text can be stored under `gst` at `taxRate`: readable, above 0, at least a
    // cent once priced, and small enough to be held in cents (its total and its tax).
    static AmountProblem checkAmount(std::string_view text, GSTChoice gst, double taxRate);
    // "Supplier: x", "Ref: y" and the notes, those not empty, joined by " · "; nothing when none.
    static std::optional<std::string> composedNotes(std::string_view supplier, std::string_view reference,
                                                    std::string_view notes);

    // ---- Opener ----
    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString editingId() const { return editingId_; }
    void setEditingId(const QString& id);
    QString initialType() const { return QString::fromUtf8(rawValue(initialType_).data()); }
    void setInitialType(const QString& type);
    bool hasBills() const { return hasBills_; }
    void setHasBills(bool hasBills);

    // ---- Fields ----
    QString type() const { return QString::fromUtf8(rawValue(type_).data()); }
    // Another type empties the category. Any text but "expense" and "income" changes nothing.
    void setType(const QString& type);
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString amount() const { return amount_; }
    void setAmount(const QString& amount);
    QString gst() const;
    // Any choice offered; "Choose" and unknown texts change nothing.
    void setGst(const QString& raw);
    QString category() const { return category_; }
    void setCategory(const QString& category);
    QString newCategory() const { return newCategory_; }
    void setNewCategory(const QString& name);
    QDateTime date() const;
    void setDate(const QDateTime& date);
    QString notes() const { return notes_; }
    void setNotes(const QString& notes);
    QString supplier() const { return supplier_; }
    void setSupplier(const QString& supplier);
    QString reference() const { return reference_; }
    void setReference(const QString& reference);
    QString paidFrom() const;
    void setPaidFrom(const QString& raw);
    bool showMore() const { return showMore_; }
    void setShowMore(bool on);
    bool splitOn() const { return splitOn_; }
    void setSplitOn(bool on);
    bool confirmDiscard() const { return confirmDiscard_; }
    void setConfirmDiscard(bool on);
    SplitListModel* splits() { return &splits_; }

    Q_INVOKABLE void addSplitLine();
    Q_INVOKABLE void setSplitCategory(int row, const QString& category);
    Q_INVOKABLE void setSplitAmount(int row, const QString& amount);

    // ---- Derived ----
    bool editing() const { return editingId_.size() > 0; }
    QString headerTitle() const;
    QString saveTitle() const;
    QStringList typeOptions() const;
    // "No GST", "Includes GST", "Plus GST".
    QStringList gstOptions() const;
    QString gstNote() const;
    QStringList paidFromOptions() const;
    // "", the store's categories of the type, "+ New category".
    QStringList categoryOptions() const;
    // "", the store's categories of the type (no new category here).
    QStringList splitCategoryOptions() const;
    bool addingCategory() const { return category_ == QLatin1String(kNewCategory.data()); }
    // The category saved: the new name with spaces and tabs trimmed, or the chosen one.
    QString resolvedCategory() const;
    bool showSplitEditor() const { return splitOn_ && !editing(); }
    bool showSplitToggle() const { return !editing() && type_ == TransactionType::expense; }
    bool showBillsLink() const { return type_ == TransactionType::expense && !editing() && hasBills_; }
    bool showPaidFrom() const { return type_ == TransactionType::expense; }
    bool showPersonalNote() const { return showPaidFrom() && paidFrom_ == PaymentSource::personal; }
    // parse(amount).
    std::optional<double> value() const { return parse(amount_.toStdString()); }
    // The sum of the split lines whose amount reads.
    double splitSum() const;
    bool splitBalanced() const;
    // "Balanced", "$0.01 left to allocate" or "$0.01 over"; empty while the amount does not read.
    QString splitStatus() const;
    bool splitStatusWarning() const;
    bool valid() const;
    bool dirty() const { return !editing() && (!title_.isEmpty() || !amount_.isEmpty()); }

    QString titleError() const;
    QString amountError() const;
    QString categoryError() const;
    QString newCategoryError() const;
    QString splitError() const;
    QString saveError() const { return saveError_; }

    bool canReadDocument() const { return services_ && !editing(); }
    bool reading() const { return reading_; }
    QString readNote() const { return readNote_; }
    QStringList documentFilters() const;

    // ---- Actions ----
    // Saves the form (a correction, one entry, or one entry per split line). With `addAnother` a
    // new entry is followed by an empty form that keeps the type, date, payment source and the
    // details section; otherwise `closeRequested` is emitted. Nothing is saved unless `valid`.
    Q_INVOKABLE vorstel::AddTransactionPanelModel::SaveOutcome save(bool addAnother);
    // Closes at once, unless a new entry has something typed: then asks first (`confirmDiscard`).
    Q_INVOKABLE void cancel();
    // The answer "Discard" to the question: closes without saving.
    Q_INVOKABLE void discard();
    // Reads a receipt or bill file into the form; `readingChanged` tells when it is done. Ignored
    // while another reading runs and when correcting an entry.
    Q_INVOKABLE void readDocument(const QUrl& file);
    // Asks the person for the file (the services' file chooser, where receipts were last picked)
    // and reads it.
    Q_INVOKABLE void chooseDocument();
    // Puts what was read from a document into the fields: an amount above 0 (two decimals), the
    // payee as the description, a category the form offers, the date, and for money out "Includes
    // GST" or "No GST" by the GST printed. Neither an amount nor a payee: `readNote` says so.
    void applyReading(const ParsedDocument& document);

signals:
    void openerChanged();
    void formChanged();
    // The opener should hide the form.
    void closeRequested();
    void readingChanged();

private:
    // The book's tax in a sentence ("GST", "VAT", "sales tax"), for the choices' labels.
    std::string_view taxWord() const;
    // Fills the form from the opener's values.
    void begin();
    double taxRate() const;
    // The choice an entry of `category` is priced under: the person's, else the books' rule.
    GSTChoice gstChoice(const QString& category) const;
    // The store's categories for the form's type. They take a walk over every entry of the books,
    // and the lists are read on every keystroke, so they are kept until the books change.
    const std::vector<std::string>& storeCategories() const;
    // After a change the person made: the last save's sentence no longer applies.
    void edited();
    void resetForNextEntry();
    std::vector<Split> freshLines() const;
    bool linesSaveable() const;
    SaveOutcome saveCorrection();
    SaveOutcome saveNew(bool addAnother);
    void documentRead(BillPDFReader::TextResult result);

    QPointer<ScreenServices> services_;
    QString editingId_;
    TransactionType initialType_ = TransactionType::expense;
    bool hasBills_ = false;
    bool begun_ = false;
    std::optional<Transaction> editingRecord_;
    mutable std::optional<std::pair<TransactionType, std::vector<std::string>>> categoriesCache_;

    TransactionType type_ = TransactionType::expense;
    QString title_;
    QString amount_;
    GSTChoice gst_ = GSTChoice::notSet;
    bool gstChosen_ = false;  // false: gst_ is not read, the books' rule decides
    QString category_;
    QString newCategory_;
    Date date_;
    QString notes_;
    QString supplier_;
    QString reference_;
    PaymentSource paidFrom_ = PaymentSource::bank;
    std::optional<Uuid> paidFromAccount_;  // the account chosen, while the books have one
    // The books' accounts in use, in their order: what "Paid from" offers before "Personal funds".
    std::vector<const FinancialAccount*> usableAccounts() const;
    // The first account offered, for a new entry; nothing while the books have none.
    std::optional<Uuid> firstAccount() const;
    bool showMore_ = false;
    bool splitOn_ = false;
    bool confirmDiscard_ = false;
    SplitListModel splits_;

    // Which sentences may show: the field was typed in, or a Save button was pressed.
    bool titleTouched_ = false;
    bool amountTouched_ = false;
    bool categoryTouched_ = false;
    bool newCategoryTouched_ = false;
    bool splitTouched_ = false;
    bool saveAttempted_ = false;
    QString saveError_;
    bool reading_ = false;
    QString readNote_;
};

}  // namespace vorstel
