#include "ledger/LedgerSnapshotReader.h"

#include "kit/JsonCodingText.h"
#include "kit/ThreadParts.h"
#include "kit/WorkerPool.h"
#include "ledger/SnapshotListSlice.h"

#include <algorithm>
#include <cstring>

namespace vorstel {

namespace {

constexpr std::string_view kTransactions = "transactions";

// The document's other lists: a long one is decoded aside as soon as its text is in.
constexpr std::string_view kOtherLists[] = {
    "recurringItems",      "invoices",   "bills",          "people",         "financialAccounts",
    "reconciliationItems", "stockItems", "stockMovements", "purchaseOrders", "stocktakeRecords",
    "appointments",
};

bool isOtherList(std::string_view key) {
    return std::find(std::begin(kOtherLists), std::end(kOtherLists), key) != std::end(kOtherLists);
}

// The list under `key` of `from` (a snapshot of that list alone) put in `into`'s place for it.
void takeList(std::string_view key, LedgerSnapshot& from, LedgerSnapshot& into) {
    if (key == "recurringItems") into.recurringItems = std::move(from.recurringItems);
    else if (key == "invoices") into.invoices = std::move(from.invoices);
    else if (key == "bills") into.bills = std::move(from.bills);
    else if (key == "people") into.people = std::move(from.people);
    else if (key == "financialAccounts") into.financialAccounts = std::move(from.financialAccounts);
    else if (key == "reconciliationItems") into.reconciliationItems = std::move(from.reconciliationItems);
    else if (key == "stockItems") into.stockItems = std::move(from.stockItems);
    else if (key == "stockMovements") into.stockMovements = std::move(from.stockMovements);
    else if (key == "purchaseOrders") into.purchaseOrders = std::move(from.purchaseOrders);
    else if (key == "stocktakeRecords") into.stocktakeRecords = std::move(from.stocktakeRecords);
    else if (key == "appointments") into.appointments = std::move(from.appointments);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The runs (newest first, each in the order written) as one list; the runs are emptied.
NewestFirst<Transaction> listOfRuns(std::vector<std::vector<Transaction>>& runs);

}  // namespace

LedgerSnapshotReader::LedgerSnapshotReader(Date now, const LedgerSnapshot::Sharing& sharing)
    : sharing_(sharing), now_(now) {
    options_.now = now;
}

char* LedgerSnapshotReader::room(std::size_t bytes) {
    const std::size_t held = text_.size();
    text_.resize(held + bytes);
    return text_.data() + held;
}

bool LedgerSnapshotReader::took(std::size_t bytes) {
    if (failed_) return false;
    if (skip_ > 0) {
        const std::size_t dropped = std::min(skip_, bytes);
        text_.erase(text_.size() - bytes, dropped);
        skip_ -= dropped;
    }
    if (!follow(false) || !decodeElements()) return fail();
    // What was walked past is decoded or kept: only the value under way stays.
    text_.erase(0, at_);
    consumed_ += at_;
    at_ = 0;
    return !atList_;
}

bool LedgerSnapshotReader::add(std::string_view piece) {
    std::memcpy(room(piece.size()), piece.data(), piece.size());
    return took(piece.size());
}

bool LedgerSnapshotReader::fail() {
    failed_ = true;
    std::string().swap(text_);
    elements_.clear();
    runs_.clear();
    members_.clear();
    return false;
}

bool LedgerSnapshotReader::follow(bool whole) {
    // The value at at_, when the text in hand holds all of it: with the text not all in, a value
    // counts only once something follows it (a number could go on in the next piece). A long value
    // arrives over many windows: it is walked again only once the text of it in hand has doubled
    // since a walk last found it unfinished, so it is walked about twice its length in all, not
    // once a window.
    auto value = [&]() -> std::optional<std::string_view> {
        const std::string_view rest = std::string_view(text_).substr(at_);
        if (!whole && rest.size() < 2 * unfinished_) return std::nullopt;
        auto found = json::leadingValue(rest);
        if (!found || (!whole && found->size() == rest.size())) {
            unfinished_ = rest.size();
            return std::nullopt;
        }
        unfinished_ = 0;
        return found;
    };
    while (true) {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
        if (at_ == text_.size()) return true;  // more to come, or the stage says whether it is whole
        const char c = text_[at_];
        switch (stage_) {
            case Stage::open:
                if (c != '{') return false;
                ++at_;
                stage_ = Stage::firstKey;
                break;
            case Stage::firstKey:
                if (c == '}') {
                    ++at_;
                    stage_ = Stage::closed;
                    break;
                }
                [[fallthrough]];
            case Stage::key: {
                // Plain printable characters between quotes, nothing escaped.
                if (c != '"') return false;
                std::size_t end = at_ + 1;
                while (end < text_.size() && text_[end] != '"') {
                    const auto byte = static_cast<unsigned char>(text_[end]);
                    if (byte < 0x20 || byte > 0x7E || byte == '\\') return false;
                    ++end;
                }
                if (end == text_.size()) return !whole;
                key_.assign(text_, at_ + 1, end - at_ - 1);
                at_ = end + 1;
                stage_ = Stage::colon;
                break;
            }
            case Stage::colon:
                if (c != ':') return false;
                ++at_;
                stage_ = Stage::value;
                break;
            case Stage::value: {
                if (key_ == kTransactions && handedOver_) return false;  // the list handed over is not the last
                if (key_ == kTransactions && c == '[') {
                    // An earlier copy is overridden; it decoded, so it was JSON, as the whole parse
                    // needs it to be.
                    if (!decodeElements()) return false;
                    runs_.clear();
                    streamed_ = true;
                    ++at_;
                    stage_ = Stage::firstElement;
                    if (pauseAtList_) {
                        atList_ = true;
                        return true;
                    }
                    break;
                }
                auto found = value();
                if (!found) return !whole;
                if (found->size() >= sharing_.minimumBytes && found->front() == '[' && isOtherList(key_))
                    decodeAside(*found);
                else members_.emplace_back(key_, *found);
                if (key_ == kTransactions) streamed_ = false;
                at_ += found->size();
                stage_ = Stage::next;
                break;
            }
            case Stage::next:
                if (c != ',' && c != '}') return false;
                ++at_;
                stage_ = c == ',' ? Stage::key : Stage::closed;
                break;
            case Stage::firstElement:
                if (c == ']') {
                    ++at_;
                    stage_ = Stage::next;
                    break;
                }
                [[fallthrough]];
            case Stage::element: {
                auto found = value();
                if (!found) return !whole;
                elements_.push_back(*found);
                at_ += found->size();
                stage_ = Stage::nextElement;
                break;
            }
            case Stage::nextElement:
                if (c != ',' && c != ']') return false;
                ++at_;
                stage_ = c == ',' ? Stage::element : Stage::next;
                break;
            case Stage::closed: return false;  // anything after the document
        }
    }
}

void LedgerSnapshotReader::decodeAside(std::string_view text) {
    members_.emplace_back(key_, std::string());
    aside_.push_back(
        std::make_unique<ListAside>(ListAside{members_.size() - 1, key_, std::string(text), std::nullopt}));
    if (!decodingAside_) decodingAside_ = std::make_unique<WorkerPool::Group>();
    decodingAside_->run([&list = *aside_.back(), now = now_, sharing = sharing_] {
        const std::vector<json::MemberText> member{{list.key, list.text}};
        list.decoded = LedgerSnapshot::decodeMembers(member, now, sharing);
        // Kept when it did not decode: a copy overridden later need only be JSON.
        if (list.decoded) std::string().swap(list.text);
    });
}

bool LedgerSnapshotReader::decodeElements() {
    if (elements_.empty()) return true;
    auto decoded =
        json::decodeElementsInParallel<Transaction>(elements_, options_, sharing_.threads, sharing_.recordsPerRun);
    elements_.clear();
    if (!decoded) return false;
    runs_.push_back(std::move(*decoded));
    return true;
}

bool LedgerSnapshotReader::readFrom(SnapshotText& text, SnapshotText::Reading& reading, std::size_t offset,
                                    std::size_t window) {
    const std::size_t start = text.startBefore(offset);
    skip_ = offset - start;
    return reading.read(
        start, window, [&](std::size_t bytes) { return room(bytes); }, [&](std::size_t bytes) { return took(bytes); });
}

bool LedgerSnapshotReader::readInSlices(SnapshotText& text, const Slicing& slicing) {
    const std::size_t window = std::max<std::size_t>(1, slicing.window);
    // The members before the transactions list, up to its "[".
    pauseAtList_ = true;
    const bool whole = readFrom(text, text.first(), 0, window);
    pauseAtList_ = false;
    if (failed_) return false;
    if (!std::exchange(atList_, false)) return whole;
    const std::size_t listAt = consumed_ + at_;
    const std::size_t length = text.length();
    const std::size_t slices = std::min(slicing.slices, (length - listAt) / std::max<std::size_t>(1, slicing.smallest));
    // A short list goes on as add() takes it, from the text already in hand.
    if (slices < 2) return readFrom(text, text.first(), consumed_ + text_.size(), window);

    std::string().swap(text_);
    at_ = 0;
    const auto listEnd = readListInSlices(text, listAt, slicing);
    if (!listEnd) return fail();
    if (listTaker_) {
        handedOver_ = true;
        listTaker_(listOfRuns(runs_));
    }
    // What follows the list, as add() takes it.
    stage_ = Stage::next;
    consumed_ = *listEnd;
    return readFrom(text, text.first(), *listEnd, window);
}

std::optional<std::size_t> LedgerSnapshotReader::readListInSlices(SnapshotText& text, std::size_t listAt,
                                                                  const Slicing& slicing) {
    const std::size_t window = std::max<std::size_t>(1, slicing.window);
    const std::size_t length = text.length();
    const std::size_t slices = std::max<std::size_t>(1, slicing.slices);
    // Where each run starts: the list's own start, then a guess near each even cut.
    std::vector<std::size_t> starts{listAt};
    for (std::size_t k = 1; k < slices; ++k) {
        const std::size_t cut = listAt + (length - listAt) / slices * k;
        if (cut <= starts.back()) continue;
        const auto guess = SnapshotListSlice::guessStart(text, text.first(), cut, slicing.guessSpan);
        if (guess && *guess > starts.back() && *guess < length) starts.push_back(*guess);
    }
    // A run goes to the first start after its own.
    auto targetAfter = [&](std::size_t at) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), at);
        return next == starts.end() ? length : *next;
    };

    std::vector<SnapshotListSlice> slicesRead(starts.size());
    {
        WorkerPool::Group reading;
        for (std::size_t k = 1; k < starts.size(); ++k) {
            reading.run([&, k] {
                try {
                    auto own = text.another();
                    if (!own) return;
                    slicesRead[k] =
                        SnapshotListSlice::read(text, *own, starts[k], false, targetAfter(starts[k]), window, options_);
                } catch (...) {
                    slicesRead[k] = SnapshotListSlice{};  // unread: read again through the first reading if needed
                }
            });
        }
        slicesRead[0] =
            SnapshotListSlice::read(text, text.first(), listAt, true, targetAfter(listAt), window, options_);
        reading.wait();
    }

    // Joined from the list's start: each run is taken only where the run before it ended, so only
    // runs that began at an element's true start are. A run the one before did not end at is read
    // again from where that one ended.
    std::size_t at = listAt;
    std::optional<std::size_t> run = 0;
    while (true) {
        SnapshotListSlice slice;
        if (run && slicesRead[*run].outcome != SnapshotListSlice::Outcome::unread) {
            slice = std::move(slicesRead[*run]);
        } else {
            slice = SnapshotListSlice::read(text, text.first(), at, at == listAt, targetAfter(at), window, options_);
            ++runsReadAgain_;
        }
        using Outcome = SnapshotListSlice::Outcome;
        if (slice.outcome != Outcome::reached && slice.outcome != Outcome::closed) return std::nullopt;
        for (auto& decoded : slice.runs) runs_.push_back(std::move(decoded));
        at = slice.end;
        if (slice.outcome == Outcome::closed) return at;
        const auto found = std::lower_bound(starts.begin(), starts.end(), at);
        run = found != starts.end() && *found == at ? std::optional<std::size_t>(found - starts.begin()) : std::nullopt;
    }
}

std::optional<LedgerSnapshotReader::Read> LedgerSnapshotReader::finish() {
    if (failed_) return std::nullopt;
    if (!follow(true) || !decodeElements() || stage_ != Stage::closed) {
        fail();
        return std::nullopt;
    }
    std::string().swap(text_);
    if (decodingAside_) decodingAside_->wait();

    auto asideAt = [this](std::size_t member) -> ListAside* {
        for (const auto& list : aside_)
            if (list->member == member) return list.get();
        return nullptr;
    };
    std::vector<json::MemberText> members;
    members.reserve(members_.size());
    for (std::size_t at = 0; at < members_.size(); ++at) {
        const auto& [key, value] = members_[at];
        if (asideAt(at)) continue;
        if (streamed_ && key == kTransactions) {
            // Overridden by the list read element by element, but JSON all the same.
            if (!json::Json::accept(value.begin(), value.end())) return std::nullopt;
            continue;
        }
        members.push_back({key, value});
    }
    auto snapshot = LedgerSnapshot::decodeMembers(members, now_, sharing_);
    members.clear();
    if (!snapshot) return std::nullopt;
    // Each list decoded aside takes its place in the snapshot when no member after it has its key,
    // as a repeated key keeps its last value; a copy overridden must still be JSON.
    for (const auto& list : aside_) {
        const bool last = std::none_of(members_.begin() + static_cast<std::ptrdiff_t>(list->member) + 1, members_.end(),
                                       [&](const auto& later) { return later.first == list->key; });
        if (!list->decoded) {
            if (last || !json::Json::accept(list->text.begin(), list->text.end())) return std::nullopt;
            continue;
        }
        if (last) takeList(list->key, *list->decoded, *snapshot);
    }
    aside_.clear();
    members_.clear();

    Read read{std::move(*snapshot), {}};
    read.listHandedOver = handedOver_;
    if (streamed_) {
        read.transactionRuns = std::move(runs_);
    } else {
        read.transactionRuns.push_back(std::move(read.snapshot.transactions));
        read.snapshot.transactions = {};
    }
    return read;
}

namespace {

using TransactionList = NewestFirst<Transaction>;

// Runs the list can keep as its chunks: none longer than a chunk, so that once the short ones
// are evened out with their neighbours, every one but the newest holds at least kSpan.
bool keptAsChunks(const std::vector<std::vector<Transaction>>& runs) {
    std::size_t count = 0;
    for (const auto& run : runs) {
        if (run.size() > TransactionList::kChunk) return false;
        count += run.size();
    }
    return count > 0;
}

// Evens out runs (newest first, each in the order written) shorter than kSpan, but the first
// (newest) one: each takes in the older records of the run before it in full when the two fit
// in a chunk, or as many of them as bring it to kSpan otherwise. The order of the records across
// the runs stays as written.
void evenOutShortRuns(std::vector<std::vector<Transaction>>& runs) {
    std::erase_if(runs, [](const std::vector<Transaction>& run) { return run.empty(); });
    for (std::size_t k = 1; k < runs.size(); ++k) {
        std::vector<Transaction>& run = runs[k];
        if (run.size() >= TransactionList::kSpan) continue;
        std::vector<Transaction>& before = runs[k - 1];
        // The run before is newer: its last records are the ones right before this run's first.
        const std::size_t taken =
            before.size() + run.size() <= TransactionList::kChunk ? before.size() : TransactionList::kSpan - run.size();
        const auto from = before.end() - static_cast<std::ptrdiff_t>(taken);
        run.insert(run.begin(), std::make_move_iterator(from), std::make_move_iterator(before.end()));
        before.erase(from, before.end());
    }
    std::erase_if(runs, [](const std::vector<Transaction>& run) { return run.empty(); });
}

NewestFirst<Transaction> listOfRuns(std::vector<std::vector<Transaction>>& transactionRuns) {
    if (keptAsChunks(transactionRuns)) {
        // Runs of at most a chunk each (as a long list is read in slices) become the list's
        // chunks as they are: each turned oldest first in place, the runs at once, nothing moved
        // into a list of its own.
        evenOutShortRuns(transactionRuns);
        std::vector<std::vector<Transaction>> chunks(transactionRuns.size());
        forEachInParts(transactionRuns.size(), partsFor(transactionRuns.size(), 64, 8),
                       [&](std::size_t, std::size_t run) {
                           std::vector<Transaction>& chunk = chunks[transactionRuns.size() - 1 - run];
                           chunk = std::move(transactionRuns[run]);
                           std::reverse(chunk.begin(), chunk.end());
                       });
        transactionRuns.clear();
        return TransactionList::fromOldestFirstChunks(std::move(chunks));
    }
    // The runs hold the list newest first, one after the other: each record goes to its place in a
    // list made at its size, in consecutive parts at once, and the emptied runs are let go at once.
    std::vector<std::size_t> starts;  // of each run, in the whole list
    starts.reserve(transactionRuns.size() + 1);
    std::size_t count = 0;
    for (const auto& run : transactionRuns) {
        starts.push_back(count);
        count += run.size();
    }
    starts.push_back(count);
    auto list = NewestFirst<Transaction>::ofSize(count);
    constexpr std::size_t kWorthSharing = 65'536;
    constexpr std::size_t kMostParts = 8;
    const std::size_t parts = partsFor(count, kWorthSharing, kMostParts);
    runInParts(parts, [&](std::size_t part) {
        const std::size_t begin = count * part / parts;
        const std::size_t end = count * (part + 1) / parts;
        // The run holding `begin`: the last one starting at or before it.
        std::size_t run =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), begin) - starts.begin());
        run = run == 0 ? 0 : run - 1;
        for (std::size_t at = begin; at < end; ++at) {
            while (at >= starts[run + 1]) ++run;
            list[at] = std::move(transactionRuns[run][at - starts[run]]);
        }
    });
    runInParts(transactionRuns.size(), [&](std::size_t run) { std::vector<Transaction>().swap(transactionRuns[run]); });
    transactionRuns.clear();
    return list;
}

}  // namespace

NewestFirst<Transaction> LedgerSnapshotReader::Read::takeTransactions() { return listOfRuns(transactionRuns); }

}  // namespace vorstel
