// The compact records of a transaction list and their tables of spellings.
#include "model/CompactTransactions.h"

#include "kit/Money.h"
#include "kit/Text.h"
#include "kit/ThreadParts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace vorstel {

namespace {

// Flags that split the sums. The hasNotes and removed marks are left out, so two records that
// differ just in having notes fall into the same sum.
constexpr std::uint8_t kSummedFlags = CompactTransaction::income | CompactTransaction::taxDeductible |
                                      CompactTransaction::personallyPaid | CompactTransaction::refundsExpense;

}  // namespace

// Both tables start with an entry at number 0, so the first real currency code and the first note
// are each given number 1.
CompactTransactions::CompactTransactions() {
    // Number 0 is the empty spelling: a transaction without a currency code is in the book's own.
    numberOf({}, currencies_, currencyNumbers_);
    // Notes number 0 is no notes: it is in the table, not among the numbers, so no note is given it.
    foldedNotes_.emplace_back();
}

// A number is the spelling's index in its table, given in the order spellings are first met.
// Entries are appended and stay put, so a number held by a record stays valid when later spellings
// arrive. The table and the map must grow together.
std::uint32_t CompactTransactions::numberOf(std::string_view spelling, std::vector<std::string>& table,
                                            SpellingNumbers& numbers) {
    if (const auto found = numbers.find(spelling); found != numbers.end()) return found->second;
    const auto number = static_cast<std::uint32_t>(table.size());
    table.emplace_back(spelling);
    numbers.emplace(std::string(spelling), number);
    return number;
}

// Remembers the number given last, since neighbouring records often share a spelling: a repeat
// costs one string comparison and no hash lookup. Each table needs a `last` of its own.
std::uint32_t CompactTransactions::numberOf(std::string_view spelling, std::vector<std::string>& table,
                                            SpellingNumbers& numbers, std::uint32_t& last) {
    // The bounds check covers a table that is still empty, where `last` points at no entry yet.
    if (last < table.size() && table[last] == spelling) return last;
    return last = numberOf(spelling, table, numbers);
}

// Turns the texts into table numbers and the yes/no properties into flag bits. It may grow the
// tables but leaves the records, taxes, sums and date index alone; count and byDate_ have to be
// brought up to date by the caller.
CompactTransaction CompactTransactions::compact(const Transaction& transaction) {
    CompactTransaction record;
    record.amount = transaction.amount;
    record.date = transaction.date;
    record.category = numberOf(transaction.category, categories_, categoryNumbers_, lastCategory_);
    record.title = numberOf(transaction.title, titles_, titleNumbers_, lastTitle_);
    // A title just added has the number foldedTitles_ is about to reach: with two titles known, a
    // third gets number 2 while foldedTitles_ still holds two. This keeps titles_, foldedTitles_
    // and titleStats_ in step, one entry each per title.
    if (record.title == foldedTitles_.size()) {
        foldedTitles_.push_back(text::caseFolded(transaction.title));
        titleStats_.emplace_back();
    }
    const std::uint32_t currency = numberOf(transaction.currencyCode, currencies_, currencyNumbers_, lastCurrency_);
    // The record holds the currency in 16 bits, so 65535 is the highest number that fits. A larger
    // one would wrap and point at another currency.
    if (currency > std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("CompactTransactions: too many currency codes");
    record.currency = static_cast<std::uint16_t>(currency);
    std::uint8_t flags = 0;
    if (transaction.type == TransactionType::income) flags |= CompactTransaction::income;
    if (transaction.isTaxDeductible) flags |= CompactTransaction::taxDeductible;
    if (transaction.paymentSource == PaymentSource::personal) flags |= CompactTransaction::personallyPaid;
    if (transaction.refundsExpense()) flags |= CompactTransaction::refundsExpense;
    // Notes that are present but empty still set the flag and get a number of their own, because
    // the entry at number 0 is not in noteNumbers_. Notes are numbered by their folded text, so
    // "Lunch" and "LUNCH" share one number.
    if (transaction.notes) {
        flags |= CompactTransaction::hasNotes;
        record.notes = numberOf(text::caseFolded(*transaction.notes), foldedNotes_, noteNumbers_);
    }
    record.flags = flags;
    return record;
}

// Gives 0 whenever there is no included tax to count: the price excludes tax, the amount is
// missing, or it cannot be expressed in cents.
std::int64_t includedTaxCents(const Transaction& transaction) {
    if (!transaction.taxInclusive || !transaction.taxAmount) return 0;
    const double tax = *transaction.taxAmount;
    // Written as a negated comparison so that a not-a-number tax is turned away together with zero
    // and negative ones.
    if (!(tax > 0)) return 0;
    return toCents(tax).valueOr(0);
}

namespace {

// Packs what tells two sums apart into one number: flags in the low 8 bits, currency in the next
// 16, category above them. The fields cannot overlap. Category 3 in currency 1 without flags gives
// 3 * 16777216 + 256 = 50331904.
std::uint64_t sumKey(const CompactTransaction& record) {
    return (std::uint64_t{record.category} << 24) | (std::uint64_t{record.currency} << 8) |
           (record.flags & kSummedFlags);
}

// Moves one sum by a record's cents; a sum no record is left in goes.
void move(std::unordered_map<std::uint64_t, CompactSum>& sums, const CompactTransaction& record, std::int32_t month,
          std::int64_t cents, std::int64_t taxCents, int direction) {
    const std::uint64_t key = sumKey(record);
    // A sum met for the first time starts empty and is labelled below. The labels let readers of
    // the map know the category, currency and flags without taking the key apart.
    auto [at, added] = sums.try_emplace(key);
    CompactSum& sum = at->second;
    if (added) {
        sum.category = record.category;
        sum.currency = record.currency;
        sum.flags = record.flags & kSummedFlags;
        sum.month = month;
    }
    sum.count += direction;
    // The cents are converted to SumCents before the minus is applied, so the negation happens in
    // the type of the sum and not in 64 bits.
    sum.cents += direction > 0 ? SumCents{cents} : -SumCents{cents};
    sum.taxCents += direction > 0 ? SumCents{taxCents} : -SumCents{taxCents};
    // Dropping emptied sums keeps a list that lost records equal to one that never had them, and
    // lets count see when a month has nothing left.
    if (sum.count == 0) sums.erase(at);
}

}  // namespace

// Gathers the parts' records into one vector, in the parts' order, and hands over to the overload
// below. The copied records still carry their own part's table numbers at this point.
CompactTransactions CompactTransactions::joined(std::vector<CompactTransactions> parts) {
    std::size_t count = 0;
    for (const CompactTransactions& part : parts) count += part.records_.size();
    std::vector<CompactTransaction> records;
    // Reserves the room the other overload asks for, so that it need not move the records again:
    // 8000 records reserve 9000 + 1024 = 10024 places.
    records.reserve(count * 9 / 8 + 1024);
    std::vector<std::size_t> sizes;
    for (CompactTransactions& part : parts) {
        // The part's included tax, one for each of these records, stays with the part.
        records.insert(records.end(), part.records_.begin(), part.records_.end());
        sizes.push_back(part.records_.size());
        // Swapping with an empty vector releases the memory at once, where clear() would keep the
        // capacity. The size has to be noted before this.
        decltype(part.records_)().swap(part.records_);
    }
    return joined(std::move(parts), std::move(records), sizes);
}

// Expects `records` to hold the parts' records one part after another, partSizes[i] of them for
// part i, each still numbered by its own part's tables. Tables, sums, groups and dates are merged
// part by part; the records are renumbered last.
CompactTransactions CompactTransactions::joined(std::vector<CompactTransactions> parts,
                                                std::vector<CompactTransaction> records,
                                                const std::vector<std::size_t>& partSizes) {
    CompactTransactions whole;
    if (parts.empty()) return whole;
    if (partSizes.size() != parts.size())
        throw std::invalid_argument("CompactTransactions::joined: a size for each part");
    // The first part's month function serves for the whole, so the parts must have been built with
    // the same one: their month keys are merged as they are.
    whole.monthOf_ = parts.front().monthOf_;
    // Room for the records added while the book is open, as ofOldestFirst leaves.
    if (const std::size_t room = records.size() * 9 / 8 + 1024; records.capacity() < room) records.reserve(room);
    whole.records_ = std::move(records);
    whole.taxCents_.reserve(whole.records_.capacity());
    // Each part's records under the whole's numbers: worked out part by part, as the whole's
    // tables grow in the parts' order, and put in the records afterwards, the parts at once.
    struct Renumbering {
        std::vector<std::uint32_t> category;
        std::vector<std::uint32_t> currency;
        std::vector<std::uint32_t> title;
        std::vector<std::uint32_t> notes;
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    // Held outside the loop because each part is emptied at the end of its turn, while the last
    // pass over the records still needs its numbers.
    std::vector<Renumbering> renumberings(parts.size());
    std::size_t offset = 0;
    for (std::size_t at = 0; at < parts.size(); ++at) {
        CompactTransactions& part = parts[at];
        // Each part's numbers, as the whole's tables number the same spellings.
        auto renumbered = [](const std::vector<std::string>& spellings, std::vector<std::string>& table,
                             SpellingNumbers& numbers) {
            std::vector<std::uint32_t> to(spellings.size());
            // Maps a part's number to the whole's. If the whole knows {"Rent"} and the part has
            // {"Food", "Rent"}, "Food" is appended as 1 and "Rent" is found as 0, so `to` is {1,
            // 0}.
            for (std::size_t i = 0; i < spellings.size(); ++i) to[i] = numberOf(spellings[i], table, numbers);
            return to;
        };
        Renumbering& renumbering = renumberings[at];
        std::vector<std::uint32_t>& category = renumbering.category;
        std::vector<std::uint32_t>& currency = renumbering.currency;
        category = renumbered(part.categories_, whole.categories_, whole.categoryNumbers_);
        currency = renumbered(part.currencies_, whole.currencies_, whole.currencyNumbers_);
        // The table may hold 65536 entries, numbers 0 to 65535. Checking here makes the narrowing
        // casts further down lossless.
        if (whole.currencies_.size() > std::numeric_limits<std::uint16_t>::max() + std::size_t{1})
            throw std::length_error("CompactTransactions: too many currency codes");
        std::vector<std::uint32_t>& notes = renumbering.notes;
        notes.assign(part.foldedNotes_.size(), 0);  // number 0 stays no notes
        for (std::size_t i = 1; i < part.foldedNotes_.size(); ++i)
            notes[i] = numberOf(part.foldedNotes_[i], whole.foldedNotes_, whole.noteNumbers_);
        std::vector<std::uint32_t>& title = renumbering.title;
        title.resize(part.titles_.size());
        for (std::size_t i = 0; i < part.titles_.size(); ++i) {
            title[i] = numberOf(part.titles_[i], whole.titles_, whole.titleNumbers_);
            // The same test for a new title as in compact. The folded text is moved over instead
            // of folded again, which is possible because the part is discarded afterwards.
            if (title[i] == whole.foldedTitles_.size()) {
                whole.foldedTitles_.push_back(std::move(part.foldedTitles_[i]));
                whole.titleStats_.emplace_back();
            }
            TitleStats& into = whole.titleStats_[title[i]];
            const TitleStats& from = part.titleStats_[i];
            into.records += from.records;
            into.expenses += from.expenses;
            into.earliest = std::min(into.earliest, from.earliest);
        }
        const std::size_t size = partSizes[at];
        // Checked before the part's dates are appended, since those indexes are shifted by
        // `offset` and must point into the whole's records.
        if (offset + size > whole.records_.size())
            throw std::invalid_argument("CompactTransactions::joined: parts larger than the records");
        renumbering.offset = offset;
        renumbering.size = size;
        // Read by date alone, which renumbering leaves as it is.
        whole.byDate_.append(part.byDate_, offset, whole.dateKeys());
        // The sums and groups of the part, under the whole's numbers.
        auto addSums = [&](const std::unordered_map<std::uint64_t, CompactSum>& from,
                           std::unordered_map<std::uint64_t, CompactSum>& into) {
            for (const auto& [key, sum] : from) {
                CompactTransaction kind;
                kind.category = category[sum.category];
                kind.currency = static_cast<std::uint16_t>(currency[sum.currency]);
                kind.flags = sum.flags;
                // A new entry starts as a copy of the part's sum and so carries the part's
                // category and currency numbers; the two assignments below replace them. An entry
                // that was there already has the figures added to it.
                auto [at, added] = into.try_emplace(sumKey(kind), sum);
                at->second.category = kind.category;
                at->second.currency = kind.currency;
                if (!added) {
                    at->second.count += sum.count;
                    at->second.cents += sum.cents;
                    at->second.taxCents += sum.taxCents;
                }
            }
        };
        addSums(part.sums_, whole.sums_);
        for (const auto& [month, sums] : part.months_) addSums(sums, whole.months_[month]);
        for (const TextGroup& group : part.textGroups_) {
            CompactTransaction kind;
            kind.title = title[group.title];
            kind.category = category[group.category];
            kind.notes = notes[group.notes];
            // The group's whole record count is passed as the direction, so one call moves all of
            // its records at once.
            whole.moveTextGroup(kind, static_cast<int>(group.records));
        }
        if (part.taxCents_.size() != size)
            throw std::invalid_argument("CompactTransactions::joined: a part's tax for each of its records");
        whole.taxCents_.insert(whole.taxCents_.end(), part.taxCents_.begin(), part.taxCents_.end());
        whole.inexact_ += part.inexact_;
        if (const std::optional<Date> latest = part.latestDate();
            latest && (!whole.latest_ || *whole.latest_ < *latest))
            whole.latest_ = latest;
        part = CompactTransactions();  // let go as it goes
        offset += size;
    }
    // The loop has already turned away sizes that add up to too many records; this catches too
    // few, whose leftover records would keep numbers from no known table.
    if (offset != whole.records_.size())
        throw std::invalid_argument("CompactTransactions::joined: records that no part holds");
    // Each task writes one part's own range of records and otherwise just reads the finished
    // renumberings, so the tasks do not touch each other's data.
    runInParts(renumberings.size(), [&](std::size_t at) {
        const Renumbering& renumbering = renumberings[at];
        for (std::size_t i = renumbering.offset; i < renumbering.offset + renumbering.size; ++i) {
            CompactTransaction& record = whole.records_[i];
            record.category = renumbering.category[record.category];
            record.currency = static_cast<std::uint16_t>(renumbering.currency[record.currency]);
            record.title = renumbering.title[record.title];
            record.notes = renumbering.notes[record.notes];
        }
    });
    return whole;
}

// Without a month function everything shares key 0. Otherwise positive infinity goes to kEndless,
// while negative infinity and not-a-number go to kUndated.
std::int32_t CompactTransactions::monthKey(Date date) const {
    if (!monthOf_) return 0;
    if (!std::isfinite(date.secondsSinceReference))
        return date.secondsSinceReference > 0 ? RecordsByDate::kEndless : RecordsByDate::kUndated;
    // Real months are held strictly between the two special keys, so an extreme month cannot land
    // in the undated or endless group.
    return std::clamp(monthOf_(date), RecordsByDate::kUndated + 1, RecordsByDate::kEndless - 1);
}

// Turns a storage index into a position counted from the newest record. With six records of which
// 1 and 3 are removed, index 4 has two removed before it and gives 4 - 1 - (4 - 2) = 1: just index
// 5 is newer.
std::size_t CompactTransactions::positionOf(std::uint32_t index) const {
    const auto removedBefore = static_cast<std::size_t>(
        std::lower_bound(removed_.begin(), removed_.end(), std::size_t{index}) - removed_.begin());
    return size() - 1 - (index - removedBefore);
}

// Looks at every record when there is no index by date. With one, the first record of the first
// part visited is the answer, which relies on the parts coming oldest first.
std::optional<Date> CompactTransactions::earliestIn(const DateSpan& span) const {
    std::optional<Date> earliest;
    if (!keptByMonth()) {
        forEachNewestFirst([&](const CompactTransaction& record, std::size_t) {
            if (span.contains(record.date) && (!earliest || record.date < *earliest)) earliest = record.date;
        });
        return earliest;
    }
    byDate_.forEachPart(span, monthKey(span.start), monthKey(span.end), dateKeys(),
                        [&](const RecordsByDate::Part& part) {
                            if (!earliest) earliest = records_[(*part.group)[part.first]].date;
                        });
    return earliest;
}

// The signed sum of a single record, for adding it to a total or taking it out: direction -1 gives
// count -1 and negated amounts. An amount without a value in cents contributes 0 cents but is
// still counted as a record.
CompactSum CompactTransactions::sumOfOne(const RecordsByDate::Part& part, std::size_t i, int direction) const {
    const std::uint32_t index = (*part.group)[i];
    const CompactTransaction& record = records_[index];
    const std::int64_t cents = toCents(record.amount).valueOr(0);
    const std::int64_t tax = taxCents_[index];
    return CompactSum{.category = record.category,
                      .currency = record.currency,
                      .flags = static_cast<std::uint8_t>(record.flags & kSummedFlags),
                      .month = part.month,
                      .count = direction,
                      .cents = direction > 0 ? SumCents{cents} : -SumCents{cents},
                      .taxCents = direction > 0 ? SumCents{tax} : -SumCents{tax}};
}

// Keeps the figures per title and the text groups. The earliest date cannot be stepped back when
// its record leaves, so the title is marked stale and worked out again when someone asks.
void CompactTransactions::countTexts(const CompactTransaction& record, int direction) {
    TitleStats& title = titleStats_[record.title];
    title.records += direction;
    if (!record.isIncome()) title.expenses += direction;
    moveTextGroup(record, direction);
    const double date = record.date.secondsSinceReference;
    // The last record of the title is gone. The entry stays, because the title keeps its number,
    // but its figures start afresh and it no longer counts as stale.
    if (title.records == 0) {
        if (title.stale) --staleTitles_;
        title = TitleStats{};
        return;
    }
    // A date that is not a number cannot be the earliest. A stale title needs no update either, as
    // the refresh reads all its records again.
    if (std::isnan(date) || title.stale) return;
    if (direction > 0) {
        title.earliest = std::min(title.earliest, date);
    } else if (!(title.earliest < date)) {
        // The leaving record may have been the earliest. With an earliest date of 100, removing a
        // record dated 250 changes nothing, while removing one dated 100 lands here, even if
        // another record shares that date.
        title.stale = true;
        ++staleTitles_;
    }
}

// Refreshes all stale titles in one go, so asking for many titles in turn costs a single pass. It
// writes cached members although it is const, so threads sharing a list must take turns here.
std::optional<Date> CompactTransactions::earliestTitled(std::uint32_t title) const {
    if (staleTitles_ > 0) refreshStaleTitles();
    const TitleStats& stats = titleStats_[title];
    // Infinity is the starting value and stands for no usable date, as when every record of the
    // title has a date that is not a number.
    if (stats.records == 0 || stats.earliest == std::numeric_limits<double>::infinity()) return std::nullopt;
    return Date{stats.earliest};
}

void CompactTransactions::refreshStaleTitles() const {
    // Stale titles restart at infinity so that any finite date met below is earlier.
    for (TitleStats& stats : titleStats_)
        if (stats.stale) stats.earliest = std::numeric_limits<double>::infinity();
    // Oldest first by date, the first record met of each such title is its earliest; without the
    // records by date, every record is looked at.
    std::size_t left = staleTitles_;
    auto meet = [&](const CompactTransaction& record) {
        const double date = record.date.secondsSinceReference;
        TitleStats& stats = titleStats_[record.title];
        if (!stats.stale || std::isnan(date) || !(date < stats.earliest)) return;
        stats.earliest = date;
        // In date order the first hit is final, and the walk can stop once none is left. In
        // storage order a later record may be earlier by date, so the title stays open until the
        // end.
        if (keptByMonth()) {
            stats.stale = false;
            --left;
        }
    };
    if (keptByMonth()) {
        for (const auto& [month, group] : byDate_.groups()) {
            for (const std::uint32_t index : group) {
                meet(records_[index]);
                if (left == 0) break;
            }
            if (left == 0) break;
        }
    } else {
        forEachNewestFirst([&](const CompactTransaction& record, std::size_t) { meet(record); });
    }
    // Titles left stale hold only dates that are not numbers.
    for (TitleStats& stats : titleStats_) stats.stale = false;
    staleTitles_ = 0;
}

// Built on demand and extended by the titles added since the last call. This works because a title
// keeps its number and the table just grows.
const TextTrigrams& CompactTransactions::titleTrigrams() const {
    while (titleTrigrams_.size() < foldedTitles_.size()) titleTrigrams_.add(foldedTitles_[titleTrigrams_.size()]);
    return titleTrigrams_;
}

namespace {

// Picks the list to search, nothing more. moveTextGroup compares all three numbers, so two
// different groups with the same hash merely share a list.
std::uint64_t textGroupHash(std::uint32_t title, std::uint32_t category, std::uint32_t notes) {
    return (std::uint64_t{title} * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t{category} << 40) ^
           (std::uint64_t{notes} * 0xC2B2AE3D27D4EB4Full);
}

}  // namespace

// Adds `direction` records to the group of this title, category and notes, creating the group when
// it is new and removing it when it reaches zero. textGroupsByHash_ holds places in textGroups_,
// so both have to change together.
void CompactTransactions::moveTextGroup(const CompactTransaction& record, int direction) {
    const std::uint64_t hash = textGroupHash(record.title, record.category, record.notes);
    std::vector<std::uint32_t>& places = textGroupsByHash_[hash];
    for (std::size_t i = 0; i < places.size(); ++i) {
        TextGroup& group = textGroups_[places[i]];
        if (group.title != record.title || group.category != record.category || group.notes != record.notes) continue;
        if ((group.records += direction) != 0) return;
        // Emptied: the last group takes its place.
        const std::uint32_t place = places[i];
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(i));
        if (places.empty()) textGroupsByHash_.erase(hash);
        const auto last = static_cast<std::uint32_t>(textGroups_.size() - 1);
        if (place != last) {
            const TextGroup& moved = textGroups_[last];
            // The last group is about to move into the gap, so its entry must follow. With five
            // groups and place 1 emptied, the group at place 4 goes to place 1 and its entry
            // changes from 4 to 1. The order of the groups is therefore not stable.
            for (std::uint32_t& at : textGroupsByHash_[textGroupHash(moved.title, moved.category, moved.notes)])
                if (at == last) at = place;
            textGroups_[place] = moved;
        }
        textGroups_.pop_back();
        return;
    }
    places.push_back(static_cast<std::uint32_t>(textGroups_.size()));
    textGroups_.push_back({record.title, record.category, record.notes, direction});
}

// The one step that enters (+1) or withdraws (-1) a record in all running figures. A withdrawal
// must be given the same record, tax and month as the entry was, or the sums drift apart from the
// records.
void CompactTransactions::count(const CompactTransaction& record, std::int64_t taxCents, std::int32_t month,
                                int direction) {
    countTexts(record, direction);
    // Infinite and not-a-number dates do not count as latest. Removing a record at the latest date
    // marks the value stale; from then on changes are ignored until latestDate looks through the
    // records again.
    if (std::isfinite(record.date.secondsSinceReference) && !latestStale_) {
        if (direction > 0 && (!latest_ || *latest_ < record.date)) latest_ = record.date;
        else if (direction < 0 && latest_ && !(record.date < *latest_)) latestStale_ = true;
    }
    const auto cents = toCents(record.amount);
    // An amount must survive the trip to cents and back to be summed. 12.345 does not, as whole
    // cents cannot express it, so it is counted in inexact_ and both its amount and its tax stay
    // out of the sums.
    if (!cents || fromCents(*cents) != record.amount) {
        inexact_ += direction;
        return;
    }
    move(sums_, record, 0, *cents, taxCents, direction);
    if (monthOf_) {
        auto& sums = months_[month];
        move(sums, record, month, *cents, taxCents, direction);
        // Months without any summed record are dropped, so months_ lists just those that have
        // sums.
        if (sums.empty()) months_.erase(month);
    }
}

// Cached, and recomputed on demand after a removal. The walk goes by storage order, which need not
// follow the dates, so every record is compared.
std::optional<Date> CompactTransactions::latestDate() const {
    if (latestStale_) {
        latest_.reset();
        forEachNewestFirst([&](const CompactTransaction& record, std::size_t) {
            if (std::isfinite(record.date.secondsSinceReference) && (!latest_ || *latest_ < record.date))
                latest_ = record.date;
        });
        latestStale_ = false;
    }
    return latest_;
}

// Finds the record with a binary search over removed_, which must be ascending. With 1 and 3
// removed and storage index 2, the middle entry gives 3 - 1 = 2, not above 2, so low becomes 2 and
// the record lies at index 4.
CompactTransactions::Kept CompactTransactions::kept(std::size_t storageIndex) const {
    // The record kept at storage index k lies at k + j, where j removed records lie before it: the
    // first j with removed_[j] − j > k (that difference never falls as j grows).
    std::size_t low = 0;
    std::size_t high = removed_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (removed_[middle] - middle <= storageIndex) low = middle + 1;
        else high = middle;
    }
    return {storageIndex + low, low};
}

// Takes the marked records out for good. Afterwards removed_ is empty and a storage index equals
// the index in records_.
void CompactTransactions::sweep() {
    // The tax beside each record goes with it: removed_ holds the indexes of both.
    std::size_t to = 0;
    // Steps through records_ and removed_ side by side, which needs removed_ in ascending order.
    // It has to run before the records are erased, while both still use the old indexes.
    for (std::size_t index = 0, next = 0; index < records_.size(); ++index) {
        if (next < removed_.size() && removed_[next] == index) {
            ++next;
            continue;
        }
        taxCents_[to++] = taxCents_[index];
    }
    taxCents_.resize(to);
    std::erase_if(records_, [](const CompactTransaction& record) { return record.has(CompactTransaction::removed); });
    // The date index holds the old indexes and needs the removed ones to shift them: with 1 and 3
    // gone, index 5 becomes 3. The list may be cleared after that, not before.
    byDate_.renumber(removed_);
    removed_.clear();
}

void CompactTransactions::take(const Transaction& transaction, CompactTransaction& record, std::size_t index) {
    record = compact(transaction);
    // Records come in index order, so each one's tax goes at the end.
    taxCents_.push_back(vorstel::includedTaxCents(transaction));
    const std::int32_t month = monthKey(transaction.date);
    count(record, taxCents_.back(), month, +1);
    if (keptByMonth()) byDate_.append(month, index);
}

// The newest record goes at the end, since storage runs from oldest to newest. It needs no sweep:
// earlier indexes do not change.
void CompactTransactions::addNewest(const Transaction& transaction) {
    records_.push_back(compact(transaction));
    taxCents_.push_back(vorstel::includedTaxCents(transaction));
    const std::int32_t month = monthKey(transaction.date);
    count(records_.back(), taxCents_.back(), month, +1);
    if (monthOf_) byDate_.add(month, records_.size() - 1, dateKeys());
}

void CompactTransactions::replaceStored(std::size_t storageIndex, const Transaction& transaction) {
    if (storageIndex >= size()) throw std::out_of_range("CompactTransactions::replaceStored");
    const std::size_t index = kept(storageIndex).index;
    CompactTransaction& record = records_[index];
    const std::int32_t monthBefore = monthKey(record.date);
    // Withdrawn with its old tax and month, before either is overwritten below.
    count(record, taxCents_[index], monthBefore, -1);
    // compact grows the spelling tables but not records_, so the reference `record` stays valid
    // across this call.
    const CompactTransaction replacement = compact(transaction);
    const std::int32_t month = monthKey(replacement.date);
    // The records by date find the record by the date it was added with: it leaves them before
    // its date changes.
    const bool moves = monthOf_ && (month != monthBefore ||
                                    RecordsByDate::sortKey(record.date) != RecordsByDate::sortKey(replacement.date));
    if (moves) byDate_.remove(monthBefore, index, dateKeys());
    record = replacement;
    taxCents_[index] = vorstel::includedTaxCents(transaction);
    count(record, taxCents_[index], month, +1);
    // Added again after the new date is in place, as the index sorts by the dates of the records.
    // When neither month nor sort key changed, the old place is still right and both steps are
    // skipped.
    if (moves) byDate_.add(month, index, dateKeys());
}

// An index equal to size() is allowed and adds the record at the end.
void CompactTransactions::insertStored(std::size_t storageIndex, const Transaction& transaction) {
    if (storageIndex > size()) throw std::out_of_range("CompactTransactions::insertStored");
    // An insertion moves the newer records anyway: the removed ones go in the same pass.
    sweep();
    // After the sweep no marks remain, so storageIndex can be used directly as the index in
    // records_ and taxCents_.
    const CompactTransaction record = compact(transaction);
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(storageIndex), record);
    const std::int64_t tax = vorstel::includedTaxCents(transaction);
    taxCents_.insert(taxCents_.begin() + static_cast<std::ptrdiff_t>(storageIndex), tax);
    const std::int32_t month = monthKey(record.date);
    count(record, tax, month, +1);
    if (monthOf_) {
        // The insertion pushed the records from storageIndex onwards up by one. The date index
        // must follow before it takes the new record, or two records would share an index.
        byDate_.makeRoomAt(storageIndex);
        byDate_.add(month, storageIndex, dateKeys());
    }
}

// Marks the record instead of erasing it, so the indexes of the others hold until the next sweep.
// Figures and date index let go of it first, while its data is still at hand.
void CompactTransactions::eraseStored(std::size_t storageIndex) {
    if (storageIndex >= size()) throw std::out_of_range("CompactTransactions::eraseStored");
    const Kept at = kept(storageIndex);
    const CompactTransaction& record = records_[at.index];
    const std::int32_t month = monthKey(record.date);
    count(record, taxCents_[at.index], month, -1);
    if (monthOf_) byDate_.remove(month, at.index, dateKeys());
    records_[at.index].flags |= CompactTransaction::removed;
    // Removals are mostly of recent records, whose marks go at the end of the list.
    removed_.insert(removed_.begin() + static_cast<std::ptrdiff_t>(at.removedBefore), at.index);
    // A sweep moves every record once; made after a number of removals that grows with the book,
    // it costs each removal a few records' worth, and the walks step over few marks.
    constexpr std::size_t kFewestBeforeSweep = 1024;
    // Up to 65536 records the limit is 1024 marks, so the 1025th removal sweeps; with 640000
    // records it is 10000.
    if (removed_.size() > std::max(kFewestBeforeSweep, records_.size() / 64)) sweep();
}

// One entry per currency number, so a record can be tested by its number without comparing texts.
// Records without a code count for any `code`, being in the book's own currency.
std::vector<bool> CompactTransactions::inCurrency(std::string_view code) const {
    std::vector<bool> counts(currencies_.size());
    for (std::size_t i = 0; i < currencies_.size(); ++i) counts[i] = currencies_[i].empty() || currencies_[i] == code;
    return counts;
}

namespace {

// The sums of one list of records by their spellings, which two lists built apart number differently.
using SumsBySpelling = std::map<std::tuple<std::int32_t, std::string, std::string, std::uint8_t>,
                                std::tuple<std::int64_t, SumCents, SumCents>>;

template <class Sums>
void addBySpelling(SumsBySpelling& into, const CompactTransactions& records, const Sums& sums) {
    for (const auto& [key, sum] : sums)
        into[{sum.month, records.categories()[sum.category], records.currencies()[sum.currency], sum.flags}] = {
            sum.count, sum.cents, sum.taxCents};
}

// Whether both index the same records by date: the same months, and in each the records in the
// same order, told apart by their positions (their indexes differ by the removed records).
bool sameDatesInOrder(const CompactTransactions& a, const CompactTransactions& b) {
    const auto& x = a.byDate().groups();
    const auto& y = b.byDate().groups();
    // An index that does not cover exactly the kept records cannot be compared record by record,
    // so the lists count as different.
    if (a.byDate().size() != a.size() || b.byDate().size() != b.size() || x.size() != y.size()) return false;
    for (auto p = x.begin(), q = y.begin(); p != x.end(); ++p, ++q) {
        if (p->first != q->first || p->second.size() != q->second.size()) return false;
        for (std::size_t i = 0; i < p->second.size(); ++i) {
            const auto& e = p->second[i];
            const auto& f = q->second[i];
            // Positions leave out the removed records: index 4 after two removals and index 2 in a
            // swept list are the same place when equally many kept records follow.
            if (RecordsByDate::sortKey(a.atIndex(e).date) != RecordsByDate::sortKey(b.atIndex(f).date) ||
                a.positionOf(e) != b.positionOf(f))
                return false;
        }
    }
    return true;
}

// Whether both count the same texts: each title's records, expenses and earliest date, and the
// records of each title, category and note, all by spelling.
bool sameTexts(const CompactTransactions& a, const CompactTransactions& b) {
    auto titles = [](const CompactTransactions& records) {
        std::map<std::string_view, std::tuple<std::int64_t, std::int64_t, std::optional<Date>>> counted;
        // A title stays in its table after its last record is gone. Skipping those makes a list
        // that once held a title equal to one that never did.
        for (std::uint32_t title = 0; title < records.titles().size(); ++title)
            if (records.recordsTitled(title) > 0)
                counted[records.titles()[title]] = {records.recordsTitled(title), records.expensesTitled(title),
                                                    records.earliestTitled(title)};
        return counted;
    };
    auto groups = [](const CompactTransactions& records) {
        // The last member tells records without notes from records with empty notes, as both have
        // the spelling "".
        std::map<std::tuple<std::string_view, std::string_view, std::string_view, bool>, std::int64_t> counted;
        records.forEachTextGroup(
            [&](std::uint32_t title, std::uint32_t category, std::uint32_t notes, std::int64_t count) {
                counted[{records.titles()[title], records.categories()[category], records.foldedNotes()[notes],
                         notes != 0}] = count;
            });
        return counted;
    };
    return titles(a) == titles(b) && groups(a) == groups(b);
}

}  // namespace

// Compares by content, not by history: table numbers, removal marks and the order of the groups
// may differ. Totals are compared before the records, so lists with different figures are told
// apart without walking them.
bool operator==(const CompactTransactions& a, const CompactTransactions& b) {
    if (a.size() != b.size() || a.inexact_ != b.inexact_) return false;
    SumsBySpelling sumsOfA;
    SumsBySpelling sumsOfB;
    addBySpelling(sumsOfA, a, a.sums_);
    addBySpelling(sumsOfB, b, b.sums_);
    // Monthly sums and date order are compared just when both lists keep them; a list without a
    // month function can still equal one that has it.
    if (a.keptByMonth() && b.keptByMonth()) {
        for (const auto& [month, sums] : a.months_) addBySpelling(sumsOfA, a, sums);
        for (const auto& [month, sums] : b.months_) addBySpelling(sumsOfB, b, sums);
    }
    if (sumsOfA != sumsOfB) return false;
    if (a.keptByMonth() && b.keptByMonth() && !sameDatesInOrder(a, b)) return false;
    if (!sameTexts(a, b)) return false;
    // Each list has its own index because removed records may lie in different places. The loop
    // counts kept records, so the skipping below always finds one before the end.
    std::size_t i = 0;
    std::size_t j = 0;
    for (std::size_t compared = 0; compared < a.size(); ++compared, ++i, ++j) {
        while (a.records_[i].has(CompactTransaction::removed)) ++i;
        while (b.records_[j].has(CompactTransaction::removed)) ++j;
        const CompactTransaction& x = a.records_[i];
        const CompactTransaction& y = b.records_[j];
        // Amounts and dates compare by value, a not-a-number one equal to another.
        const bool sameAmount = x.amount == y.amount || (x.amount != x.amount && y.amount != y.amount);
        const bool sameDate =
            x.date == y.date || (std::isnan(x.date.secondsSinceReference) && std::isnan(y.date.secondsSinceReference));
        // Notes are compared here by presence alone, through the flags. Their texts were compared
        // in sameTexts, as record counts per title, category and note.
        if (!sameAmount || !sameDate || x.flags != y.flags || a.includedTaxCents(x) != b.includedTaxCents(y) ||
            a.categoryOf(x) != b.categoryOf(y) || a.titleOf(x) != b.titleOf(y) || a.currencyOf(x) != b.currencyOf(y))
            return false;
    }
    return true;
}

}  // namespace vorstel
