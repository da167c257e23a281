#pragma once
// BillFormModel: the rules of the bill form, where a supplier bill is written or a draft changed,
// then saved as a draft, created (saved and posted) or, for a new bill, created and paid in full.
// The form keeps only what was typed; the books change only through the store's bill operations,
// and a refusal shows one sentence under the fields while everything typed stays.
//
// - The numbers of a line (quantity, price, discount) are kept as typed and read in the person's
//   locale (BillTexts::number). A text that does not read, or a negative quantity or discount
//   (posting refuses them), marks its field invalid and disables the three buttons; an empty field
//   counts 0. The totals read at the book's current rate, the rate the post uses.
// - A new form makes its bill's id once: a retry after a refused post goes on with the draft it
//   already saved instead of leaving another one beside it.
// - Saving a draft that is already stored keeps the files it lists and whether it is archived.
// - A file attached here is stored in the receipts folder at once, linked when the bill is saved
//   and deleted on the receipt worker when the form is cancelled or the file replaced. The stored
//   copy is then read back (BillReader, off the GUI thread) and what it suggests fills only what
//   was not given: a supplier when none is typed, a number when none is, always the issue date (a
//   due date before it moves to 14 days after it), and the total on a single line without a price. Each attach starts a new reading; a
//   reading that ends after another file was attached, or after the form ended, changes nothing.
//
// The form ends by emitting `closed` (after a save or create, or on cancel); the host hides it.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/Bill.h"
#endif
#include "bills/BillReader.h"
#include "shell/ReceiptAttaching.h"
#include "shell/ScreenServices.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class BillFormModel;

// One line as typed.
struct BillFormLine {
    Uuid id = Uuid::random();
    QString description;
    QString quantity = QStringLiteral("1");
    QString price = QStringLiteral("0");
    QString discount = QStringLiteral("0");
    QString category;
    BillTax tax = BillTax::gstExclusive;
};

// The lines for QML. Roles: lineId, itemTitle ("Item", "Item 2"), removeLabel ("Remove item 2"),
// description, quantity, price, discount (as typed), quantityValid, priceValid, discountValid,
// category, tax ("GST exclusive"), detailsOpen, toggleTitle ("Less" or "Category, tax, discount").
// A change of one line tells its row only, so fields being typed in are not rebuilt.
class BillLineListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the bill form")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit BillLineListModel(const BillFormModel& form) : form_(form) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const;
    Q_INVOKABLE QVariant value(int row, const QString& role) const;

signals:
    void countChanged();

private:
    friend class BillFormModel;
    const BillFormModel& form_;
};

class BillFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Setting the services starts a new bill: issued now, due in 14 days.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // The id of a draft to change; setting it loads the stored bill.
    Q_PROPERTY(QString editingId READ editingId WRITE setEditingId NOTIFY formChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
    Q_PROPERTY(QString title READ title NOTIFY formChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY formChanged)

    Q_PROPERTY(QString supplier READ supplier WRITE setSupplier NOTIFY formChanged)
    Q_PROPERTY(QStringList supplierMatches READ supplierMatches NOTIFY formChanged)
    Q_PROPERTY(QDateTime issue READ issue WRITE setIssue NOTIFY formChanged)
    Q_PROPERTY(QDateTime due READ due WRITE setDue NOTIFY formChanged)
    Q_PROPERTY(vorstel::BillLineListModel* lines READ lines CONSTANT)
    Q_PROPERTY(QStringList categoryOptions READ categoryOptions NOTIFY formChanged)
    Q_PROPERTY(QStringList taxOptions READ taxOptions NOTIFY formChanged)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY formChanged)
    Q_PROPERTY(QString repeats READ repeats WRITE setRepeats NOTIFY formChanged)
    Q_PROPERTY(QStringList repeatOptions READ repeatOptions CONSTANT)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(bool showMore READ showMore WRITE setShowMore NOTIFY formChanged)

    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY formChanged)
    Q_PROPERTY(QString gstText READ gstText NOTIFY formChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    // "Add a supplier and at least one line with an amount." while the buttons are disabled.
    Q_PROPERTY(QString hint READ hint NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)

    Q_PROPERTY(QString attachment READ attachment NOTIFY formChanged)
    Q_PROPERTY(QString attachTitle READ attachTitle NOTIFY formChanged)
    Q_PROPERTY(QString attachNote READ attachNote NOTIFY formChanged)
    // True while a picked file is being copied in, off the window's thread.
    Q_PROPERTY(bool attaching READ attaching NOTIFY formChanged)
public:
    static constexpr int kDueInDays = 14;
    static constexpr int kMostMatches = 5;
    static constexpr const char* kNoRepeat = "Does not repeat";

    explicit BillFormModel(QObject* parent = nullptr);
    explicit BillFormModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString editingId() const { return editingId_; }
    // Loads the stored bill with that id (its values as stored; "More options" open when it has a
    // number, repeat, reference or notes). An unknown id changes nothing.
    void setEditingId(const QString& id);
    bool editing() const { return !editingId_.isEmpty(); }
    QString title() const;
    QString primaryTitle() const;

    QString supplier() const { return supplier_; }
    void setSupplier(const QString& supplier);
    // Known suppliers holding the trimmed text ignoring case, in name order, at most five; none
    // when the text is empty or already names one of them.
    QStringList supplierMatches() const;
    QDateTime issue() const;
    void setIssue(const QDateTime& issue);
    QDateTime due() const;
    void setDue(const QDateTime& due);
    BillLineListModel* lines() { return &lineList_; }
    const std::vector<BillFormLine>& formLines() const { return lines_; }
    QStringList categoryOptions() const;
    QStringList taxOptions() const;
    QString number() const { return number_; }
    void setNumber(const QString& number);
    QString repeats() const { return repeats_; }
    // One of repeatOptions(); any other text changes nothing.
    void setRepeats(const QString& repeats);
    QStringList repeatOptions() const;
    QString reference() const { return reference_; }
    void setReference(const QString& reference);
    QString notes() const { return notes_; }
    void setNotes(const QString& notes);
    bool showMore() const { return showMore_; }
    void setShowMore(bool showMore);

    // ---- Lines ----
    Q_INVOKABLE void addLine();
    // Only while two lines or more exist.
    Q_INVOKABLE void removeLine(int row);
    Q_INVOKABLE void setDescription(int row, const QString& text);
    Q_INVOKABLE void setQuantity(int row, const QString& text);
    Q_INVOKABLE void setPrice(int row, const QString& text);
    Q_INVOKABLE void setDiscount(int row, const QString& text);
    Q_INVOKABLE void setCategory(int row, const QString& category);
    // A tax option's text; any other text changes nothing.
    Q_INVOKABLE void setTax(int row, const QString& tax);
    // "Less" / "Category, tax, discount": a line carrying a category, discount or other tax stays open.
    Q_INVOKABLE void toggleDetails(int row);
    bool detailsOpen(const BillFormLine& line) const;
    // The line's fields read; none when one does not.
    std::optional<BillLine> billLine(const BillFormLine& line) const;
    bool quantityValid(const BillFormLine& line) const;
    bool priceValid(const BillFormLine& line) const;
    bool discountValid(const BillFormLine& line) const;

    // ---- Totals and saving ----
    // The bill the form stands for; none while a number field does not read.
    std::optional<Bill> draft() const;
    QString subtotalText() const;
    QString gstText() const;
    QString totalText() const;
    bool canSave() const;
    QString hint() const;
    QString error() const { return error_; }

    // Saves the draft and closes; false (with `error`) when refused.
    Q_INVOKABLE bool saveDraft();
    // Saves, posts and, when `paid`, pays the whole total dated now; closes on success.
    Q_INVOKABLE bool create(bool paid);
    // Deletes a file attached here and not yet linked, then closes.
    Q_INVOKABLE void cancel();

    // ---- Attachment ----
    QString attachment() const { return attachment_; }
    QString attachTitle() const;
    QString attachNote() const { return attachNote_; }
    static QStringList fileFilters();
    // Stores the chosen file (a PDF, JPEG or PNG) in the receipts folder, copied off the window's
    // thread (`attaching` meanwhile; another file is not taken then); it replaces a file attached
    // before, whose stored copy is deleted.
    Q_INVOKABLE void attachFile(const QUrl& file);
    bool attaching() const { return attaching_.busy(); }
    // Asks the person for the file to attach (the services' file chooser) and attaches the pick.
    Q_INVOKABLE void chooseAttachment();
    // Applies a suggestion read from the attached file (see above) and says what it filled.
    void fill(const BillSuggestion& suggestion);
    // Tests give canned readings; without one the form reads with the document readers.
    void setReader(BillReader* reader) { reader_ = reader; }
    // Whether a reading of the attached file is still running.
    bool reading() const { return reading_; }

signals:
    void servicesChanged();
    void formChanged();
    void closed();
    // A post was refused for want of the supplier's bill number: its field is shown and wants the keys.
    void numberWanted();

private:
    friend class BillLineListModel;
    void start();
    void changed();
    void lineChanged(int row);
    bool validRow(int row) const { return row >= 0 && row < int(lines_.size()); }
    // A line's tax in the book's word ("VAT inclusive", "Sales tax free"), and back from it or from
    // the stored wording ("GST inclusive").
    QString taxLabel(BillTax tax) const;
    std::optional<BillTax> taxFromLabel(const QString& label) const;
    std::optional<BillCents> totals() const;
    QString money(std::int64_t cents) const;
    std::optional<Bill> saved();
    void keepAttachment(const Bill& bill);
    void setError(const QString& error);
    const Bill* stored(const Uuid& id) const;
    BillReader& reader();
    void stopReading();
    // The copy of `from` is stored as `name` (none when it could not be): attached, and read.
    void attached(const std::filesystem::path& from, const std::optional<std::string>& name);
    void readBack(int generation, const std::optional<std::string>& text);

    QPointer<ScreenServices> services_;
    QString editingId_;
    Uuid billId_ = Uuid::random();  // kept for the life of the form
    QString supplier_;
    QString number_;
    Date issue_;
    Date due_;
    std::vector<BillFormLine> lines_{BillFormLine{}};
    QString repeats_ = QString::fromUtf8(kNoRepeat);
    QString reference_;
    QString notes_;
    QString error_;
    QString attachment_;
    QString attachNote_;
    std::set<Uuid> expanded_;
    bool showMore_ = false;
    BillReader* reader_ = nullptr;
    std::unique_ptr<BillReader> ownReader_;
    // Counts the readings started; a reading hands its text back only while it is the latest.
    int readGeneration_ = 0;
    bool reading_ = false;
    BillLineListModel lineList_{*this};
    ReceiptAttaching attaching_{*this};
};

}  // namespace vorstel
