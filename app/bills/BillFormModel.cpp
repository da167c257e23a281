/*
 * Holds a bill as the text typed into the form and turns it into a stored one. The setters keep
 * the raw text and signal a change; draft() reads all of it afresh, and the totals, canSave() and
 * saved() build on that, so a single unreadable number leaves no totals and nothing to save.
 * saved() stores a draft, and create() goes on to post it and, if asked, pay it, each a separate
 * store step that can be refused. An attached file is copied in, read for its text and used to
 * fill fields in. readGeneration_ runs through that whole path and marks answers that come too
 * late.
 */
#include "bills/BillFormModel.h"

#include "bills/BillTexts.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "kit/EnumRaw.h"
#include "kit/Text.h"
#include "model/RepeatFrequency.h"
#include "store/bills/BillOperations.h"
#include "store/transactions/EntryCategories.h"

#include <filesystem>

namespace vorstel {

namespace {

// Numbered from above Qt::UserRole to keep clear of Qt's own roles. A new role needs a case in
// data() and a name in roleNames(); the compiler reports neither when it is missing.
enum LineRole {
    lineIdRole = Qt::UserRole + 1,
    itemTitleRole,
    removeLabelRole,
    descriptionRole,
    quantityRole,
    priceRole,
    discountRole,
    quantityValidRole,
    priceValidRole,
    discountValidRole,
    categoryRole,
    taxRole,
    detailsOpenRole,
    toggleTitleRole,
};

// Shown by saved() when the store refuses the save with notDraft.
constexpr const char* kCannotEdit = "This bill can't be edited.";

}  // namespace

// ---- The lines ---------------------------------------------------------------------------------

int BillLineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

// The list keeps no rows of its own but reads the form's lines_. The form therefore has to wrap
// every insertion, removal or replacement there in the model's begin and end calls.
int BillLineListModel::count() const { return int(form_.lines_.size()); }

QVariant BillLineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !form_.validRow(index.row())) return {};
    const int row = index.row();
    const BillFormLine& line = form_.lines_[std::size_t(row)];
    switch (role) {
        case lineIdRole: return QString::fromStdString(line.id.text());
        // The first line has no number, the later ones count from 2: row 0 is "Item", row 1 is
        // "Item 2". The remove label below is always numbered, so row 0 has "Remove item 1".
        case itemTitleRole: return row == 0 ? QStringLiteral("Item") : QStringLiteral("Item %1").arg(row + 1);
        case removeLabelRole: return QStringLiteral("Remove item %1").arg(row + 1);
        case descriptionRole: return line.description;
        case quantityRole: return line.quantity;
        case priceRole: return line.price;
        case discountRole: return line.discount;
        // The marks are worked out on each read and stored nowhere, so they are right as soon as
        // lineChanged() makes the view read the row again.
        case quantityValidRole: return form_.quantityValid(line);
        case priceValidRole: return form_.priceValid(line);
        case discountValidRole: return form_.discountValid(line);
        case categoryRole: return line.category;
        case taxRole: return form_.taxLabel(line.tax);
        case detailsOpenRole: return form_.detailsOpen(line);
        case toggleTitleRole:
            return form_.detailsOpen(line) ? QStringLiteral("Less") : QStringLiteral("Category, tax, discount");
        default: return {};
    }
}

QHash<int, QByteArray> BillLineListModel::roleNames() const {
    return {{lineIdRole, "lineId"},           {itemTitleRole, "itemTitle"},
            {removeLabelRole, "removeLabel"}, {descriptionRole, "description"},
            {quantityRole, "quantity"},       {priceRole, "price"},
            {discountRole, "discount"},       {quantityValidRole, "quantityValid"},
            {priceValidRole, "priceValid"},   {discountValidRole, "discountValid"},
            {categoryRole, "category"},       {taxRole, "tax"},
            {detailsOpenRole, "detailsOpen"}, {toggleTitleRole, "toggleTitle"}};
}

// Looks a role up by its name, going through the same table the view uses. An unknown name or a
// row out of range gives an invalid QVariant.
QVariant BillLineListModel::value(int row, const QString& role) const {
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        if (it.value() == role.toUtf8()) return data(index(row), it.key());
    return {};
}

// ---- The form ----------------------------------------------------------------------------------

BillFormModel::BillFormModel(QObject* parent) : QObject(parent) {}

BillFormModel::BillFormModel(ScreenServices& services, QObject* parent) : QObject(parent) { setServices(&services); }

// The services have to be set before setEditingId(), which looks the bill up in the store and does
// nothing without one. start() also sets both dates, so it would overwrite those of a bill loaded
// earlier.
void BillFormModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    emit servicesChanged();
    if (services_) start();
}

void BillFormModel::start() {
    const Date now = services_->clock().now();
    issue_ = now;
    // The calendar hands the moment back when it cannot add the days.
    due_ = services_->calendar().addingDays(now, kDueInDays);
    changed();
}

// Totals, hint and canSave() depend on many fields at once, so an edit sends this one signal for
// the form.
void BillFormModel::changed() { emit formChanged(); }

// No roles are named, so the view reads the whole row again: a typed discount changes its validity
// mark and can open the details too. changed() then brings the totals up to date.
void BillFormModel::lineChanged(int row) {
    const QModelIndex at = lineList_.index(row);
    emit lineList_.dataChanged(at, at);
    changed();
}

// The pointer leads into the store's own list. Use it at once and don't keep it over a call that
// changes the store.
const Bill* BillFormModel::stored(const Uuid& id) const {
    if (!services_) return nullptr;
    for (const Bill& bill : services_->store().bills())
        if (bill.id == id) return &bill;
    return nullptr;
}

void BillFormModel::setEditingId(const QString& id) {
    const auto uuid = Uuid::parse(id.toStdString());
    const Bill* bill = uuid ? stored(*uuid) : nullptr;
    // An unknown or malformed id leaves the form exactly as it was.
    if (!bill) return;
    editingId_ = id;
    // draft() gives this id to the bill it builds and finds the stored files by it, so an edit
    // stays tied to the bill it began with.
    billId_ = bill->id;
    supplier_ = QString::fromStdString(bill->supplier);
    number_ = QString::fromStdString(bill->number);
    issue_ = bill->issueDate;
    due_ = bill->dueDate;
    reference_ = QString::fromStdString(bill->reference);
    notes_ = QString::fromStdString(bill->notes);
    repeats_ = bill->repeats ? QString::fromStdString(*bill->repeats) : QString::fromUtf8(kNoRepeat);
    // Numbers are written in the locale that fieldValue() later reads them with; with two
    // different ones an untouched line could turn invalid or change its value.
    const std::string& locale = services_->localeId();
    // All lines are replaced, so the view is reset rather than told of single rows. A reset
    // doesn't send countChanged, hence the separate signal after it.
    lineList_.beginResetModel();
    lines_.clear();
    for (const BillLine& line : bill->lines)
        lines_.push_back({line.id, QString::fromStdString(line.itemDescription),
                          BillTexts::numberText(line.quantity, locale), BillTexts::numberText(line.unitPrice, locale),
                          BillTexts::numberText(line.discount, locale), toQString(line.category), line.tax});
    lineList_.endResetModel();
    emit lineList_.countChanged();
    // The extra fields open when one of them holds something, so that stored values aren't hidden
    // from the person editing.
    showMore_ = !number_.isEmpty() || bill->repeats.has_value() || !reference_.isEmpty() || !notes_.isEmpty();
    changed();
}

QString BillFormModel::title() const { return editing() ? QStringLiteral("Edit bill") : QStringLiteral("New bill"); }

QString BillFormModel::primaryTitle() const {
    return editing() ? QStringLiteral("Save & post") : QStringLiteral("Create bill");
}

void BillFormModel::setSupplier(const QString& supplier) {
    // Equal text returns early here and in the setters below, so a field that writes back what it
    // was just given starts no further round of signals.
    if (supplier == supplier_) return;
    supplier_ = supplier;
    changed();
}

QStringList BillFormModel::supplierMatches() const {
    QStringList matches;
    if (!services_) return matches;
    const std::string query = text::trimmedSpaces(supplier_.toStdString());
    if (query.empty()) return matches;
    // The whole list is gone through before it is cut to kMostMatches. An exact match far down
    // must still empty the result: "cafe" offers "Cafe Luna", but "cafe luna" offers nothing, even
    // if other names contain it.
    std::vector<std::string> kept;
    for (const std::string& name : BookFigures(services_->store()).billSuppliers()) {
        if (!text::containsIgnoringCase(name, query)) continue;
        // The typed name is already a known supplier.
        if (text::equalsIgnoringCase(name, query)) return {};
        kept.push_back(name);
    }
    for (std::size_t i = 0; i < kept.size() && i < std::size_t(kMostMatches); ++i)
        matches << QString::fromStdString(kept[i]);
    return matches;
}

QDateTime BillFormModel::issue() const { return toDateTime(issue_); }

void BillFormModel::setIssue(const QDateTime& issue) {
    // Compared after conversion to Date, the form's own type. The due date isn't touched here;
    // fill() is what moves it when a read issue date passes it.
    if (!issue.isValid() || toDate(issue) == issue_) return;
    issue_ = toDate(issue);
    changed();
}

QDateTime BillFormModel::due() const { return toDateTime(due_); }

void BillFormModel::setDue(const QDateTime& due) {
    if (!due.isValid() || toDate(due) == due_) return;
    due_ = toDate(due);
    changed();
}

QStringList BillFormModel::categoryOptions() const {
    // The empty first option lets a line go without a category.
    QStringList options{QString()};
    if (services_)
        for (const std::string& name : EntryCategories(services_->store()).categories(TransactionType::expense))
            options << QString::fromStdString(name);
    return options;
}

// Puts the tax word of the business's country in place of "GST" in the raw name. Without services
// the raw name is returned unchanged.
QString BillFormModel::taxLabel(BillTax tax) const {
    QString label = toQString(rawValue(tax));
    if (!services_) return label;
    const std::string_view word = taxWord(TaxEngine::currentSystem(services_->store().currentBusiness().country));
    label.replace(QStringLiteral("GST"), toQString(word));
    // Indexing an empty string would be out of range, hence the check. The first letter is raised
    // because the text may start in lower case after the replacement.
    if (!label.isEmpty()) label[0] = label[0].toUpper();
    return label;
}

// Takes the stored name as well as the shown label, so it reads back whatever taxLabel() gives.
// Keep the two in step.
std::optional<BillTax> BillFormModel::taxFromLabel(const QString& label) const {
    for (const auto& c : allCases<BillTax>())
        if (label == toQString(c.raw) || label == taxLabel(c.value)) return c.value;
    return std::nullopt;
}

QStringList BillFormModel::taxOptions() const {
    QStringList options;
    for (const auto& c : allCases<BillTax>()) options << taxLabel(c.value);
    return options;
}

void BillFormModel::setNumber(const QString& number) {
    if (number == number_) return;
    number_ = number;
    changed();
}

QStringList BillFormModel::repeatOptions() const {
    QStringList options{QString::fromUtf8(kNoRepeat)};
    // oneTime is left out because the kNoRepeat option already stands for a bill that doesn't
    // repeat.
    for (const auto& c : allCases<RepeatFrequency>())
        if (c.value != RepeatFrequency::oneTime) options << toQString(c.raw);
    return options;
}

void BillFormModel::setRepeats(const QString& repeats) {
    // Only offered texts get in, since draft() writes the text to the bill as it stands.
    if (repeats == repeats_ || !repeatOptions().contains(repeats)) return;
    repeats_ = repeats;
    changed();
}

void BillFormModel::setReference(const QString& reference) {
    if (reference == reference_) return;
    reference_ = reference;
    changed();
}

void BillFormModel::setNotes(const QString& notes) {
    if (notes == notes_) return;
    notes_ = notes;
    changed();
}

void BillFormModel::setShowMore(bool showMore) {
    if (showMore == showMore_) return;
    showMore_ = showMore;
    changed();
}

// ---- Lines ----

void BillFormModel::addLine() {
    const int row = int(lines_.size());
    // Qt wants the begin call before the vector changes and the end call after it; a view reading
    // in between would otherwise see a wrong row count.
    lineList_.beginInsertRows({}, row, row);
    lines_.push_back(BillFormLine{});
    lineList_.endInsertRows();
    emit lineList_.countChanged();
    // The trash buttons appear on every line once there are two.
    if (row > 0) emit lineList_.dataChanged(lineList_.index(0), lineList_.index(row));
    changed();
}

void BillFormModel::removeLine(int row) {
    // The last line can't be removed, so the form has at least one row once it has had one, and
    // the refresh of the remaining rows below has a valid range.
    if (!validRow(row) || lines_.size() < 2) return;
    lineList_.beginRemoveRows({}, row, row);
    // The open mark is kept by line id, not by row, so it stays with its line when rows move up.
    // It goes first because the id is read from the line about to be erased.
    expanded_.erase(lines_[std::size_t(row)].id);
    lines_.erase(lines_.begin() + row);
    lineList_.endRemoveRows();
    emit lineList_.countChanged();
    // Titles and labels of the lines after it move up.
    emit lineList_.dataChanged(lineList_.index(0), lineList_.index(int(lines_.size()) - 1));
    changed();
}

void BillFormModel::setDescription(int row, const QString& text) {
    if (!validRow(row) || lines_[std::size_t(row)].description == text) return;
    lines_[std::size_t(row)].description = text;
    lineChanged(row);
}

void BillFormModel::setQuantity(int row, const QString& text) {
    // Text that is no number is kept as typed: the field shows its mark and draft() gives none
    // until the text reads again.
    if (!validRow(row) || lines_[std::size_t(row)].quantity == text) return;
    lines_[std::size_t(row)].quantity = text;
    lineChanged(row);
}

void BillFormModel::setPrice(int row, const QString& text) {
    if (!validRow(row) || lines_[std::size_t(row)].price == text) return;
    lines_[std::size_t(row)].price = text;
    lineChanged(row);
}

void BillFormModel::setDiscount(int row, const QString& text) {
    if (!validRow(row) || lines_[std::size_t(row)].discount == text) return;
    lines_[std::size_t(row)].discount = text;
    lineChanged(row);
}

void BillFormModel::setCategory(int row, const QString& category) {
    if (!validRow(row) || lines_[std::size_t(row)].category == category) return;
    lines_[std::size_t(row)].category = category;
    lineChanged(row);
}

void BillFormModel::setTax(int row, const QString& tax) {
    // A label that matches no tax choice leaves the line's tax alone.
    const auto value = taxFromLabel(tax);
    if (!validRow(row) || !value || lines_[std::size_t(row)].tax == *value) return;
    lines_[std::size_t(row)].tax = *value;
    lineChanged(row);
}

// Only the mark set by hand changes here. A line with a category, a tax other than the default or
// a discount stays open through its content.
void BillFormModel::toggleDetails(int row) {
    if (!validRow(row)) return;
    const BillFormLine& line = lines_[std::size_t(row)];
    if (detailsOpen(line)) expanded_.erase(line.id);
    else expanded_.insert(line.id);
    lineChanged(row);
}

// Open by hand or by content, so a value that differs from the plain case isn't hidden. For the
// discount, an empty text or "0" keeps the details closed, while "5" opens them.
bool BillFormModel::detailsOpen(const BillFormLine& line) const {
    if (expanded_.count(line.id) > 0 || !line.category.isEmpty() || line.tax != BillTax::gstExclusive) return true;
    const std::optional<double> discount =
        services_ ? BillTexts::number(line.discount, services_->localeId()) : std::nullopt;
    // A discount that does not read stays open, so its mark shows.
    return !line.discount.isEmpty() && (!discount || *discount > 0);
}

namespace {

// An empty field counts 0.
std::optional<double> fieldValue(const QString& text, const std::string& localeId) {
    if (text.isEmpty()) return 0.0;
    return BillTexts::number(text, localeId);
}

}  // namespace

// Empty counts as 0 and passes; "-1" reads but fails on the sign.
bool BillFormModel::quantityValid(const BillFormLine& line) const {
    const auto value = services_ ? fieldValue(line.quantity, services_->localeId()) : std::nullopt;
    return value && *value >= 0;
}

// Unlike quantity and discount, a price may be negative: "-20" is accepted as a line that lowers
// the bill. canSave() still asks for some line priced above 0.
bool BillFormModel::priceValid(const BillFormLine& line) const {
    return services_ && fieldValue(line.price, services_->localeId()).has_value();
}

bool BillFormModel::discountValid(const BillFormLine& line) const {
    const auto value = services_ ? fieldValue(line.discount, services_->localeId()) : std::nullopt;
    return value && *value >= 0;
}

std::optional<BillLine> BillFormModel::billLine(const BillFormLine& line) const {
    // These checks are what allow the values below to be taken without testing them again.
    if (!services_ || !quantityValid(line) || !priceValid(line) || !discountValid(line)) return std::nullopt;
    const std::string& locale = services_->localeId();
    BillLine out;
    // The line keeps its id from the stored bill through the form and back.
    out.id = line.id;
    out.itemDescription = line.description.toStdString();
    out.quantity = *fieldValue(line.quantity, locale);
    out.unitPrice = *fieldValue(line.price, locale);
    out.discount = *fieldValue(line.discount, locale);
    out.category = line.category.toStdString();
    out.tax = line.tax;
    return out;
}

// ---- Totals and saving ----

std::optional<Bill> BillFormModel::draft() const {
    if (!services_) return std::nullopt;
    // Built anew on every call, so a field not set here goes out with its default. Whatever a
    // stored draft must keep over an edit has to be carried across in this function.
    Bill bill;
    bill.id = billId_;
    // Spaces around the supplier and the number are dropped, as they are compared with other
    // bills; reference and notes go in as typed.
    bill.supplier = text::trimmedSpaces(supplier_.toStdString());
    bill.number = text::trimmedSpaces(number_.toStdString());
    bill.reference = reference_.toStdString();
    bill.notes = notes_.toStdString();
    bill.issueDate = issue_;
    bill.dueDate = due_;
    for (const BillFormLine& line : lines_) {
        std::optional<BillLine> read = billLine(line);
        // One unreadable line fails the whole bill. Leaving it out would show a total that looks
        // right but lacks that line.
        if (!read) return std::nullopt;
        bill.lines.push_back(std::move(*read));
    }
    bill.lifecycle = BillLifecycle::draft;
    if (repeats_ != QLatin1String(kNoRepeat)) bill.repeats = repeats_.toStdString();
    // A draft already stored keeps its files and whether it is archived.
    if (const Bill* before = stored(billId_)) {
        bill.attachmentNames = before->attachmentNames;
        bill.archived = before->archived;
    }
    return bill;
}

// None has two causes, a draft that doesn't read and cents that checkedCents() refuses to give.
// Both show as a dash in the three texts below.
std::optional<BillCents> BillFormModel::totals() const {
    const std::optional<Bill> bill = draft();
    if (!bill) return std::nullopt;
    auto cents = bill->checkedCents(services_->store().billRate());
    if (!cents) return std::nullopt;
    return *cents;
}

QString BillFormModel::money(std::int64_t cents) const {
    // Called only with totals() present, which needs services_, so there is no check here.
    return BillTexts::formMoney(cents, services_->localeId(), services_->store().moneySign());
}

QString BillFormModel::subtotalText() const {
    const auto cents = totals();
    return cents ? money(cents->net) : QStringLiteral("\u2014");
}

QString BillFormModel::gstText() const {
    const auto cents = totals();
    return cents ? money(cents->gst) : QStringLiteral("\u2014");
}

QString BillFormModel::totalText() const {
    const auto cents = totals();
    return cents ? money(cents->total) : QStringLiteral("\u2014");
}

bool BillFormModel::canSave() const {
    if (!services_ || text::trimmedSpaces(supplier_.toStdString()).empty() || !totals()) return false;
    // totals() has just succeeded, and it does so only when draft() gives a bill, so the result
    // can be used without a test. Changing the order of the checks would break that.
    const std::optional<Bill> bill = draft();
    return std::any_of(bill->lines.begin(), bill->lines.end(), [](const BillLine& l) { return l.unitPrice > 0; });
}

QString BillFormModel::hint() const {
    return canSave() ? QString() : QStringLiteral("Add a supplier and at least one line with an amount.");
}

void BillFormModel::setError(const QString& error) {
    error_ = error;
    changed();
}

std::optional<Bill> BillFormModel::saved() {
    const std::optional<Bill> bill = draft();
    // draft() only tells that the fields read; canSave() adds the supplier, the totals and a line
    // priced above 0.
    if (!bill || !canSave()) return std::nullopt;
    AccountingStore& store = services_->store();
    auto result = BillOperations(store).saveBillDraft(*bill);
    if (!result) {
        const BillStoreError& error = result.error();
        setError(error.kind == BillStoreErrorKind::notDraft ? QString::fromUtf8(kCannotEdit)
                                                            : BillTexts::refusal(error, store, services_->localeId()));
        return std::nullopt;
    }
    // The file is linked only now, because attachToBill() goes by the id of a bill and the store
    // has just taken this one.
    keepAttachment(*result);
    return *result;
}

void BillFormModel::keepAttachment(const Bill& bill) {
    if (attachment_.isEmpty()) return;
    const std::string name = attachment_.toStdString();
    // A name the bill already lists isn't added a second time.
    if (std::find(bill.attachmentNames.begin(), bill.attachmentNames.end(), name) == bill.attachmentNames.end())
        BillOperations(services_->store()).attachToBill(bill.id, name);
    // From here the file belongs to the bill. Left in attachment_, it would be thrown away by
    // cancel() or by the next attached file.
    attachment_.clear();
    changed();
}

bool BillFormModel::saveDraft() {
    if (!saved()) return false;
    stopReading();
    emit closed();
    return true;
}

// Saves, posts and then pays, stopping at the first refusal. What was done before it stays: after
// a refused post the draft is in the store, and the next try saves it again under the same
// billId_.
bool BillFormModel::create(bool paid) {
    const std::optional<Bill> bill = saved();
    if (!bill) return false;
    AccountingStore& store = services_->store();
    const std::string& locale = services_->localeId();
    auto posted = BillOperations(store).postBill(bill->id);
    if (!posted) {
        setError(BillTexts::duplicateRefusal(posted.error(), *bill, store, locale));
        // The number lives under "More options": the sentence asking for it opens them.
        if (posted.error().kind == BillStoreErrorKind::missingNumber) {
            // The section opens before the signal, so whoever answers numberWanted finds the field
            // on show.
            setShowMore(true);
            emit numberWanted();
        }
        return false;
    }
    if (paid) {
        auto payment = BillOperations(store).payBillInFull(bill->id);
        if (!payment) {
            // The bill is already posted and isn't taken back, so the sentence says that only the
            // payment failed. The form stays open to show it.
            setError(QStringLiteral("Bill created, but the payment didn't go through: ") +
                     BillTexts::refusal(payment.error(), store, locale));
            return false;
        }
    }
    stopReading();
    emit closed();
    return true;
}

void BillFormModel::cancel() {
    // Comes first so that a copy still under way is discarded when it arrives and a late reading
    // fills nothing in.
    stopReading();
    // No bill lists a file attached here and not yet linked.
    if (!attachment_.isEmpty() && services_)
        ReceiptAttaching::discard(services_->receipts(), attachment_.toStdString());
    attachment_.clear();
    emit closed();
}

// ---- Attachment ----

QString BillFormModel::attachTitle() const {
    return attachment_.isEmpty() ? QStringLiteral("Attach a PDF or image") : QStringLiteral("Replace attached file");
}

QStringList BillFormModel::fileFilters() {
    // Extensions are listed in both cases because name filters can be case-sensitive. The bill
    // drawer's file chooser uses the same list.
    return {QStringLiteral("PDF or image (*.pdf *.PDF *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG)")};
}

void BillFormModel::chooseAttachment() {
    if (!services_) return;
    services_->files().chooseFile(this, {FileKind::receipts, attachTitle(), fileFilters(), {}},
                                  [this](const QUrl& file) { attachFile(file); });
}

void BillFormModel::attachFile(const QUrl& file) {
    if (!services_ || !file.isLocalFile()) return;
    const std::filesystem::path from = file.toLocalFile().toStdString();
    // The generation is captured as it stands when the copy starts and compared when it ends. If
    // no copy begins the form stays as it is and no signal is sent.
    const bool started = attaching_.attach(services_->receipts(), from,
                                           [this, from, generation = readGeneration_](std::optional<std::string> name) {
                                               if (!services_) return;
                                               // The form was saved or put away while the file was copied in: no bill lists the copy.
                                               if (generation != readGeneration_) {
                                                   if (name) ReceiptAttaching::discard(services_->receipts(), *name);
                                                   // The signal is still needed, as the copy that was
                                                   // under way has ended.
                                                   return changed();
                                               }
                                               attached(from, name);
                                           });
    if (started) changed();
}

void BillFormModel::attached(const std::filesystem::path& from, const std::optional<std::string>& name) {
    ReceiptStorageService* receipts = services_->receipts();
    // A refused file changes only the note: an earlier attachment stays in place, since it is
    // discarded further down, after the new copy is known to exist.
    if (!name || !receipts) {
        attachNote_ = QStringLiteral("Only PDF, JPG or PNG files can be attached.");
        changed();
        return;
    }
    if (!attachment_.isEmpty()) ReceiptAttaching::discard(receipts, attachment_.toStdString());
    attachment_ = QString::fromStdString(*name);
    attachNote_ = QStringLiteral("Reading the file on this computer\u2026");
    changed();
    // The stored copy is read: the person's own file may change or go meanwhile.
    const std::optional<std::filesystem::path> copy = receipts->getReceiptURL(*name);
    // The new number makes any earlier reading stale. If the first file is read under 1 and a
    // second one raises the count to 2, the answer carrying 1 is dropped in readBack().
    const int generation = ++readGeneration_;
    reading_ = true;
    // Reading may outlast the form, so the callback holds a QPointer and does nothing once the
    // form is gone.
    reader().readText(copy.value_or(from),
                      [self = QPointer<BillFormModel>(this), generation](std::optional<std::string> text) {
                          if (self) self->readBack(generation, text);
                      });
}

// Doesn't halt the reading itself; raising the number makes its answer, and that of a running
// copy, count as stale.
void BillFormModel::stopReading() {
    ++readGeneration_;
    reading_ = false;
}

// A reader_ that has been set goes first. Otherwise one is made on first use and kept; that needs
// services_, so call this only while they are there.
BillReader& BillFormModel::reader() {
    if (reader_) return *reader_;
    if (!ownReader_) ownReader_ = std::make_unique<DocumentBillReader>(*services_);
    return *ownReader_;
}

void BillFormModel::readBack(int generation, const std::optional<std::string>& text) {
    // A later file, or the form's end, made this reading stale.
    if (generation != readGeneration_) return;
    // Cleared after the check above, or a stale answer would end the waiting state of the file now
    // being read.
    reading_ = false;
    // The file stays attached when it holds no readable text; only the filling in is left to the
    // person.
    if (!text) {
        attachNote_ =
            QStringLiteral("Attached. Vorstel couldn't read text from this file, so fill the bill in yourself.");
        changed();
        return;
    }
    fill(reader().suggest(*text));
}

void BillFormModel::fill(const BillSuggestion& suggestion) {
    if (!services_) return;
    QStringList filled;
    // What was typed wins: supplier and number are taken over only while their fields are empty.
    if (supplier_.trimmed().isEmpty() && suggestion.supplier) {
        supplier_ = QString::fromStdString(*suggestion.supplier);
        filled << QStringLiteral("supplier");
    }
    if (number_.isEmpty() && suggestion.number) {
        number_ = QString::fromStdString(*suggestion.number);
        filled << QStringLiteral("bill number");
    }
    if (suggestion.date) {
        // The issue field holds a date from the start, so there is no empty state to test and the
        // date read replaces it.
        issue_ = *suggestion.date;
        // The due date moves only when it would fall before the issue date. With a due date of 10
        // March, a read date of 5 March leaves it alone, while 20 March moves it to kDueInDays
        // after the 20th.
        if (due_ < issue_) {
            due_ = services_->calendar().addingDays(issue_, kDueInDays);
        }
        filled << QStringLiteral("date");
    }
    // With several lines there is no telling which the total belongs to, so only a single line is
    // filled.
    if (lines_.size() == 1 && suggestion.total) {
        BillFormLine& line = lines_.front();
        const std::string& locale = services_->localeId();
        // An empty price or "0" counts as not filled in. "12" stays, and so does text that doesn't
        // read as a number, because it gives none here.
        const std::optional<double> price =
            line.price.isEmpty() ? std::optional<double>(0) : BillTexts::number(line.price, locale);
        if (price && *price == 0) {
            if (line.description.isEmpty()) line.description = QStringLiteral("From attached bill");
            line.price = BillTexts::numberText(*suggestion.total, locale);
            // The total read from the file goes in as a price with tax included, so no tax is
            // added on top of it.
            line.tax = BillTax::gstInclusive;
            lineChanged(0);
            filled << QStringLiteral("total");
        }
    }
    attachNote_ = filled.isEmpty()
                      ? QStringLiteral("Attached. Nothing could be read from it; fill the bill in yourself.")
                      : QStringLiteral("Filled from your file: ") + filled.join(QStringLiteral(", ")) +
                            QStringLiteral(". Check everything before saving.");
    if (suggestion.figuresNote) attachNote_ += QLatin1Char(' ') + QString::fromStdString(*suggestion.figuresNote);
    // Told now, not only when the bill is created.
    if (!supplier_.trimmed().isEmpty() && !number_.isEmpty()) {
        // Serves only the search for a matching bill and is never stored. It has no lines but
        // carries billId_, the id the form saves under.
        Bill probe(number_.toStdString(), supplier_.trimmed().toStdString(), issue_, due_, {}, BillLifecycle::draft);
        probe.id = billId_;
        if (const std::optional<Bill> match = BookFigures(services_->store()).possibleDuplicate(probe))
            attachNote_ += QLatin1Char(' ') + BillTexts::duplicate(*match);
    }
    changed();
}

}  // namespace vorstel

#include "moc_BillFormModel.cpp"
