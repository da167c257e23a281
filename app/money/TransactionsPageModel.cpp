/*
 * Builds the transactions list in stages from the store's active entries: those of the chosen
 * range, newest first; of these, the ones passing the kind and search filters; and of these, the
 * shown page as ready-made row texts. Filter and range setters and changes of the store end in
 * refresh(), which redoes every stage, while a page turn or a tick redoes just the row texts.
 * Duplicating, voiding and marking go through TransactionOperations, and the filtered lists then
 * follow from the bridge's change signal rather than from the action. The CSV export takes the
 * filtered entries of all pages and writes them on a worker queue.
 */
#include "money/TransactionsPageModel.h"

#include "capture/StatementImport.h"
#include "controls/MonthRange.h"
#include "controls/QtText.h"
#include "kit/LocaleFormat.h"
#include "kit/Text.h"
#include "model/ForeignCurrencyEntries.h"
#include "model/TransactionDuplicate.h"
#include "platform/AtomicFile.h"
#include "reports/RecordsCsv.h"
#include "shell/MoneyText.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/TransactionOperations.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace vorstel {

namespace {

// Fills the category cell of an entry without a category and the GST cell of one without a tax
// amount. A stored tax amount of 0 is still written as money.
constexpr const char* kDash = "\u2014";

// Ids come in as text; text that is no UUID gives nullopt, and the actions below then return
// without touching the store.
std::optional<Uuid> uuidOf(const QString& id) { return Uuid::parse(id.toStdString()); }

QString idText(const Uuid& id) { return QString::fromStdString(id.text()); }

// Within [first, second), or anywhere without bounds.
bool transactionsPageWithin(const std::optional<std::pair<Date, Date>>& bounds, Date date) {
    // The end is left out so that neighbouring ranges share no entry: with 1 March to 1 April, an
    // entry dated exactly at the start of 1 April counts for April alone. Equal bounds therefore
    // hold nothing, which rangeBounds() uses for a year that does not exist.
    return !bounds || (!(date < bounds->first) && date < bounds->second);
}

}  // namespace

// The names listed for pageRows_ are the keys rowMap() fills, so a new cell has to be added in
// both places.
TransactionsPageModel::TransactionsPageModel(QObject* parent)
    : QObject(parent),
      pageRows_({"uuid", "date", "title", "category", "categoryText", "tags", "receipt", "attention", "notes", "gst",
                 "amount", "income", "checked"}),
      work_(*this, exportWork()) {}

// The shell goes first: setting the services runs start(), which connects storeChanged(), and that
// asks the shell whether an import sheet is open before it follows an import.
TransactionsPageModel::TransactionsPageModel(ScreenServices& services, ShellModel* shell, QObject* parent)
    : TransactionsPageModel(parent) {
    setShellObject(shell);
    setServicesObject(&services);
}

// An object of another type casts to null and counts as no services. The old bridge is
// disconnected before the switch, so changes of the previous store no longer rework this page.
void TransactionsPageModel::setServicesObject(QObject* services) {
    auto* typed = qobject_cast<ScreenServices*>(services);
    if (typed == services_) return;
    if (storeConnection_) disconnect(storeConnection_);
    services_ = typed;
    emit servicesChanged();
    if (services_) start();
}

// The lists do not depend on the shell, so nothing is rebuilt. Without a shell, opening and adding
// entries does nothing, and a new import is followed as soon as the store changes.
void TransactionsPageModel::setShellObject(QObject* shell) {
    auto* typed = qobject_cast<ShellModel*>(shell);
    if (typed == shell_) return;
    shell_ = typed;
    emit shellChanged();
}

// The order matters: the years are counted before refresh() announces the lists, and
// jumpToLatestMonth() reads the rangeRows_ that refresh() has just filled.
void TransactionsPageModel::start() {
    storeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, &TransactionsPageModel::storeChanged);
    // An import made before the page came is no import to follow.
    seenImport_ = services_->settings().textValue(StatementImport::kLastImportKey).value_or("");
    recountYears();
    refresh();
    jumpToLatestMonth();
}

void TransactionsPageModel::storeChanged() {
    // Only a change of the entries themselves reworks the lists; the bridge has already delivered
    // the new list when it announces.
    if (!services_ || !services_->bridge().didChange(StoreProperty::transactions)) return;
    recountYears();
    refresh();
    // An import made elsewhere (a statement given to the chat) is followed as it lands; one made in
    // the import sheet waits for the sheet to close, so the page does not move under it.
    if (!shell_ || !shell_->importingStatement()) followLastImport();
}

// Lists the years that hold at least one active entry, newest first. Entries from 2022 and 2024
// give the starts of 2022, 2023 and 2024, of which the first and last are marked held, so years_
// becomes 2024, 2022.
void TransactionsPageModel::recountYears() {
    years_.clear();
    if (!services_) return;
    const auto& active = services_->store().activeTransactions();
    if (active.empty()) return;
    const auto [earliest, latest] = std::minmax_element(
        active.begin(), active.end(), [](const Transaction& a, const Transaction& b) { return a.date < b.date; });
    // The start of each year from the earliest entry's to the latest's; each entry then finds its
    // year by a search among them instead of asking the calendar.
    const Calendar& calendar = services_->calendar();
    std::vector<Date> starts;
    // The condition lets a year start equal to the latest date through, so an entry dated exactly
    // at New Year still has its year in the list.
    for (Date at = calendar.startOfYear(earliest->date); !(latest->date < at); at = calendar.addingYears(at, 1))
        starts.push_back(at);
    std::vector<bool> held(starts.size(), false);
    for (const Transaction& t : active) {
        const auto after = std::upper_bound(starts.begin(), starts.end(), t.date);
        // upper_bound gives the first year start after the date, so the entry's own year is the
        // one before it. With starts 2022, 2023 and 2024, an entry of 5 May 2023 finds position 2
        // and marks position 1. The test against begin() keeps the index from going below 0.
        if (after != starts.begin()) held[std::size_t(after - starts.begin() - 1)] = true;
    }
    for (std::size_t i = starts.size(); i-- > 0;)
        if (held[i]) years_.push_back(calendar.components(starts[i]).year);
}

// ---- Filters ----

void TransactionsPageModel::setKind(Kind kind) {
    if (!query_.setFilter(kind)) return;
    emit filtersChanged();
    refresh();
}

void TransactionsPageModel::setKindText(const QString& text) {
    if (!query_.setFilterText(text)) return;
    emit filtersChanged();
    refresh();
}

// The month, year and all-time setters come through here and pass the value they do not change
// along. After setMonthsAgo(3), setYear(2023) leaves monthsAgo_ at 3. Choosing the range already
// shown causes no signal and no rework.
void TransactionsPageModel::setRangeKind(TransactionsRangeKind kind, int monthsAgo, int year) {
    if (kind == rangeKind_ && monthsAgo == monthsAgo_ && year == year_) return;
    rangeKind_ = kind;
    monthsAgo_ = monthsAgo;
    year_ = year;
    emit filtersChanged();
    refresh();
}

// A negative count would mean a month ahead; it becomes 0, the current month.
void TransactionsPageModel::setMonthsAgo(int monthsAgo) {
    setRangeKind(TransactionsRangeKind::month, std::max(monthsAgo, 0), year_);
}

void TransactionsPageModel::setYear(int year) { setRangeKind(TransactionsRangeKind::year, monthsAgo_, year); }

void TransactionsPageModel::showAllTime() { setRangeKind(TransactionsRangeKind::allTime, monthsAgo_, year_); }

// The text form of the range, "month:2", "year:2024" or "all", which setRange() reads back and
// rangeTitle() turns into words. Months are counted back from now, so "month:0" names another
// month once the calendar moves on.
QString TransactionsPageModel::range() const {
    switch (rangeKind_) {
        case TransactionsRangeKind::month: return QStringLiteral("month:") + QString::number(monthsAgo_);
        case TransactionsRangeKind::year: return QStringLiteral("year:") + QString::number(year_);
        case TransactionsRangeKind::allTime: break;
    }
    return QStringLiteral("all");
}

// Takes the texts range() writes. "month:3" splits at the colon into "month" and 3. Text without a
// colon, with something other than a number after it, with a negative number or with an unknown
// kind leaves the range as it is.
void TransactionsPageModel::setRange(const QString& range) {
    if (range == QLatin1String("all")) return showAllTime();
    const qsizetype colon = range.indexOf(QLatin1Char(':'));
    if (colon < 0) return;
    bool number = false;
    const int value = range.mid(colon + 1).toInt(&number);
    if (!number || value < 0) return;
    const QStringView kind = QStringView(range).left(colon);
    if (kind == QLatin1String("month")) setMonthsAgo(value);
    else if (kind == QLatin1String("year")) setYear(value);
}

QStringList TransactionsPageModel::rangeOptions() const {
    QStringList options;
    for (int n = 0; n < kMenuMonths; ++n) options << QStringLiteral("month:") + QString::number(n);
    // A month further back, where the page was moved to, is offered too, so the menu can name it.
    if (rangeKind_ == TransactionsRangeKind::month && monthsAgo_ >= kMenuMonths) options << range();
    // Starts out true for the other kinds, so just a shown year that holds no entries is added
    // after the counted ones. With years_ 2024 and 2022 and the page on 2023, the years offered
    // are 2024, 2022, 2023.
    bool shownYearListed = rangeKind_ != TransactionsRangeKind::year;
    for (const int year : years_) {
        options << QStringLiteral("year:") + QString::number(year);
        shownYearListed = shownYearListed || year == year_;
    }
    if (!shownYearListed) options << range();
    options << QStringLiteral("all");
    return options;
}

// The counts cut off the prefix: 5 characters for "year:", 6 for "month:". "year:2024" becomes
// "2024", and a month goes through rangeLabel(). Text in no known form comes back unchanged.
QString TransactionsPageModel::rangeTitle(const QString& range) const {
    if (range == QLatin1String("all")) return QStringLiteral("All time");
    if (range.startsWith(QLatin1String("year:"))) return range.mid(5);
    if (range.startsWith(QLatin1String("month:"))) return rangeLabel(range.mid(6).toInt());
    return range;
}

// Matches rangeOptions() position for position, so an index into one list is valid in the other as
// long as the range and the years stay the same.
QStringList TransactionsPageModel::rangeTitles() const {
    QStringList titles;
    for (const QString& option : rangeOptions()) titles << rangeTitle(option);
    return titles;
}

void TransactionsPageModel::setSearch(const QString& search) {
    if (!query_.setSearch(search)) return;
    emit filtersChanged();
    refresh();
}

// The page merely picks a span of rows_, so the range and the filters are not worked through
// again.
void TransactionsPageModel::setPage(int page) {
    if (!query_.setPage(page)) return;
    emit pageChanged();
    rebuildPageRows();
    emit checksChanged();  // the select-all box reads the shown page
}

// ---- Lists ----

Date TransactionsPageModel::monthDate() const {
    // This is now moved back by whole months and not the start of a month; rangeBounds() rounds it
    // down with startOfMonth().
    if (!services_) return Date{};
    return services_->calendar().addingMonths(services_->clock().now(), -monthsAgo_);
}

QString TransactionsPageModel::rangeLabel(int monthsAgo) const {
    if (!services_) return {};
    return MonthRange::label(services_->calendar(), services_->clock().now(), monthsAgo, services_->localeId());
}

QStringList TransactionsPageModel::monthLabels() const {
    QStringList labels;
    for (int n = 0; n < kMenuMonths; ++n) labels << rangeLabel(n);
    return labels;
}

// Needs services_, which both callers check first. On 15 May with monthsAgo_ 1 the bounds are 1
// April and 1 May. nullopt stands for all time, which is different from a pair of equal dates,
// where nothing lies within.
std::optional<std::pair<Date, Date>> TransactionsPageModel::rangeBounds() const {
    const Calendar& calendar = services_->calendar();
    switch (rangeKind_) {
        case TransactionsRangeKind::month: {
            const Date start = calendar.startOfMonth(monthDate());
            return std::pair{start, calendar.addingMonths(start, 1)};
        }
        case TransactionsRangeKind::year: {
            const auto first = calendar.date({year_, 1, 1});
            if (!first) return std::pair{Date{}, Date{}};  // no such year: nothing in it
            return std::pair{*first, calendar.addingYears(*first, 1)};
        }
        case TransactionsRangeKind::allTime: break;
    }
    return std::nullopt;
}

// Counts calendar months and ignores the day: from 3 January 2025 back to 28 November 2024 is 1 *
// 12 + (1 - 11) = 2. A date in a coming month gives a negative number, which followLastImport()
// relies on.
int TransactionsPageModel::monthsBackTo(Date date) const {
    const Calendar::DateComponents then = services_->calendar().components(date);
    const Calendar::DateComponents now = services_->calendar().components(services_->clock().now());
    return (now.year - then.year) * 12 + (now.month - then.month);
}

// Tests kind and search but not the range, so that refresh() can use it both for the shown entries
// and for those outside the range. Review lets through money out that has no review mark yet.
bool TransactionsPageModel::passes(const Transaction& t) const {
    switch (query_.filter()) {
        case Kind::all: break;
        case Kind::moneyIn:
            if (t.type != TransactionType::income) return false;
            break;
        case Kind::moneyOut:
            if (t.type != TransactionType::expense) return false;
            break;
        case Kind::review:
            if (t.type != TransactionType::expense || t.reviewedAt()) return false;
            break;
    }
    // Typed text as it is: a leading space must be in the title too.
    const QString& search = query_.search();
    return search.isEmpty() || text::containsIgnoringCase(t.title, search.toStdString());
}

// Sets the state of empty books first, and that is what remains without services. The signals come
// after the rows are rebuilt, so whoever reads the model on them finds lists, counts and rows that
// belong together.
void TransactionsPageModel::refresh() {
    rangeRows_.clear();
    rows_.clear();
    booksEmpty_ = true;
    elsewhereCount_ = 0;
    if (services_) {
        const auto& active = services_->store().activeTransactions();
        booksEmpty_ = active.empty();
        // The range's bounds once, so the walk over every entry on each keystroke compares numbers
        // instead of asking the calendar about each date.
        const auto bounds = rangeBounds();
        for (const Transaction& t : active)
            if (transactionsPageWithin(bounds, t.date)) rangeRows_.push_back(t);
        // Comparing b with a puts the newest first. The sort is stable so that entries of the same
        // date keep the store's order and do not change places from one refresh to the next. rows_
        // is filled from the sorted list and needs no sort of its own.
        std::stable_sort(rangeRows_.begin(), rangeRows_.end(),
                         [](const Transaction& a, const Transaction& b) { return b.date < a.date; });
        for (const Transaction& t : rangeRows_)
            if (passes(t)) rows_.push_back(t);
        // Only an empty list searches the rest of the books.
        if (rows_.empty() && bounds)
            elsewhereCount_ = int(std::count_if(active.begin(), active.end(), [&](const Transaction& t) {
                // The bounds test is turned round here: counted are the entries that match the
                // filters but lie outside the range. For all time there are no bounds, nothing can
                // lie elsewhere, and the count stays 0.
                return !transactionsPageWithin(bounds, t.date) && passes(t);
            }));
    }
    rebuildPageRows();
    emit listsChanged();
    emit checksChanged();
}

QString TransactionsPageModel::emptyText() const {
    return QStringLiteral("No transactions yet. Add one or import a statement.");
}

// Stays empty while there are rows, and also when the books hold nothing, the case emptyText()
// words. The year 2024 with the search "rent" gives: No transactions in 2024 match “rent”.
QString TransactionsPageModel::noResultsText() const {
    if (!rows_.empty() || booksEmpty_) return {};
    QString text = QStringLiteral("No transactions");
    if (rangeKind_ != TransactionsRangeKind::allTime) text += QStringLiteral(" in ") + rangeTitle(range());
    const QString& search = query_.search();
    if (!search.isEmpty()) text += QStringLiteral(" match \u201C") + search + QStringLiteral("\u201D");
    return text + QLatin1Char('.');
}

// The count is above 0 just when a bounded range came out empty though matching entries exist
// outside it, so the offer appears only where showing all time helps.
QString TransactionsPageModel::elsewhereText() const {
    if (elsewhereCount_ == 0) return {};
    return QStringLiteral("Show all time (") + ListQuery<Kind>::resultsText(std::size_t(elsewhereCount_)) +
           QLatin1Char(')');
}

void TransactionsPageModel::followLastImport() {
    if (!services_) return;
    std::string record = services_->settings().textValue(StatementImport::kLastImportKey).value_or("");
    if (record == seenImport_) return;
    // The record is remembered before the checks that follow, so an import that belongs to another
    // business, or that is shown already, is not looked at again on the next change of the store.
    seenImport_ = std::move(record);
    const auto batch = StatementImport::lastImport(services_->settings());
    const AccountingStore& store = services_->store();
    // A record that names no business is followed; one that names another business than the open
    // one is not.
    if (!batch || (batch->businessId && *batch->businessId != store.currentBusiness().id)) return;

    // The entries it created and those its bank lines were linked to.
    std::set<Uuid> ids(batch->ids.begin(), batch->ids.end());
    if (batch->itemIds) {
        const std::set<Uuid> lines(batch->itemIds->begin(), batch->itemIds->end());
        for (const ReconciliationItem& line : store.reconciliationItems())
            if (lines.contains(line.id) && line.matchedTransactionId) ids.insert(*line.matchedTransactionId);
    }
    std::optional<Date> earliest;
    std::optional<Date> latest;
    bool allShown = true;
    const auto bounds = rangeBounds();
    for (const Transaction& t : store.activeTransactions()) {
        // Entries voided since the import are not in the active list, so they do not widen the
        // span of dates.
        if (!ids.contains(t.id)) continue;
        if (!earliest || t.date < *earliest) earliest = t.date;
        if (!latest || *latest < t.date) latest = t.date;
        allShown = allShown && transactionsPageWithin(bounds, t.date);
    }
    // Without an active entry of the import there is no date to go to, and when the range already
    // holds all of them the page stays where it is. Only the range is compared; kind and search
    // play no part and are not changed.
    if (!earliest || allShown) return;

    const Calendar& calendar = services_->calendar();
    const int monthsBack = monthsBackTo(*latest);
    // Takes the narrowest range that holds the whole import. Entries from 3 to 28 March show that
    // month, 20 February to 5 March the year, and 28 December to 3 January all time. A coming
    // month has a negative count, which setMonthsAgo() would turn into the current month, so such
    // an import shows its year instead.
    if (calendar.isSameMonth(*earliest, *latest) && monthsBack >= 0) setMonthsAgo(monthsBack);
    else if (calendar.isSameYear(*earliest, *latest)) setYear(calendar.components(*latest).year);
    else showAllTime();
}

void TransactionsPageModel::jumpToLatestMonth() {
    // rangeRows_ is looked at rather than rows_: a range that has entries is kept even if the
    // filters hide them all. With no active entries the range stays as well.
    if (!services_ || !rangeRows_.empty()) return;
    const auto& active = services_->store().activeTransactions();
    if (active.empty()) return;
    Date latest = active.front().date;
    for (const Transaction& t : active) latest = std::max(latest, t.date);

    // Whole months from the start of that day to now: the month count of the calendar difference.
    const Calendar& calendar = services_->calendar();
    const Date from = calendar.startOfDay(latest);
    const Date now = services_->clock().now();
    const Calendar::DateComponents a = calendar.components(from);
    const Calendar::DateComponents b = calendar.components(now);
    int months = (b.year - a.year) * 12 + (b.month - a.month);
    if (months > 0 && now < calendar.addingMonths(from, months)) --months;
    setMonthsAgo(std::max(months, 0));
}

int TransactionsPageModel::pageCount() const { return query_.pageCount(rows_.size()); }

// The row builder and the select-all functions share this span, so ticking all hands over the
// entries of the page in view, not the whole filtered list.
std::vector<Transaction> TransactionsPageModel::pageTransactions() const {
    const auto [begin, end] = query_.shownSpan(rows_.size());
    return {rows_.begin() + std::ptrdiff_t(begin), rows_.begin() + std::ptrdiff_t(end)};
}

QVariantMap TransactionsPageModel::rowMap(const Transaction& t) const {
    const AccountingStore& store = services_->store();
    const std::string& locale = services_->localeId();
    // An entry kept in another currency than the books' (recorded before a change of country) is
    // written with its own currency's code, never with the books' sign.
    const std::string bookCurrency = store.currencyCode();
    const std::string sign = ForeignCurrencyEntries::isForeign(t.currencyCode, bookCurrency)
                                 ? t.currencyCode.str() + " "
                                 : store.moneySign();
    const bool income = t.type == TransactionType::income;

    // An entry has one source, so at most one of these tags is set.
    QStringList tags;
    if (t.source == TransactionSource::recurringOccurrence) tags << QStringLiteral("monthly");
    if (t.source == TransactionSource::billPayment) tags << QStringLiteral("bill payment");
    if (t.source == TransactionSource::taxPayment) tags << QStringLiteral("tax payment");
    const std::optional<std::string> attention = EntryCategories(store).attentionNote(t);
    // The notes give way to an attention note.
    const QString notes = !attention && t.notes ? QString::fromStdString(*t.notes) : QString();

    // The `checked` cell is a snapshot taken when the row is built. The sign in front of the
    // amount comes from the entry's type: "+" for income, "-" for anything else.
    return {
        {"uuid", idText(t.id)},
        {"date", QString::fromStdString(formatDate(t.date, "d MMM", locale, services_->calendar().timeZoneId()))},
        {"title", toQString(t.title)},
        {"category", toQString(t.category)},
        {"categoryText", t.category.empty() ? QString::fromUtf8(kDash) : toQString(t.category)},
        {"tags", tags},
        {"receipt", t.documentAttachmentUrl.has_value()},
        {"attention", attention ? QString::fromStdString(*attention) : QString()},
        {"notes", notes},
        {"gst", t.taxAmount ? moneyText(*t.taxAmount, locale, sign) : QString::fromUtf8(kDash)},
        {"amount", QString(income ? "+" : "-") + moneyText(t.amount, locale, sign)},
        {"income", income},
        {"checked", checked_.contains(t.id)},
    };
}

void TransactionsPageModel::rebuildPageRows() {
    std::vector<QVariantMap> maps;
    if (services_)
        for (const Transaction& t : pageTransactions()) maps.push_back(rowMap(t));
    QString widestAmount;
    QString widestGst;
    // Width is judged by the number of characters, not as drawn: "-$1,200.00" with 10 beats
    // "+$45.50" with 7. Among texts of equal length the first one stays.
    for (const QVariantMap& row : maps) {
        const QString amount = row.value(QStringLiteral("amount")).toString();
        const QString gst = row.value(QStringLiteral("gst")).toString();
        if (amount.size() > widestAmount.size()) widestAmount = amount;
        if (gst.size() > widestGst.size()) widestGst = gst;
    }
    // The maps are given away here, so the widest texts have to be picked out before this line.
    pageRows_.setRows(std::move(maps));
    // Announced only when one of the widest texts differs, so ticking a row does not set off a new
    // column layout.
    if (widestAmount != widestAmount_ || widestGst != widestGst_) {
        widestAmount_ = widestAmount;
        widestGst_ = widestGst;
        emit pageRowsChanged();
    }
}

// Shares out the row's width so that the description keeps kDescriptionMinimum as long as
// possible. Room is given up in steps: first the category narrows, then the GST column gets no
// width, and last the category gets none either. Amount and GST grow beyond their usual width when
// their widest text needs it.
TransactionsPageModel::TableColumns TransactionsPageModel::tableColumns(double rowWidth, double amountText,
                                                                        double gstText) {
    TableColumns columns;
    columns.amount = std::max(kAmountColumn, amountText + kFigureMargin);
    const double gst = std::max(kGstColumn, gstText + kFigureMargin);
    // What the description, category and GST cells share.
    const double shared =
        std::max(0.0, rowWidth - kRowPadding - kCheckColumn - kDateColumn - columns.amount - kActionsColumn);
    if (shared - gst - kCategoryColumn >= kDescriptionMinimum) {
        columns.category = kCategoryColumn;
        columns.gst = gst;
    } else if (shared - gst - kNarrowCategoryColumn >= kDescriptionMinimum) {
        // The description is held at exactly its minimum and the category takes the rest. The
        // failed test above keeps that rest below kCategoryColumn, and the test just passed keeps
        // it at kNarrowCategoryColumn or more.
        columns.category = shared - gst - kDescriptionMinimum;
        columns.gst = gst;
    } else if (shared - kNarrowCategoryColumn >= kDescriptionMinimum) {
        // Leaving out GST can free more room than the category needs, so the category is capped at
        // its full width and the surplus goes to the description.
        columns.category = std::min(kCategoryColumn, shared - kDescriptionMinimum);
    }
    // The remainder, so the three cells together fill `shared` exactly. When none of the cases
    // above fits, the description may be narrower than its minimum.
    columns.description = shared - columns.category - columns.gst;
    return columns;
}

QVariantMap TransactionsPageModel::columns(double rowWidth, double amountText, double gstText) const {
    const TableColumns c = tableColumns(rowWidth, amountText, gstText);
    return {{"description", c.description}, {"category", c.category}, {"gst", c.gst}, {"amount", c.amount}};
}

// ---- Checks ----

bool TransactionsPageModel::isChecked(const QString& id) const { return checked_.contains(id); }

// Rows carry the tick as a plain value, so the table shows a change only once the rows are
// rebuilt.
void TransactionsPageModel::setChecked(const QString& id, bool checked) {
    if (!checked_.set(id, checked)) return;
    rebuildPageRows();
    emit checksChanged();
}

bool TransactionsPageModel::allOnPageChecked() const { return checked_.allTicked(pageTransactions()); }

void TransactionsPageModel::setAllOnPageChecked(bool checked) {
    checked_.setAll(pageTransactions(), checked);
    rebuildPageRows();
    emit checksChanged();
}

// A single tick is enough to switch from the number of results to the number selected, such as "3
// selected".
QString TransactionsPageModel::caption() const {
    if (checked_.empty()) return ListQuery<Kind>::resultsText(rows_.size());
    return QString::number(checkedCount()) + QStringLiteral(" selected");
}

// ---- Actions ----

void TransactionsPageModel::duplicate(const QString& id) {
    const auto uuid = uuidOf(id);
    if (!services_ || !uuid) return;
    AccountingStore& store = services_->store();
    std::optional<Transaction> copy;
    {
        // The view is let go before the addition, which would otherwise change a copy of the list.
        const auto active = store.activeTransactions();
        const auto found =
            std::find_if(active.begin(), active.end(), [&](const Transaction& t) { return t.id == *uuid; });
        // Only active entries are searched, so an id that has been voided meanwhile adds nothing.
        if (found == active.end()) return;
        copy = *found;
    }
    // A refusal (locked period, amount not above 0) leaves the lists as they are.
    (void)TransactionOperations(store).addTransaction(duplicateOf(*copy, services_->clock().now()));
}

// A refusal returns before the selection is touched, so an entry that is still in the books stays
// open while voidProblem tells why.
void TransactionsPageModel::voidEntry(const QString& id) {
    const auto uuid = uuidOf(id);
    if (!services_ || !uuid) return;
    const StoreResult voided = TransactionOperations(services_->store()).deleteTransaction(*uuid);
    // An entry voided meanwhile elsewhere is what was asked for.
    if (!voided && voided.error() != StoreRefusal::alreadyDeleted) {
        setVoidProblem(toQString(description(voided.error())));
        return;
    }
    // The drawer is closed only if it shows this very entry; another selected entry stays open.
    if (shell_ && shell_->selectedTx() == id) shell_->setSelectedTx(QString());
}

void TransactionsPageModel::markReviewed() {
    if (!services_) return;
    const std::set<Uuid> ticked = checked_.take();
    const std::vector<Uuid> ids(ticked.begin(), ticked.end());
    (void)TransactionOperations(services_->store()).setReviewed(true, ids);
    // The rows are rebuilt here and not left to the bridge: taking the ticks alters the rows, and
    // a change the store refuses need not bring a storeChanged().
    rebuildPageRows();
    emit checksChanged();
}

void TransactionsPageModel::voidChecked() {
    if (!services_) return;
    AccountingStore& store = services_->store();
    // The ids are copied out before the loop because voiding changes the active list. A ticked
    // entry that is no longer active is then passed over and not counted as refused.
    std::unordered_set<Uuid> active;
    for (const Transaction& t : store.activeTransactions()) active.insert(t.id);
    const std::set<Uuid> ids = checked_.take();
    int refused = 0;
    std::optional<StoreRefusal> firstRefusal;
    // Each entry is voided on its own, so one refusal does not hold up the rest. With 5 ticked and
    // 2 refused, 3 are voided and the message begins "2 entries weren't voided.", followed by the
    // reason of the first refusal only.
    for (const Uuid& id : ids) {
        if (active.count(id) == 0) continue;
        const StoreResult voided = TransactionOperations(store).deleteTransaction(id);
        if (voided) continue;
        ++refused;
        if (!firstRefusal) firstRefusal = voided.error();
    }
    rebuildPageRows();
    emit checksChanged();
    if (firstRefusal) {
        const QString reason = toQString(description(*firstRefusal));
        setVoidProblem(refused == 1 ? QStringLiteral("1 entry wasn't voided. %1").arg(reason)
                                    : QStringLiteral("%1 entries weren't voided. %2").arg(refused).arg(reason));
    }
}

// Signals even when the text is the same as before, so a second refusal for the same reason is
// announced again.
void TransactionsPageModel::setVoidProblem(QString problem) {
    voidProblem_ = std::move(problem);
    emit voidProblemChanged();
}

void TransactionsPageModel::clearVoidProblem() {
    if (voidProblem_.isEmpty()) return;
    voidProblem_.clear();
    emit voidProblemChanged();
}

// Selecting an entry also ends adding one, and newEntry() does the reverse, so the shell is not
// left with both at once.
void TransactionsPageModel::openEntry(const QString& id) {
    if (!shell_) return;
    shell_->setSelectedTx(id);
    shell_->setAddingTx(false);
}

void TransactionsPageModel::newEntry() {
    if (!shell_) return;
    shell_->setSelectedTx(QString());
    shell_->setAddingTx(true);
}

// Takes the filtered list across all pages, in the order shown; ticks make no difference.
std::string TransactionsPageModel::exportText() const {
    if (!services_) return {};
    return transactionsCsv(rows_, services_->store().currencyCode(), services_->calendar());
}

void TransactionsPageModel::exportCsv() {
    if (!services_ || exporting_) return;
    services_->files().chooseSaveFile(
        this, {FileKind::exports, QStringLiteral("Export transactions"), {QStringLiteral("CSV file (*.csv)")}, {}},
        QStringLiteral("transactions.csv"), [this](const QUrl& file) {
            // Checked again because another export may have started while the person was choosing
            // a file. The rows are read at this moment, so a filter changed since the dialog
            // opened counts.
            if (!exporting_) writeExport(file, rows_);
        });
}

// One queue shared by the page models, made on first use and never destroyed, so no destructor
// runs at program exit while a write may still be under way.
SerialQueue& TransactionsPageModel::exportWork() {
    static SerialQueue* const queue = new SerialQueue("com.vorstel.transactions-export");
    return *queue;
}

// The rows come by value and move on to the worker, so the page can be filtered or reloaded during
// the write. Both earlier messages are cleared at the start, which leaves at most one of them set
// when the export ends.
void TransactionsPageModel::writeExport(const QUrl& file, std::vector<Transaction> rows) {
    if (!services_) return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    exporting_ = true;
    exportError_.clear();
    exportNotice_.clear();
    emit exportErrorChanged();
    // A long list makes a long text: written out and saved on the worker.
    work_.run(
        [rows = std::move(rows), currency = services_->store().currencyCode(), calendar = services_->calendar(),
         local = file.isLocalFile(), path]() -> std::string {
            // The returned text is the reason for a failure, and an empty one means saved. This
            // part captures copies and not `this`, so it reads nothing the page may be changing
            // meanwhile.
            if (!local) return "Only files on this computer can be written.";
            const std::string csv = transactionsCsv(rows, currency, calendar);
            // A file the person keeps: readable by others as their other documents are.
            const auto written = writeFileAtomically(path.toStdString(), csv, 0644);
            if (written) return {};
            // A code other than 0 is a system error number and gets the system's wording, such as
            // "Permission denied"; a failure without a code brings its own message.
            return written.error().code != 0 ? std::strerror(written.error().code) : written.error().message;
        },
        [this, path](const std::string& reason) {
            exporting_ = false;
            if (reason.empty()) exportNotice_ = QStringLiteral("Saved to ") + path;
            else exportError_ = QStringLiteral("Vorstel couldn't save %1: %2").arg(path, toQString(reason));
            emit exportErrorChanged();
        });
}

// Clears the success notice along with the error, and gives no signal when both are empty already.
void TransactionsPageModel::clearExportError() {
    if (exportError_.isEmpty() && exportNotice_.isEmpty()) return;
    exportError_.clear();
    exportNotice_.clear();
    emit exportErrorChanged();
}

}  // namespace vorstel

#include "moc_TransactionsPageModel.cpp"
