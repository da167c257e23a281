/*
 * Drives the statement import sheet from choosing a file or pasting text, through the review, to
 * the import into the books. start builds the suggester, the parser and the import on the current
 * services; nearly every other method returns early or gives a neutral value while there is no
 * import. Actions change the import or a flag and then call refresh, which refills the three list
 * models and emits changed for the plain properties. importAll ends either in done, which asks for
 * the sheet to close, or in a cleared sheet with a problem to read.
 */
#include "money/ImportStatementSheetModel.h"

#include "controls/QtText.h"
#include "engines/TaxEngine.h"

#include <QColor>
#include <QVariantMap>

#include <algorithm>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

QString hexColor(const std::string& hex) { return QStringLiteral("#") + toQString(hex); }

// "1 transaction", "2 transactions".
QString importSheetCounted(int count, const char* one, const char* many) {
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(count == 1 ? one : many);
}

// A banner's background: its tint at 8 %.
QString tintBackground(const std::string& hex) {
    // The colour comes out with its alpha first: "1a2b3c" becomes "#141a2b3c", as 8 % of 255 is
    // about 20, hex 14.
    QColor colour(hexColor(hex));
    colour.setAlphaF(0.08f);
    return colour.name(QColor::HexArgb);
}

}  // namespace

// The list models are children of this object and stay the same for its whole life; refresh
// replaces their contents. The role names here must match the keys refresh and rowMap write.
ImportStatementSheetModel::ImportStatementSheetModel(QObject* parent)
    : QObject(parent),
      banners_(new RowListModel({"icon", "tint", "background", "text", "actionTitle"}, this)),
      rows_(new RowListModel({"rowId", "title", "income", "dayText", "category", "duplicate", "check", "reason",
                              "matchText", "matchButton", "amountText", "taxText"},
                             this)),
      skipped_(new RowListModel({"reason", "line"}, this)) {}

void ImportStatementSheetModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    if (services_) disconnect(&services_->bridge(), nullptr, this, nullptr);
    // The import was built on the old services' store and parser, so it goes before services_
    // changes. With null services it stays empty, and refresh then clears the lists.
    import_.reset();
    services_ = services;
    if (services_) {
        connect(&services_->bridge(), &StoreBridge::changed, this, &ImportStatementSheetModel::refresh);
        start();
    }
    emit servicesChanged();
    refresh();
}

void ImportStatementSheetModel::setFile(const QUrl& file) {
    if (file == file_) return;
    file_ = file;
    emit fileChanged();
    loadHandedFile();
}

void ImportStatementSheetModel::loadHandedFile() {
    // The file and the services may be set in either order: both setFile and start call this, and
    // whichever comes second does the loading. fileLoaded_ keeps the file from being read again
    // when start runs for other services, and a statement already loaded is not replaced.
    if (!import_ || fileLoaded_ || file_.isEmpty() || import_->sourceText()) return;
    fileLoaded_ = true;
    loadFile(file_);
}

// The order matters: the parser is built on the suggester, and the import on the parser. All three
// are kept as members because the import goes on using them after this returns.
void ImportStatementSheetModel::start() {
    categories_ = std::make_unique<LearnedCategorySuggester>(services_->learning());
    parser_ = std::make_unique<BankStatementParser>(*categories_, services_->calendar(), services_->localeId());
    import_ = std::make_unique<StatementImport>(
        StatementImport::Services{services_->store(), services_->settings(), services_->clock(), *parser_,
                                  services_->language(), &services_->recognition(), services_->localeId()});
    // The import reports its own changes here, so progress in a long reading reaches the sheet
    // without an action of the person.
    import_->setOnChange([this] { refresh(); });
    // The account is told before the handed file is loaded, so the import knows it when the rows
    // are read.
    tellAccount();
    loadHandedFile();
}

// ---- What the sheet shows ------------------------------------------------------------------------

QString ImportStatementSheetModel::emptyMessage() const {
    const QString message =
        QStringLiteral("CSV or PDF from any bank, a scan or photo of a printed statement, or pasted text.");
    // The sentence on Nepali dates is added when the business's country falls under Nepal's tax
    // system; without services the general message stands alone.
    if (!services_ || TaxEngine::currentSystem(services_->store().currentBusiness().country) != CountryTaxSystem::nepal)
        return message;
    return message + QStringLiteral(" Nepali (BS) dates are converted.");
}

QString ImportStatementSheetModel::state() const {
    if (!import_) return QStringLiteral("empty");
    // A result is tested before reading, so the review stays on show if both hold.
    if (import_->result()) return QStringLiteral("review");
    if (import_->isReading()) return QStringLiteral("reading");
    return QStringLiteral("empty");
}

QString ImportStatementSheetModel::readingText() const {
    if (import_ && import_->pagesToRead() > 0) return toQString(kReadingScanText);
    return toQString(kReadingFileText);
}

double ImportStatementSheetModel::readingProgress() const {
    // -1 stands for progress that cannot be measured, and returning it here also avoids a division
    // by zero. With 3 of 12 pages read the result is 0.25.
    if (!import_ || import_->pagesToRead() <= 0) return -1;
    return std::clamp(double(import_->pagesRead()) / double(import_->pagesToRead()), 0.0, 1.0);
}

QString ImportStatementSheetModel::errorMessage() const {
    return import_ && import_->errorMessage() ? toQString(*import_->errorMessage()) : QString();
}

void ImportStatementSheetModel::setPasteText(const QString& value) {
    if (value == pasteText_) return;
    pasteText_ = value;
    emit pasteTextChanged();
}

QString ImportStatementSheetModel::undoTitle() const {
    if (!import_) return {};
    const auto title = import_->undoTitle();
    return title ? toQString(*title) : QString();
}

QString ImportStatementSheetModel::sourceName() const { return import_ ? toQString(import_->sourceName()) : QString(); }

QString ImportStatementSheetModel::foundText() const { return import_ ? toQString(import_->foundText()) : QString(); }

QString ImportStatementSheetModel::duplicatesText() const {
    if (!import_) return {};
    // The import gives no label when there is nothing to offer; the sheet gets an empty string for
    // that.
    const auto label = import_->duplicatesToggleText();
    return label ? toQString(*label) : QString();
}

bool ImportStatementSheetModel::filterDuplicates() const { return !import_ || import_->filterDuplicates(); }

void ImportStatementSheetModel::setFilterDuplicates(bool on) {
    if (!import_ || import_->filterDuplicates() == on) return;
    import_->setFilterDuplicates(on);
    refresh();
}

QString ImportStatementSheetModel::reviewHint() const { return import_ ? toQString(import_->reviewHint()) : QString(); }

QString ImportStatementSheetModel::skippedText() const {
    if (!import_) return {};
    const auto label = import_->skippedText();
    return label ? toQString(*label) : QString();
}

void ImportStatementSheetModel::setShowSkipped(bool on) {
    if (showSkipped_ == on) return;
    showSkipped_ = on;
    refresh();
}

QString ImportStatementSheetModel::openingBalanceText() const {
    if (!import_) return {};
    const auto text = import_->openingBalanceText();
    return text ? toQString(*text) : QString();
}

bool ImportStatementSheetModel::useOpeningBalance() const { return import_ && import_->useOpeningBalance(); }

void ImportStatementSheetModel::setUseOpeningBalance(bool on) {
    if (!import_ || import_->useOpeningBalance() == on) return;
    import_->setUseOpeningBalance(on);
    // A payment to the tax office reads differently with the starting cash and without it.
    refresh();
}

QString ImportStatementSheetModel::importTitle() const {
    return import_ ? toQString(import_->importButtonTitle()) : QString();
}

bool ImportStatementSheetModel::canImport() const { return import_ && import_->canImport(); }

// The pointers lead into the store's own account list, so use them at once and keep the id
// instead. Positions count unarchived accounts: with A, an archived B and C, index 1 is C.
// accounts and chosenAccount both build on this list, so a position in the names picks the
// matching account.
std::vector<const FinancialAccount*> ImportStatementSheetModel::usableAccounts() const {
    std::vector<const FinancialAccount*> usable;
    if (!services_) return usable;
    for (const FinancialAccount& account : services_->store().financialAccounts())
        if (!account.archivedAt) usable.push_back(&account);
    return usable;
}

QStringList ImportStatementSheetModel::accounts() const {
    QStringList names;
    for (const FinancialAccount* account : usableAccounts()) names << toQString(account->name);
    return names;
}

void ImportStatementSheetModel::setAccountIndex(int index) {
    if (index == accountIndex_ || index < 0) return;
    accountIndex_ = index;
    tellAccount();
    emit changed();
}

void ImportStatementSheetModel::tellAccount() {
    if (!import_) return;
    const FinancialAccount* account = chosenAccount();
    // A card's money in reads as its repayments and refunds: the rows may change.
    import_->setAccount(account ? std::optional<Uuid>(account->id) : std::nullopt);
    // Before there is a result no rows depend on the account, so a rebuild would show nothing new.
    if (import_->result()) refresh();
}

const FinancialAccount* ImportStatementSheetModel::chosenAccount() const {
    const auto usable = usableAccounts();
    // Gives null when the index is past the end, as with no usable account at all, where index 0
    // meets size 0. Callers turn that into an absent id.
    return accountIndex_ < int(usable.size()) ? usable[std::size_t(accountIndex_)] : nullptr;
}

// Rebuilds everything the sheet shows from the import's present state. changed comes last, so
// whoever reads the properties on that signal finds the lists already in step.
void ImportStatementSheetModel::refresh() {
    if (!import_) {
        banners_->setRows({});
        rows_->setRows({});
        skipped_->setRows({});
        emit changed();
        return;
    }
    std::vector<QVariantMap> banners;
    // The banners keep the import's order, since bannerAction finds a banner by its position in
    // that same list.
    for (const StatementBanner& banner : import_->banners())
        banners.push_back({{"icon", toQString(banner.icon)},
                           {"tint", hexColor(banner.tint)},
                           {"background", tintBackground(banner.tint)},
                           {"text", toQString(banner.text)},
                           {"actionTitle", toQString(banner.actionTitle.value_or(""))}});
    banners_->setRows(std::move(banners));

    // A statement can hold hundreds of thousands of lines: the list keeps only which rows it shows
    // and makes a row's map when a delegate reads it.
    std::vector<std::size_t> shown;
    const auto& all = import_->rows();
    shown.reserve(all.size());
    // shown holds positions in the import's full list. With four rows, the second a hidden
    // duplicate, it is {0, 2, 3}, so list row 1 reads import row 2.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!(import_->filterDuplicates() && all[i].isDuplicate)) shown.push_back(i);
    // Taken before the call below, because shown is moved into the lambda there and its size could
    // not be relied on in the same argument list.
    const int count = int(shown.size());
    rows_->setRowSource(count, [this, shown = std::move(shown)](int at) { return rowMap(shown[std::size_t(at)]); });

    std::vector<QVariantMap> skipped;
    // The skipped lines are copied just while they are unfolded, which spares the work on each
    // refresh when they are hidden.
    if (showSkipped_ && import_->result())
        for (const auto& line : import_->result()->skipped)
            skipped.push_back({{"reason", toQString(line.reason)}, {"line", toQString(line.line)}});
    skipped_->setRows(std::move(skipped));

    if (accountIndex_ >= int(usableAccounts().size())) accountIndex_ = 0;
    emit changed();
}

QVariantMap ImportStatementSheetModel::rowMap(std::size_t at) const {
    // The list calls this when a row is needed, which may be after the import was dropped or its
    // rows became fewer. The position is therefore checked again, and an unknown one gives an
    // empty map.
    if (!import_ || !services_ || at >= import_->rows().size()) return {};
    const ParsedBankTransaction& row = import_->rows()[at];
    // The direction decides the sign in front of the formatted amount: "+" for income, "-" for
    // anything else.
    const bool income = row.type == TransactionType::income;
    const auto match = import_->matchLine(row);
    return {{"rowId", toQString(row.id.text())},
            {"title", toQString(row.title)},
            {"income", income},
            {"dayText", toQString(import_->dayText(row.date))},
            {"category", toQString(row.category)},
            {"duplicate", row.isDuplicate},
            {"check", import_->needsCheck(row)},
            {"reason", row.needsReview ? toQString(row.reviewReason.value_or("")) : QString()},
            {"matchText", match ? toQString(match->text) : QString()},
            {"matchButton", match ? toQString(match->button) : QString()},
            {"amountText", (income ? QStringLiteral("+") : QStringLiteral("-")) +
                               toQString(services_->store().formatMoney(row.amount, true))},
            {"taxText", toQString(import_->rowTaxText(row))}};
}

// ---- Actions -------------------------------------------------------------------------------------

void ImportStatementSheetModel::chooseFile(bool picture) {
    if (!import_) return;
    FileRequest request;
    request.kind = FileKind::statements;
    if (picture) {
        request.title = QStringLiteral("Choose a photo or scan of a statement");
        request.nameFilters = {
            QStringLiteral("Photos and scans (*.png *.jpg *.jpeg *.tif *.tiff *.heic *.bmp *.gif *.webp *.PNG *.JPG "
                           "*.JPEG)"),
            QStringLiteral("All files (*)")};
    } else {
        request.title = QStringLiteral("Choose CSV or PDF");
        request.nameFilters = {
            QStringLiteral(
                "Statements (*.csv *.tsv *.txt *.pdf *.xlsx *.xls *.ods *.numbers *.CSV *.TXT *.PDF *.XLSX)"),
            QStringLiteral("All files (*)")};
    }
    // A picked file takes the same path as a handed one, and loadFile checks the import and the
    // URL itself.
    services_->files().chooseFile(this, std::move(request), [this](const QUrl& file) { loadFile(file); });
}

void ImportStatementSheetModel::loadFile(const QUrl& file) {
    // The import reads by path, so a URL that is not a local file is ignored and the present
    // statement stays.
    if (!import_ || !file.isLocalFile()) return;
    // The notice and the open column chooser belong to what was shown before; left alone, they
    // would appear over the new statement.
    notice_.clear();
    choosingColumns_ = false;
    import_->loadFile(file.toLocalFile().toStdString());
    refresh();
}

void ImportStatementSheetModel::readPaste() {
    if (!import_ || !canReadPaste()) return;
    notice_.clear();
    choosingColumns_ = false;
    import_->load(pasteText_.toStdString(), "pasted text");
    refresh();
}

void ImportStatementSheetModel::dismissError() {
    if (!import_) return;
    import_->dismissError();
    refresh();
}

void ImportStatementSheetModel::undoLastImport() {
    if (!import_) return;
    // An undo that worked has an empty problem, which also clears an older notice.
    notice_ = toQString(import_->undoLastImport().problem);
    refresh();
}

void ImportStatementSheetModel::bannerAction(int index) {
    if (!import_) return;
    const auto banners = import_->banners();
    // The index comes from the sheet while the banners are fetched anew, so one that no longer
    // fits is dropped.
    if (index < 0 || index >= int(banners.size())) return;
    const auto kind = banners[std::size_t(index)].kind;
    // A date order banner makes the import read the dates the other way round; a missing columns
    // banner just opens the chooser, and useColumns does the work later. Other kinds change
    // nothing here.
    if (kind == StatementBanner::Kind::dateOrder) import_->useOtherDateOrder();
    if (kind == StatementBanner::Kind::columnsMissing) choosingColumns_ = true;
    refresh();
}

QStringList ImportStatementSheetModel::columnLabels() const {
    QStringList labels;
    if (!import_) return labels;
    for (const std::string& label : import_->columnLabels()) labels.append(toQString(label));
    return labels;
}

void ImportStatementSheetModel::useColumns(int date, int description, int amount, int moneyOut, int moneyIn) {
    if (!import_) return;
    // Money out goes to debit and money in to credit; swapping the two would turn the direction of
    // the rows round.
    const StatementColumnMap map{.date = date,
                                 .description = description,
                                 .amount = amount,
                                 .debit = moneyOut,
                                 .credit = moneyIn};
    choosingColumns_ = false;
    // A choice that does not make a usable map closes the chooser and leaves the statement as it
    // was read.
    if (map.isUsable()) import_->useColumns(map);
    refresh();
}

void ImportStatementSheetModel::closeColumns() {
    choosingColumns_ = false;
    refresh();
}

void ImportStatementSheetModel::toggleKeepSeparate(const QString& rowId) {
    const auto id = Uuid::parse(rowId.toStdString());
    if (!import_ || !id) return;
    // A row matching an open invoice or bill has no recorded entry to keep apart from: its button
    // chooses between the payment and the row as it is.
    if (import_->paymentMatch(*id)) import_->togglePayment(*id);
    else import_->toggleKeepSeparate(*id);
    refresh();
}

void ImportStatementSheetModel::editRow(const QString& rowId) {
    if (!import_) return;
    const auto id = Uuid::parse(rowId.toStdString());
    const auto& all = import_->rows();
    // An id that cannot be parsed matches no row, so the method ends below without opening a form.
    const auto row = std::find_if(all.begin(), all.end(), [&id](const auto& r) { return id && r.id == *id; });
    if (row == all.end()) return;
    // One form is open at a time; an earlier one goes with its unsaved changes.
    closeEditor();
    // The form gets a copy of the row, so the import's row stays as it is until the save callback
    // runs. That callback stores the row first, then closes the form, then rebuilds the list with
    // the corrected row.
    editor_ = new EditParsedRowModel(
        *row, toQString(services_->store().currencySymbol()),
        [this](TransactionType type) { return import_->rowCategories(type); },
        [this](ParsedBankTransaction saved) {
            import_->saveRow(std::move(saved));
            closeEditor();
            refresh();
        },
        this);
    emit editorChanged();
}

void ImportStatementSheetModel::closeEditor() {
    if (!editor_) return;
    // Deletion must wait for the event loop: the save callback calls this from inside the form's
    // own save, and deleting at once would destroy the form and the running callback under it.
    editor_->deleteLater();
    editor_ = nullptr;
    emit editorChanged();
}

void ImportStatementSheetModel::clear() {
    if (!import_) return;
    // The form's row is about to go from the import, so a later save would have nothing to
    // replace.
    closeEditor();
    choosingColumns_ = false;
    import_->clear();
    refresh();
}

// Finds the account by following the last import's first item to its reconciliation line and from
// there to the account. The name thus comes from what was recorded, not from the picker. A break
// anywhere on that way gives an empty name, and importAll then leaves out the "into" part.
QString ImportStatementSheetModel::importedAccountName() const {
    const auto batch = import_ ? import_->lastImport() : std::nullopt;
    if (!batch || !batch->itemIds || batch->itemIds->empty()) return {};
    const AccountingStore& store = services_->store();
    const auto& lines = store.reconciliationItems();
    const Uuid& first = batch->itemIds->front();
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.id == first; });
    if (line == lines.end()) return {};
    for (const FinancialAccount& account : store.financialAccounts())
        if (account.id == line->financialAccountId) return toQString(account.name);
    return {};
}

// Writes the reviewed rows to the books and puts the outcome into words. Several outcomes can hold
// together: rows may go in while others are refused, or the rows go in and the starting cash does
// not. The sheet closes by itself only when no problem is reported.
void ImportStatementSheetModel::importAll() {
    if (!import_ || !import_->canImport()) return;
    // What the reading left out, counted before the import clears the review.
    const auto& all = import_->rows();
    // With the filter off, duplicates are not left out, so they are not counted as such.
    const int duplicates = import_->filterDuplicates()
                               ? int(std::count_if(all.begin(), all.end(), [](const auto& r) { return r.isDuplicate; }))
                               : 0;
    const int unreadable = import_->result() ? int(import_->result()->skipped.size()) : 0;

    const FinancialAccount* account = chosenAccount();
    // The id is copied out of the account before the call, so nothing depends on the pointer while
    // the import changes the books.
    const auto outcome = import_->importAll(account ? std::optional<Uuid>(account->id) : std::nullopt);
    // Payments of invoices and bills are named in brackets further down but not added here. Ten
    // created, one linked and one transfer into "Everyday" read "12 transactions imported into
    // Everyday account (1 linked to an entry you had already recorded)".
    const int imported = outcome.created + outcome.linked + outcome.transfers;
    if (imported > 0) {
        importedText_ = importSheetCounted(imported, "transaction", "transactions") + QStringLiteral(" imported");
        const QString name = importedAccountName();
        // A name such as "Savings Account" already ends in the word, in whatever case, and does
        // not get it a second time.
        if (!name.isEmpty())
            importedText_ +=
                QStringLiteral(" into ") + name +
                (name.endsWith(QStringLiteral("account"), Qt::CaseInsensitive) ? QString()
                                                                               : QStringLiteral(" account"));
        if (outcome.linked > 0)
            importedText_ += QStringLiteral(" (") + QString::number(outcome.linked) +
                             (outcome.linked == 1 ? QStringLiteral(" linked to an entry you had already recorded)")
                                                  : QStringLiteral(" linked to entries you had already recorded)"));
        if (outcome.invoicePayments > 0)
            importedText_ += QStringLiteral(" (") + QString::number(outcome.invoicePayments) +
                             (outcome.invoicePayments == 1 ? QStringLiteral(" recorded as an invoice's payment)")
                                                           : QStringLiteral(" recorded as invoice payments)"));
        if (outcome.billPayments > 0)
            importedText_ += QStringLiteral(" (") + QString::number(outcome.billPayments) +
                             (outcome.billPayments == 1 ? QStringLiteral(" recorded as a bill's payment)")
                                                        : QStringLiteral(" recorded as bill payments)"));
        if (outcome.openingBalance)
            importedText_ += QStringLiteral("; your cash starts at ") +
                             toQString(services_->store().formatMoney(*outcome.openingBalance, true));
    }
    if (outcome.problem.empty()) {
        done();
        return;
    }
    // What went in is written: the review goes, so nothing can be imported twice while the
    // person reads which rows stayed out.
    importProblem_ = toQString(outcome.problem);
    // A problem with no refused row can't be about the rows, so it is told as the starting cash.
    // This test comes first because rows may well have been imported in that case.
    if (outcome.refused == 0) {
        importProblemTitle_ = QStringLiteral("Your starting cash was not set");
    } else if (imported > 0) {
        importProblemTitle_ = QStringLiteral("Not every row was imported");
    } else {
        // Nothing went in: besides the rows the books refused, say what else the statement held.
        importProblemTitle_ = QStringLiteral("No rows were imported");
        // The counts join the problem text as sentences: three duplicates add " 3 rows were left
        // out as already in your books."
        if (duplicates > 0)
            importProblem_ += QLatin1Char(' ') + importSheetCounted(duplicates, "row was", "rows were") +
                              QStringLiteral(" left out as already in your books.");
        if (unreadable > 0)
            importProblem_ += QLatin1Char(' ') + importSheetCounted(unreadable, "line", "lines") +
                              QStringLiteral(" of the statement couldn't be read.");
    }
    closeEditor();
    import_->clear();
    refresh();
}

// Finishes the import and asks for the sheet to close. Afterwards the model no longer follows the
// books, and setting the same services again does not reconnect it, since setServices returns
// early for them.
void ImportStatementSheetModel::done() {
    if (import_) import_->finish();
    // The sheet is going: the import's own change of the books must not rebuild its rows (ten
    // thousand of them, each matched against the books, before the window shows the import).
    if (services_) disconnect(&services_->bridge(), nullptr, this, nullptr);
    closeEditor();
    emit closeRequested();
}

}  // namespace vorstel

#include "moc_ImportStatementSheetModel.cpp"
