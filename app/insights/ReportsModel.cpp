/*
 * Reads the figures from the store on demand and holds the chosen window, the open category and
 * the state of a package being made. Methods change that state first and emit afterwards, so a
 * binding that reads back sees the new values. Making a package runs from savePackage through the
 * file dialog to buildPackage, which copies its input on the GUI thread, hands the slow part to a
 * serial queue and takes the outcome back in a final callback. packaging_ guards that path while
 * the work runs, so one screen makes one package at a time.
 */
#include "insights/ReportsModel.h"

#include "engines/TaxEngine.h"
#include "figures/Insights.h"
#include "figures/PeriodFigures.h"
#include "insights/InsightsText.h"
#include "insights/MoneyRanking.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "platform/AtomicFile.h"
#include "reports/AccountantPackage.h"
// The statements' category table names a variable `slots`, which Qt keeps as a keyword macro.
#pragma push_macro("slots")
#undef slots
#include "figures/QuickStatements.h"
#include "printing/ReportPdfWriter.h"
#pragma pop_macro("slots")

#include <QDir>
#include <QVariantMap>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace vorstel {

namespace {

// Never destroyed: a package a closed screen left may still be finishing while the program ends.
SerialQueue& packageWork() {
    static SerialQueue* const queue = new SerialQueue("com.vorstel.accountant-package");
    return *queue;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// What the package's statement PDF is printed from, copied on the GUI thread.
struct StatementPrint {
    ProfitAndLossStatement statement;
    std::string businessName;
    std::string taxIdentifier;
    std::string country;
    std::string moneySign;
    std::string currencyCode;
    std::string localeId;
};

// A private folder (0700) beside `target`, so the finished package moves into place in one rename.
std::optional<std::filesystem::path> packageStagingBeside(const std::filesystem::path& target) {
    // mkdtemp writes the name it chose over the six X's, so the pattern has to be a writable
    // string, and that same string is the path returned.
    std::string pattern = (target.parent_path() / ".vorstel-package-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    return std::filesystem::path(pattern);
}

QVariantList rankedRows(const std::vector<RankedTotal>& ranked, bool moneyIn, const std::string& sign) {
    QVariantList rows;
    for (const RankedTotal& entry : ranked)
        rows << QVariantMap{{"name", q(entry.name)},
                            {"amount", q(moneyIn ? insightstext::moneyInText(entry.amount, sign)
                                                 : insightstext::moneyOutText(entry.amount, sign))}};
    return rows;
}

}  // namespace

ReportsModel::ReportsModel(QObject* parent) : InsightsScreenModel({}, parent), work_(*this, packageWork()) {}

ReportsModel::ReportsModel(ScreenServices& services, QObject* parent) : ReportsModel(parent) { setServices(&services); }

ReportsModel::~ReportsModel() = default;

QStringList ReportsModel::periods() {
    QStringList names;
    // The position in this list is the period number: setPeriod casts it to AccountingTimeScope
    // and packageName looks the name up by int(period_), so the cases must stand in the enum's
    // numeric order.
    for (const auto& scope : EnumRaw<AccountingTimeScope>::cases)
        names << QString::fromUtf8(scope.raw.data(), qsizetype(scope.raw.size()));
    return names;
}

void ReportsModel::setPeriod(int period) {
    // A number outside the list or the window already chosen returns before any signal, which also
    // leaves an open category open.
    if (period < 0 || period >= int(EnumRaw<AccountingTimeScope>::cases.size()) || period == int(period_)) return;
    period_ = AccountingTimeScope(period);
    // The open row belongs to the old window, and its category may have no entries in the new one,
    // so it is closed before the signals go out.
    openCategory_.clear();
    emit periodChanged();
    emit openCategoryChanged();
    emit changed();
}

void ReportsModel::forget() {
    // Noted before the reset, so periodChanged goes out only for a real move; a screen left on
    // Month resets without it.
    const bool moved = period_ != AccountingTimeScope::month;
    period_ = AccountingTimeScope::month;
    openCategory_.clear();
    if (moved) emit periodChanged();
    emit openCategoryChanged();
}

QString ReportsModel::moneyIn() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    return q(moneytext::whole(PeriodFigures(store).incomeFor(period_), store.moneySign()));
}

QString ReportsModel::moneyOut() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    return q(moneytext::whole(PeriodFigures(store).expensesFor(period_), store.moneySign()));
}

QString ReportsModel::net() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    return q(insightstext::netText(PeriodFigures(store).profitFor(period_), store.moneySign()));
}

QString ReportsModel::comparison() const {
    if (!services()) return {};
    return q(Insights(services()->store()).compareThisMonthVsLastMonth().summaryExplanation);
}

QVariantList ReportsModel::categories() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    const std::string sign = store.moneySign();
    QVariantList rows;
    for (const ExpenseShare& share : expenseShares(PeriodFigures(store).transactionsIn(period_)))
        rows << QVariantMap{{"category", q(share.category)},
                            {"share", q(insightstext::shareOfExpenses(share.percentage))},
                            {"amount", q(moneytext::whole(share.amount, sign))}};
    return rows;
}

QVariantList ReportsModel::clients() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    return rankedRows(
        rankedTotals(PeriodFigures(store).transactionsIn(period_), TransactionType::income, RankBy::title, 5), true,
        store.moneySign());
}

QVariantList ReportsModel::suppliers() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    return rankedRows(
        rankedTotals(PeriodFigures(store).transactionsIn(period_), TransactionType::expense, RankBy::title, 5), false,
        store.moneySign());
}

// `category` is compared exactly, and the empty string stands for no open row. One row is open at
// a time: with "Fuel" open, "Rent" replaces it, and "Rent" once more closes it.
void ReportsModel::toggleCategory(const QString& category) {
    openCategory_ = openCategory_ == category ? QString() : category;
    emit openCategoryChanged();
}

QVariantList ReportsModel::openEntries() const {
    if (!services() || openCategory_.isEmpty()) return {};
    const AccountingStore& store = services()->store();
    const std::string category = openCategory_.toStdString();
    const std::string sign = store.moneySign();
    std::vector<const Transaction*> entries;
    for (const Transaction* t : PeriodFigures(store).transactionsIn(period_))
        if (t->type == TransactionType::expense && t->category == category) entries.push_back(t);
    // Comparing b with a puts the newest first, and the stable sort keeps entries of equal date in
    // the order transactionsIn gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Transaction* a, const Transaction* b) { return b->date < a->date; });
    QVariantList rows;
    for (const Transaction* t : entries) {
        // The day is taken in the calendar's time zone, so an entry near midnight shows under the
        // date that zone gives it.
        rows << QVariantMap{
            {"title", q(t->title.str())},
            {"date", q(formatDate(t->date, "d MMM", services()->localeId(), services()->calendar().timeZoneId()))},
            {"amount", q(moneytext::whole(t->amount, sign))}};
    }
    return rows;
}

QString ReportsModel::packageName() const {
    return QStringLiteral("Vorstel_") + periods().value(int(period_)) + QStringLiteral("_Accountant_Package.zip");
}

QString ReportsModel::packageProgress() const {
    // With no receipts to read, a count would say "0 of 0", so a plain line stands in for it;
    // otherwise the two counters set by buildPackage are shown.
    if (!packaging_) return {};
    if (receiptsTotal_ == 0) return QStringLiteral("Making the package\u2026");
    return QStringLiteral("Reading receipts: %1 of %2").arg(receiptsRead_).arg(receiptsTotal_);
}

void ReportsModel::savePackage() {
    if (!services() || packaging_) return;
    FileRequest request;
    request.kind = FileKind::exports;
    request.title = QStringLiteral("Save the accountant package");
    request.nameFilters = {QStringLiteral("ZIP archive (*.zip)")};
    services()->files().chooseSaveFile(this, request, packageName(), [this](const QUrl& file) { buildPackage(file); });
}

void ReportsModel::buildPackage(const QUrl& file) {
    // Checked again although savePackage has checked: the dialog answers through a callback, and
    // by then the services may be gone or another package begun.
    if (!services() || packaging_) return;
    const QString shown = QDir::toNativeSeparators(file.toLocalFile());
    const std::filesystem::path target = file.toLocalFile().toStdString();
    // The folder is made before any state changes, so a failure here returns with packaging_ still
    // false and the person can try again at once.
    const std::optional<std::filesystem::path> staging = packageStagingBeside(target);
    if (!staging)
        return showAlert(QStringLiteral("Couldn't Save"), QStringLiteral("Couldn't save ") + shown +
                                                              QStringLiteral(": ") +
                                                              QString::fromLocal8Bit(std::strerror(errno)) +
                                                              QStringLiteral(". Your books are unchanged."));
    // Everything the worker reads is copied here, on the GUI thread.
    auto source = std::make_shared<AccountantPackageSource>(AccountantPackageSource::of(services()->store(), period_));
    // The statement is worked out here and printed on the worker.
    const AccountingStore& store = services()->store();
    const Business& business = store.currentBusiness();
    const CountryTaxSystem system = TaxEngine::currentSystem(business.country);
    // The values fill StatementPrint by position and must keep the order of its fields. The tax
    // identifier is the country's label, a space and the number, or empty when the business has no
    // number.
    auto statement = std::make_shared<StatementPrint>(StatementPrint{
        QuickStatements(store).generateProfitAndLoss(period_), business.name,
        business.abn && !business.abn->empty() ? std::string(businessIdentifierLabel(system)) + " " + *business.abn
                                               : std::string(),
        business.country, store.moneySign(), store.currencyCode(), services()->localeId()});
    // A copy of the receipt service goes to the worker, so it does not reach through services()
    // from another thread. Without a service this stays empty and the reader below answers nullopt
    // for each name.
    std::optional<ReceiptStorageService> receipts;
    if (services()->receipts()) receipts = *services()->receipts();
    // The total counts transactions with a non-empty attachment, not distinct files: two entries
    // that share one receipt count as 2, and an entry with an empty attachment text counts as 0.
    receiptsTotal_ = 0;
    for (const Transaction& t : source->transactions)
        if (t.documentAttachmentUrl && !t.documentAttachmentUrl->empty()) ++receiptsTotal_;
    receiptsRead_ = 0;
    // Set before the work is queued and cleared in the final callback, so a second request in
    // between returns early instead of resetting the counters.
    packaging_ = true;
    // Removes the "Saved to" line of an earlier package, which would otherwise stand while the new
    // one is being made.
    setNotice({});
    emit packagingChanged();

    work_.run(
        // `this` only names the screen in the progress steps, which run on its thread while it is there.
        [source, statement, receipts, target, staging = *staging, progress = work_.progress(), this] {
            // The worker fills in statementPdf on a copy of its own and leaves the shared source
            // as it was.
            AccountantPackageSource package = *source;
            package.statementPdf = generateProfitAndLossPdfData(
                statement->statement, statement->businessName, statement->taxIdentifier, statement->country,
                statement->moneySign, statement->currencyCode, statement->localeId);
            // Runs on the worker for each receipt asked for. The counter is raised inside the
            // progress step, on the screen's thread, so receiptsRead_ is not touched from two
            // threads. It rises even when no bytes were found: it counts receipts tried, not
            // receipts packed.
            const ReceiptReader read = [&](std::string_view name) -> std::optional<std::string> {
                auto bytes = receipts ? receipts->loadReceiptData(name) : std::nullopt;
                progress([this] {
                    ++receiptsRead_;
                    emit packagingChanged();
                });
                return bytes;
            };
            auto made = createAccountantPackage(package, read, staging);
            // An empty text means success. The move is tried only once the package was made, and
            // whichever step fails gives its reason here.
            QString failure;
            if (!made) failure = QString::fromStdString(made.error().description());
            else if (auto moved = moveFileIntoPlace(made.value(), target); !moved.ok())
                failure = QString::fromStdString(moved.error().message) + QStringLiteral(".");
            // The folder goes after success and failure alike. The error_code overload does not
            // throw on a file error, and a folder that can't be removed does not turn a saved
            // package into a failed one.
            std::error_code ignored;
            std::filesystem::remove_all(staging, ignored);
            return failure;
        },
        [this, shown](const QString& failure) {
            // Cleared on both outcomes and before the signal, so packageProgress reads empty and a
            // new package can be started even while the alert shows.
            packaging_ = false;
            emit packagingChanged();
            if (!failure.isEmpty())
                return showAlert(QStringLiteral("Couldn't Save"), QStringLiteral("The package was not saved to ") +
                                                                      shown + QStringLiteral(": ") + failure +
                                                                      QStringLiteral(" Your books are unchanged."));
            setNotice(QStringLiteral("Saved to ") + shown);
        });
}

void ReportsModel::saveLedger() {
    saveLedgerAs(QStringLiteral("Save the ledger"),
                 QString::fromUtf8(kLedgerName.data(), qsizetype(kLedgerName.size())));
}

void ReportsModel::copyLedger() { copyLedgerText(QStringLiteral("The ledger")); }

}  // namespace vorstel

#include "moc_ReportsModel.cpp"
