/*
 * Drives the form that closes the books through a day, moves that day or reopens the books. The
 * lock is not cached: status, label and history are read from the store's extras on each call, and
 * a change of the extras is passed on as booksChanged so that bound views ask again. A change
 * takes two calls: askClose or askReopen opens a question, then confirmStep carries it out or
 * dismiss drops it. The question's texts follow from step_, date_ and the current lock.
 */
#include "books/CloseBooksFormModel.h"

#include "books/BooksFormat.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "kit/DateCoding.h"
#include "kit/LocaleFormat.h"
#include "store/closing/PeriodCloseOperations.h"

#include <cctype>
#include <string_view>

namespace vorstel {

namespace {

// A day in a history line's text, "2025-06-30": four, two and two digits joined by hyphens.
constexpr std::size_t kCloseBooksFormDayLength = 10;

// The day written at `at` in a history line's text, when one starts there with no digit running
// on either side.
std::optional<Calendar::DateComponents> closeBooksFormDayAt(std::string_view text, std::size_t at) {
    constexpr std::size_t kLength = kCloseBooksFormDayLength;
    // A day that ends exactly at the end of the text still fits: in "Closed through 2026-11-30"
    // the day starts at 15, and 15 + 10 equals the size of 25.
    if (at + kLength > text.size()) return std::nullopt;
    // The cast matters because isdigit is undefined for negative values, which the bytes of
    // non-ASCII text have where char is signed.
    const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
    // This and the next check keep a day from being cut out of a longer run of digits:
    // "12026-11-30" gives no day at 0, where the hyphens do not line up, nor at 1, where a digit
    // stands before it.
    if (at > 0 && digit(at - 1)) return std::nullopt;
    if (at + kLength < text.size() && digit(at + kLength)) return std::nullopt;
    int parts[3] = {0, 0, 0};
    int part = 0;
    for (std::size_t i = at; i < at + kLength; ++i) {
        const std::size_t offset = i - at;
        // Offsets 4 and 7 are the hyphens of "2026-11-30"; passing one moves on from year to
        // month, then from month to day.
        if (offset == 4 || offset == 7) {
            if (text[i] != '-') return std::nullopt;
            ++part;
        } else if (digit(i)) {
            // Builds the number digit by digit: "2026" goes through 2, 20 and 202 to 2026.
            parts[part] = parts[part] * 10 + (text[i] - '0');
        } else {
            return std::nullopt;
        }
    }
    // Only the shape has been checked. "2026-13-45" arrives here as 2026, 13 and 45, and the
    // caller leaves it to the calendar whether there is such a day.
    return Calendar::DateComponents{parts[0], parts[1], parts[2], 0, 0, 0};
}

}  // namespace

CloseBooksFormModel::CloseBooksFormModel(QObject* parent) : QObject(parent) {}

CloseBooksFormModel::CloseBooksFormModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    // The services are held by a QPointer and not owned; the pointer turns null when they are
    // destroyed, which is why the methods test it before use.
    setServices(&services);
}

void CloseBooksFormModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // The former store has to be disconnected before services_ changes, or its changes would go on
    // emitting booksChanged for books no longer shown.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_) {
        storeConnection_ = services_->bridge().onChange(this, {StoreProperty::extras}, [this] { emit booksChanged(); });
        startDate();
    }
    emit servicesChanged();
    // Also needed when the services are taken away: closed, status and history then fall back to
    // open books and an empty list.
    emit booksChanged();
}

std::optional<Date> CloseBooksFormModel::lockedThrough() const {
    return services_ ? services_->store().extras().lockedThrough : std::nullopt;
}

QString CloseBooksFormModel::day(Date date) const {
    return services_ ? BooksFormat::day(date, services_->calendar(), services_->localeId()) : QString();
}

bool CloseBooksFormModel::closed() const { return lockedThrough().has_value(); }

QString CloseBooksFormModel::status() const {
    if (const std::optional<Date> through = lockedThrough())
        return QStringLiteral("Books are closed through ") + day(*through) + QStringLiteral(".");
    return QStringLiteral("The books are open, so any past period can still be edited.");
}

QString CloseBooksFormModel::explanation() const {
    return QStringLiteral(
        "Nothing dated on or before that day can be added, changed, voided or paid. Fix a closed period with a "
        "credit note or a journal dated in the open one.");
}

QString CloseBooksFormModel::fieldLabel() const {
    return closed() ? QStringLiteral("Move the closing date to") : QStringLiteral("Close the books through");
}

QDateTime CloseBooksFormModel::date() const { return toDateTime(date_); }

void CloseBooksFormModel::setDate(const QDateTime& date) {
    if (!date.isValid()) return;
    const Date next = toDate(date);
    // An unchanged date emits nothing, so a two-way binding with the date field comes to rest.
    if (next == date_) return;
    date_ = next;
    emit dateChanged();
    // The question, should one be open, names the day.
    if (step_ != Step::none) emit confirmChanged();
}

QString CloseBooksFormModel::footnote() const {
    return QStringLiteral("Closing the books does not lodge a BAS or tell the ATO anything.");
}

QStringList CloseBooksFormModel::history() const {
    QStringList lines;
    if (!services_) return lines;
    const auto& log = services_->store().extras().closeLog;
    if (!log) return lines;
    // Made once and shared by the lines below rather than once per line.
    const DateFormatter days = BooksFormat::dayFormatter(services_->calendar(), services_->localeId());
    for (auto it = log->rbegin(); it != log->rend() && lines.size() < kHistoryLines; ++it)
        lines << historyLine(*it, services_->calendar(), services_->localeId(), days);
    return lines;
}

QString CloseBooksFormModel::historyLine(std::string_view stored, const Calendar& calendar, const std::string& localeId,
                                         const DateFormatter& days) {
    // Only the first space separates the stamp from the text, so later spaces stay part of the
    // text.
    const std::size_t space = stored.find(' ');
    const std::optional<Date> written =
        space == std::string_view::npos ? std::nullopt : parseIso8601(stored.substr(0, space));
    if (!written) return toQString(stored);
    const std::string_view text = stored.substr(space + 1);
    std::string readable;
    // The scan moves on by one byte where no day starts and by ten where one was replaced. The
    // bytes between days are copied in order, so multibyte characters come through whole.
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Calendar::DateComponents> parts = closeBooksFormDayAt(text, at);
        // Ten characters that look like a day but give no date in the calendar are copied as they
        // stand.
        const std::optional<Date> day = parts ? calendar.date(*parts) : std::nullopt;
        if (!day) {
            readable += text[at++];
            continue;
        }
        readable += days.format(*day);
        at += kCloseBooksFormDayLength;
    }
    // The moment in the locale's own date-and-time form, with its date written as the days are
    // (en_AU's date form writes "1 July 2025" where the day form writes "1 Jul 2025").
    const std::string zone = calendar.timeZoneId();
    // Both calls use the same date style, locale and zone, so that `date` is the text to look for
    // inside `moment`.
    std::string moment = formatDate(*written, FormatStyle::mediumStyle, localeId, zone, FormatStyle::shortStyle);
    const std::string date = formatDate(*written, FormatStyle::mediumStyle, localeId, zone);
    // If the locale words the date differently in the joined form, nothing is found and the moment
    // stays as formatted. An empty `date` has to be ruled out, since find would report it at 0 and
    // replace would then put the day in front.
    if (const std::size_t at = moment.find(date); !date.empty() && at != std::string::npos)
        moment.replace(at, date.size(), days.format(*written));
    return toQString(readable + " \u00B7 " + moment);
}

void CloseBooksFormModel::startDate() {
    if (!services_) return;
    // The present moment stays as the value if the calendar cannot give the first of the month
    // below.
    Date next = services_->clock().now();
    if (const std::optional<Date> through = lockedThrough()) {
        next = *through;
    } else {
        // The last day of the previous month, at midnight.
        const Calendar& calendar = services_->calendar();
        const Calendar::DateComponents now = calendar.components(next);
        // Going back one day from the first avoids month lengths and the turn of the year: 15
        // March 2026 gives 1 March, then 28 February; 10 January gives 1 January, then 31
        // December.
        if (const std::optional<Date> first = calendar.date({now.year, now.month, 1, 0, 0, 0}))
            next = calendar.addingDays(*first, -1);
    }
    if (next == date_) return;
    date_ = next;
    emit dateChanged();
}

QString CloseBooksFormModel::confirm() const {
    switch (step_) {
        case Step::close: return QStringLiteral("close");
        case Step::reopen: return QStringLiteral("reopen");
        // There is no default label, so a compiler that checks switches over enums can point out a
        // Step added later.
        case Step::none: break;
    }
    return {};
}

QString CloseBooksFormModel::confirmTitle() const {
    switch (step_) {
        case Step::close: return QStringLiteral("Close the books through ") + day(date_) + QStringLiteral("?");
        case Step::reopen: return QStringLiteral("Reopen the books?");
        case Step::none: break;
    }
    return {};
}

QString CloseBooksFormModel::confirmMessage() const {
    switch (step_) {
        case Step::close: return QStringLiteral("Nothing dated on or before that day can be changed afterwards.");
        case Step::reopen:
            return QStringLiteral(
                "Everything in the closed period becomes editable again. This is recorded in the history.");
        case Step::none: break;
    }
    return {};
}

// Tells whether the open question would make locked days editable again. With the books closed
// through 30 June, closing through 31 May does so for June and gives true; the same day, a later
// one or open books give false.
bool CloseBooksFormModel::confirmDestructive() const {
    if (step_ == Step::reopen) return true;
    if (step_ != Step::close) return false;
    const std::optional<Date> through = lockedThrough();
    return through && date_ < *through;
}

QString CloseBooksFormModel::confirmButton() const {
    switch (step_) {
        case Step::close:
            // Follows the date while the question is open, which is why setDate emits
            // confirmChanged as well.
            return confirmDestructive() ? QStringLiteral("Move back and reopen later days") : QStringLiteral("Close");
        case Step::reopen: return QStringLiteral("Reopen");
        case Step::none: break;
    }
    return {};
}

void CloseBooksFormModel::askClose() { setStep(Step::close); }

void CloseBooksFormModel::askReopen() {
    // Open books have nothing to reopen, so no question appears. askClose has no such test because
    // it also serves to move an existing closing day.
    if (closed()) setStep(Step::reopen);
}

void CloseBooksFormModel::confirmStep() {
    // Copied first, because the next line resets step_. The question is thus gone before the store
    // is asked, whether it accepts or refuses, and a second call finds Step::none and changes
    // nothing.
    const Step step = step_;
    setStep(Step::none);
    if (!services_ || step == Step::none) return;
    AccountingStore& store = services_->store();
    // No booksChanged is emitted here; it comes through the connection made in setServices.
    const StoreResult result = step == Step::close ? PeriodCloseOperations(store).lockBooks(date_)
                                                   : PeriodCloseOperations(store).unlockBooks();
    if (result) {
        // Clears the sentence of an earlier refusal.
        setError({});
    } else {
        // The general sentence covers a refusal for which the store gives no read-only reason.
        setError(toQString(store.readOnlyReason().value_or("The books could not be changed.")));
    }
}

void CloseBooksFormModel::dismiss() { setStep(Step::none); }

void CloseBooksFormModel::setStep(Step step) {
    // dismiss may be called with no question open; it then emits nothing.
    if (step == step_) return;
    step_ = step;
    emit confirmChanged();
}

void CloseBooksFormModel::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

}  // namespace vorstel

#include "moc_CloseBooksFormModel.cpp"
